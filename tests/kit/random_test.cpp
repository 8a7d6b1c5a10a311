// The two random generators: the C runtime's rand and the kit's RandomUpTo.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

#include "kit_test_util.h"

namespace {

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
    options.workDir = kittest::MakeTempDir();
    options.fixSeed = fixSeed;
    options.seed = seed;
    kitdriver::RunResult result = kittest::RunProgram(
        [&] {
            if (!kittest::StartKit()) return -1;
            draw();
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.signal, 0);
    return Numbers(kittest::Reported(result));
}

// The generator the bidding game's deals rely on, written out from its definition.
std::vector<int64_t> LcgSequence(uint32_t state, int count)
{
    std::vector<int64_t> out;
    for (int i = 0; i < count; ++i) {
        state = uint32_t(uint64_t(state) * 214013u + 2531011u);
        out.push_back((state >> 16) & 0x7FFF);
    }
    return out;
}

TEST(KitRand, FollowsTheRuntimeGeneratorFromStateOne)
{
    std::vector<int64_t> got = Draw([] {
        for (int i = 0; i < 200; ++i) kittest::Report("%d ", rand());
    });
    ASSERT_EQ(got.size(), 200u);
    std::vector<int64_t> first(got.begin(), got.begin() + 5);
    EXPECT_EQ(first, (std::vector<int64_t>{41, 18467, 6334, 26500, 19169}));
    EXPECT_EQ(got, LcgSequence(1, 200));
}

TEST(KitRand, SrandRestartsTheSequence)
{
    std::vector<int64_t> got = Draw([] {
        for (int i = 0; i < 3; ++i) rand();
        srand(1);
        for (int i = 0; i < 10; ++i) kittest::Report("%d ", rand());
        srand(123456789u);
        for (int i = 0; i < 10; ++i) kittest::Report("%d ", rand());
    });
    std::vector<int64_t> expected = LcgSequence(1, 10);
    std::vector<int64_t> seeded = LcgSequence(123456789u, 10);
    expected.insert(expected.end(), seeded.begin(), seeded.end());
    EXPECT_EQ(got, expected);
}

// RandomUpTo(max) is the upper 32 bits of (next MT19937 output) x (max + 1),
// with max + 1 taken in 32 bits.
int64_t UpTo(uint32_t output, int max)
{
    return int32_t((uint64_t(output) * uint32_t(uint32_t(max) + 1u)) >> 32);
}

TEST(KitRandomUpTo, MatchesTheMersenneTwisterReferenceOutputs)
{
    // Published MT19937 outputs for the default seed 5489.
    const uint32_t First = 3499211612u, TenThousandth = 4123659995u;
    std::vector<int64_t> got = Draw(
        [] {
            for (int i = 1; i <= 10000; ++i) {
                int max = i == 2 ? 9 : INT_MAX;
                int v = RandomUpTo(max);
                if (i <= 2 || i == 10000) kittest::Report("%d ", v);
            }
        },
        true, 5489);
    EXPECT_EQ(got, (std::vector<int64_t>{UpTo(First, INT_MAX), UpTo(581869302u, 9),
                                          UpTo(TenThousandth, INT_MAX)}));
    EXPECT_EQ(UpTo(First, INT_MAX), 1749605806);
}

TEST(KitRandomUpTo, UsesOneOutputPerCallForEveryRange)
{
    const std::vector<int> maxima = {0, 1, 2, 5, 21, 43, 99, 255, 65535, 1000000, INT_MAX, -1, -2};
    for (uint32_t seed : {1u, 5489u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(seed);
        std::vector<int64_t> got = Draw(
            [&] {
                for (int round = 0; round < 20; ++round)
                    for (int max : maxima) kittest::Report("%d ", RandomUpTo(max));
            },
            true, seed);
        std::mt19937 twister(seed);
        std::vector<int64_t> expected;
        for (int round = 0; round < 20; ++round)
            for (int max : maxima) expected.push_back(UpTo(twister(), max));
        EXPECT_EQ(got, expected);
    }
}

TEST(KitRandomUpTo, MinusOneGivesZeroAsMaxPlusOneIsZero)
{
    std::vector<int64_t> got = Draw([] { for (int i = 0; i < 50; ++i) kittest::Report("%d ", RandomUpTo(-1)); },
                                    true, 5489);
    EXPECT_EQ(got, std::vector<int64_t>(50, 0));
}

TEST(KitRandomUpTo, StaysWithinZeroToMaxAndReachesBothEnds)
{
    for (int max : {0, 1, 2, 6, 43}) {
        SCOPED_TRACE(max);
        std::vector<int64_t> got = Draw([max] {
            for (int i = 0; i < 2000; ++i) kittest::Report("%d ", RandomUpTo(max));
        });
        ASSERT_EQ(got.size(), 2000u);
        std::set<int64_t> seen(got.begin(), got.end());
        EXPECT_EQ(*seen.begin(), 0);
        EXPECT_EQ(*seen.rbegin(), max);
        EXPECT_EQ(seen.size(), size_t(max) + 1);
    }
}

TEST(KitRandomUpTo, DiffersFromRunToRunWithoutAFixedSeed)
{
    auto draw = [] {
        for (int i = 0; i < 4; ++i) kittest::Report("%d ", RandomUpTo(INT_MAX));
    };
    std::vector<int64_t> first = Draw(draw, false);
    usleep(20000);
    std::vector<int64_t> second = Draw(draw, false);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NE(first, second);
}

}  // namespace
