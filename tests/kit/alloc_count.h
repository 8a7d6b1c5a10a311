// Counts the program's heap allocations: every operator new, and (in builds
// without AddressSanitizer, which keeps malloc for itself) every malloc,
// calloc and realloc, with the largest single request.
#pragma once

#include <cstddef>

namespace alloccount {

long News();              // operator new calls so far
long Mallocs();           // malloc, calloc and realloc calls so far (0 when not counted)
bool CountsMalloc();      // whether Mallocs() is counted in this build
void ResetLargest();
size_t Largest();         // largest single request since ResetLargest

}  // namespace alloccount
