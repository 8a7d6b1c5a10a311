/*
 * Each call reads one keyboard snapshot and counts up each held key's frames, zeroing released
 * keys.
 */
#include "key_hold.h"

#include "kit.h"

int UpdateKeyHoldCounts(int32_t counts[KeyCount])
{
    unsigned char keys[KeyCount];
    ReadKeyboardSnapshot(keys);
    for (int k = 0; k < KeyCount; ++k) {
        // Only a snapshot byte of exactly 1 counts as down; any other value resets the count.
        if (keys[k] == 1) {
            if (counts[k] < INT32_MAX) ++counts[k];
        } else {
            counts[k] = 0;
        }
    }
    return 0;
}
