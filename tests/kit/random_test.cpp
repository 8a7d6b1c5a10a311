// The two random generators: the C runtime's rand and the kit's RandomUpTo.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <unistd.h>

#include "test_pictures.h"
#include "test_support.h"

namespace {

// Splits the reported text on whitespace into integers. Reading stops at the first token that does
// not parse, so what follows it is dropped. Empty text gives an empty vector.
std::vector<int64_t> Numbers(const std::string& text)
{
    std::vector<int64_t> values;
    std::istringstream in(text);
    int64_t v;
    while (in >> v) values.push_back(v);
    return values;
}

// Runs `draw` in a started program and returns the numbers it reported.
std::vector<int64_t> Draw(const std::function<void()>& draw, bool fixSeed = true, uint32_t seed = 1)
{
    kitdriver::RunOptions options;
    options.fixSeed = fixSeed;
    options.seed = seed;
    kitdriver::RunResult result = support::RunProgram(
        [&] {
            // A failed start returns -1, which the exit-code check below reports as a failure.
            if (!support::StartKit()) return -1;
            draw();
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.signal, 0);
    // The numbers come from the program's reported text, not its return value, so every report
    // must end with a separator.
    return Numbers(support::Reported(result));
}

// The generator the bidding game's deals rely on, modelled from its definition.
std::vector<int64_t> LcgSequence(uint32_t seed, int count)
{
    // Each Next() yields one value of the runtime sequence for this seed.
    support::RandModel rand(seed);
    std::vector<int64_t> out;
    for (int i = 0; i < count; ++i) out.push_back(rand.Next());
    return out;
}

TEST(KitRand, FollowsTheRuntimeGeneratorFromStateOne)
{
    std::vector<int64_t> got = Draw([] {
        for (int i = 0; i < 200; ++i) support::Report("%d ", rand());
    });
    ASSERT_EQ(got.size(), 200u);
    std::vector<int64_t> first(got.begin(), got.begin() + 5);
    // The first five values are pinned as literals, so a mistake shared by the model and the kit
    // still fails.
    EXPECT_EQ(first, (std::vector<int64_t>{41, 18467, 6334, 26500, 19169}));
    EXPECT_EQ(got, LcgSequence(1, 200));
}

TEST(KitRand, SrandRestartsTheSequence)
{
    std::vector<int64_t> got = Draw([] {
        // Three discarded draws move the state away from its start, so the seed-1 run matches only
        // if srand(1) really resets it.
        for (int i = 0; i < 3; ++i) rand();
        srand(1);
        for (int i = 0; i < 10; ++i) support::Report("%d ", rand());
        srand(123456789u);
        for (int i = 0; i < 10; ++i) support::Report("%d ", rand());
    });
    std::vector<int64_t> expected = LcgSequence(1, 10);
    std::vector<int64_t> seeded = LcgSequence(123456789u, 10);
    // The expected list is the 10 seed-1 values followed by the 10 seed-123456789 values, in the
    // order they were reported.
    expected.insert(expected.end(), seeded.begin(), seeded.end());
    EXPECT_EQ(got, expected);
}

TEST(KitRandomUpTo, MatchesTheMersenneTwisterReferenceOutputs)
{
    // Published MT19937 outputs for the default seed 5489; RandomUpTo(max) is
    // the upper 32 bits of (next output) x (max + 1).
    using support::ScaleToRange;
    // These are MT19937 outputs 1 and 10000; 581869302 is output 2, used below with max 9.
    const uint32_t First = 3499211612u, TenThousandth = 4123659995u;
    std::vector<int64_t> got = Draw(
        [] {
            for (int i = 1; i <= 10000; ++i) {
                // Only draw 2 uses max 9, yet each call still consumes one output, so draw 10000
                // scales the 10000th output.
                int max = i == 2 ? 9 : INT_MAX;
                int v = RandomUpTo(max);
                if (i <= 2 || i == 10000) support::Report("%d ", v);
            }
        },
        true, 5489);
    EXPECT_EQ(got, (std::vector<int64_t>{ScaleToRange(First, INT_MAX), ScaleToRange(581869302u, 9),
                                          ScaleToRange(TenThousandth, INT_MAX)}));
    // Worked: (3499211612 × 2^31) >> 32 = 3499211612 / 2 = 1749605806.
    EXPECT_EQ(ScaleToRange(First, INT_MAX), 1749605806);
}

TEST(KitRandomUpTo, UsesOneOutputPerCallForEveryRange)
{
    // The negative maxima -1 and -2 make max + 1 zero or negative, so those results are compared
    // against the model too.
    const std::vector<int> maxima = {0, 1, 2, 5, 21, 43, 99, 255, 65535, 1000000, INT_MAX, -1, -2};
    for (uint32_t seed : {1u, 5489u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(seed);
        std::vector<int64_t> got = Draw(
            [&] {
                for (int round = 0; round < 20; ++round)
                    for (int max : maxima) support::Report("%d ", RandomUpTo(max));
            },
            true, seed);
        // The model is drawn in the same nested order as the program's loop, so the two lists line
        // up value for value.
        support::RandomUpToModel model(seed);
        std::vector<int64_t> expected;
        for (int round = 0; round < 20; ++round)
            for (int max : maxima) expected.push_back(model.UpTo(max));
        EXPECT_EQ(got, expected);
    }
}

TEST(KitRandomUpTo, MinusOneGivesZeroAsMaxPlusOneIsZero)
{
    // With max -1, max + 1 is 0, and every product is 0.
    std::vector<int64_t> got = Draw([] { for (int i = 0; i < 50; ++i) support::Report("%d ", RandomUpTo(-1)); },
                                    true, 5489);
    EXPECT_EQ(got, std::vector<int64_t>(50, 0));
}

TEST(KitRandomUpTo, StaysWithinZeroToMaxAndReachesBothEnds)
{
    for (int max : {0, 1, 2, 6, 43}) {
        SCOPED_TRACE(max);
        std::vector<int64_t> got = Draw([max] {
            for (int i = 0; i < 2000; ++i) support::Report("%d ", RandomUpTo(max));
        });
        ASSERT_EQ(got.size(), 2000u);
        // A smallest value of 0, a largest of max and max + 1 distinct values together show that
        // every value in 0..max appeared and none outside it.
        std::set<int64_t> seen(got.begin(), got.end());
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), max);
        EXPECT_EQ(seen.size(), size_t(max) + 1);
    }
}

TEST(KitRandomUpTo, DiffersFromRunToRunWithoutAFixedSeed)
{
    auto draw = [] {
        for (int i = 0; i < 4; ++i) support::Report("%d ", RandomUpTo(INT_MAX));
    };
    std::vector<int64_t> first = Draw(draw, false);
    usleep(20000);
    std::vector<int64_t> second = Draw(draw, false);
    ASSERT_EQ(first.size(), 4u);
    // Each run reports four draws over 0..INT_MAX; the two lists are expected to differ between
    // unseeded runs.
    EXPECT_NE(first, second);
}

}  // namespace
