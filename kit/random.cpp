// Random numbers: the kit's MT19937 and the C runtime's rand.
#include <random>

#include <time.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

std::mt19937 g_twister;
uint32_t g_randState = 1;
long g_randCalls = 0;
long g_randomUpToCalls = 0;

}  // namespace

// Takes the host's fixed seed when a test driver installed one; otherwise the wall clock's
// milliseconds, cut to 31 bits.
void SeedRandomUpTo()
{
    uint32_t seed = 0;
    if (!(g_host && g_host->FixedSeed(&seed))) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
        seed = uint32_t(ms) & 0x7FFFFFFFu;
    }
    g_twister.seed(seed);
}

long RandCalls() { return g_randCalls; }
long RandomUpToCalls() { return g_randomUpToCalls; }

// Lets the test driver run several programs in one process, each from the same starting point.
void ResetForNewProgram()
{
    g_twister = std::mt19937();
    g_randState = 1;
    g_randCalls = 0;
    g_randomUpToCalls = 0;
}

}  // namespace kitimpl

using namespace kitimpl;

int RandomUpTo(int max)
{
    ++g_randomUpToCalls;
    // max + 1 in 32 bits, as the formula has it: RandomUpTo(-1) gives 0.
    uint64_t range = uint32_t(uint32_t(max) + 1u);
    // Scales the 32-bit draw by range and keeps the top 32 bits, so the result lies in 0..max: for
    // max 5 and a draw of 0x80000000, (2^31 * 6) >> 32 = 3.
    return int((uint64_t(g_twister()) * range) >> 32);
}

extern "C" __attribute__((visibility("hidden"))) int rand(void) noexcept
{
    ++g_randCalls;
    g_randState = g_randState * 214013u + 2531011u;
    return int((g_randState >> 16) & 0x7FFF);
}

extern "C" __attribute__((visibility("hidden"))) void srand(unsigned seed) noexcept
{
    // Only the state changes; the count of rand calls goes on.
    g_randState = seed;
}
