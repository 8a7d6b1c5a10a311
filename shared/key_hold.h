// Per-key hold counts: how many consecutive frames each key has been down.
#pragma once

#include <cstdint>

enum { KeyCount = 256 };

// 0 while a key is up; 1 on the first frame it is seen down, then 2, 3, ...
// A key held for ever stays at INT32_MAX and never comes back to 1.
int UpdateKeyHoldCounts(int32_t counts[KeyCount]);
