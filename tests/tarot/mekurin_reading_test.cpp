// The reading screen: one random card per reading, its name and picture,
// and its fortune wrapped into lines of at most 36 bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "mekurin_test_util.h"
#include "tarot_tables.h"

namespace {

using kitdriver::RunResult;
using mt::Script;

// From the start to the first frame of the reading, which is frame 5.
constexpr int ReadingFrame = 5;
Script ToFirstReading()
{
    Script s;
    mt::ToExplanation(s);
    mt::ToInvitation(s);
    mt::ToReading(s);
    return s;
}

TEST(MekurinReading, EveryReadingDrawsANewCard)
{
    const uint32_t seed = 20240601;
    Script s;
    std::vector<std::pair<int, int>> readings;   // first and last frame of each
    for (int n = 0; n < 4; ++n) {
        mt::ToExplanation(s);
        mt::ToInvitation(s);
        mt::ToReading(s);
        const int first = s.Next() - 1;
        s.Idle(2 + n);
        mt::ToEnd(s);
        readings.push_back({first, s.Next() - 2});
        s.Idle(n);   // the end screen, a little longer each time
        mt::ToTitle(s);
    }
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir(), seed);
    ASSERT_EQ(result.signal, 0);
    ASSERT_EQ(int(result.presented.size()), s.Next());

    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("reading " + std::to_string(n + 1));
        const auto [first, last] = readings[n];
        const int card = mt::CardOfReading(seed, n + 1);
        // One draw per reading, made on its first frame.
        EXPECT_EQ(support::FrameOf(result, first - 1).randomUpToCalls, n);
        for (int f = first; f <= last + 1; ++f) {
            EXPECT_EQ(support::FrameOf(result, f).randomUpToCalls, n + 1) << "frame " << f;
            if (f <= last) {
                EXPECT_EQ(mt::StateAfter(result, f).cardIndex, card) << "frame " << f;
            }
        }
        // Every frame of the reading shows the same card.
        for (int f = first + 1; f <= last; ++f)
            EXPECT_EQ(support::FrameOf(result, f).hash, support::FrameOf(result, first).hash);
    }
    EXPECT_EQ(result.presented.back().randomUpToCalls, 4);
}

TEST(MekurinReading, TheSameCardMayComeTwiceInARow)
{
    uint32_t seed = 1;
    while (mt::CardOfReading(seed, 1) != mt::CardOfReading(seed, 2)) ++seed;
    Script s = ToFirstReading();
    mt::ToEnd(s);
    mt::ToTitle(s);
    mt::ToExplanation(s);
    mt::ToInvitation(s);
    mt::ToReading(s);
    const int second = s.Next() - 1;
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir(), seed);
    EXPECT_EQ(support::FrameOf(result, second).randomUpToCalls, 2);
    EXPECT_EQ(mt::StateAfter(result, second).cardIndex, mt::CardOfReading(seed, 1));
    EXPECT_EQ(support::FrameOf(result, second).hash, support::FrameOf(result, ReadingFrame).hash);
}

// The worked example: "０ THE FOOL 正位置" and its fortune, line by line.
const std::vector<mt::TextAt> FoolUpright = {
    {50, 50, "貴方の運命を表すカードは"},
    {250, 100, "０ THE FOOL 正位置"},
    {250, 170, "貴方は今、運命のスタート地点に立ちま"},
    {250, 190, "した。"},
    {250, 210, "何をするかは自分次第。"},
    {250, 230, "無限の可能性を秘めています。"},
    {250, 250, "何も気にせずに、自分の気の赴くがまま"},
    {250, 270, "に動いてみてはどうでしょう？"},
};

TEST(MekurinReading, FoolUprightIsDrawnLineByLine)
{
    const uint32_t seed = mt::SeedForCard(0);
    const kitdriver::PresentedFrame reference = mt::ReferenceFrame(FoolUpright);

    // Without pictures the frame is exactly the texts.
    Script s = ToFirstReading();
    s.Idle();
    const RunResult bare = mt::RunMekurin(s, mt::EmptyDir(), seed);
    ASSERT_EQ(mt::StateAfter(bare, ReadingFrame).cardIndex, 0);
    EXPECT_EQ(support::Differences(support::FrameOf(bare, ReadingFrame), reference), 0);
    EXPECT_EQ(support::Differences(support::FrameOf(bare, ReadingFrame + 1), reference), 0);

    // With the pictures the text column is the same, the card beside it.
    const RunResult full = mt::RunMekurin(s, mt::RealPictures(), seed);
    const kitdriver::PresentedFrame& frame = support::FrameOf(full, ReadingFrame);
    kitdriver::SaveFrame(frame, "reading_fool");
    EXPECT_EQ(support::Differences(frame, reference, 250, 0, 640, 480), 0);
    EXPECT_EQ(support::Differences(frame, reference, 0, 0, 640, 120), 0);
    EXPECT_GT(support::Lit(frame, 75, 120, 235, 400), 0);
}

// How a fortune falls into lines: a line ends at a line break or after 36
// bytes. Returns the byte count of each line, the empty first one included.
std::vector<int> LineBytes(const char* text)
{
    std::vector<int> lines;
    int pending = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(pending), pending = 0;
        } else if (pending == FortuneLineBytes) {
            lines.push_back(pending), pending = 1;
        } else {
            ++pending;
        }
    }
    lines.push_back(pending);
    return lines;
}

// Every card as drawn: its picture beside the text column, and its text one
// line every 20 pixels from y 150, each line as wide as its bytes (8 pixels
// a byte), nothing below the last.
class MekurinCard : public ::testing::TestWithParam<int> {};

TEST_P(MekurinCard, PictureAndLinesLieWhereTheyBelong)
{
    const int card = GetParam();
    const uint32_t seed = mt::SeedForCard(card);
    Script s = ToFirstReading();
    const RunResult result = mt::RunMekurin(s, mt::RealPictures(), seed);
    ASSERT_EQ(mt::StateAfter(result, ReadingFrame).cardIndex, card);
    const kitdriver::PresentedFrame& frame = support::FrameOf(result, ReadingFrame);
    kitdriver::SaveFrame(frame, "card_" + std::to_string(card));

    EXPECT_GT(support::Lit(frame, 75, 120, 235, 400), 160 * 280 * 8 / 10);

    const std::vector<int> lines = LineBytes(FortuneTextTable[0][card]);
    ASSERT_EQ(lines[0], 0);   // the leading line break
    EXPECT_EQ(support::Lit(frame, 250, 150, 640, 170), 0);
    for (size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const int y = 150 + 20 * int(i);
        ASSERT_GT(lines[i], 0);   // no empty line after a full one
        const int right = support::RightmostLit(frame, 250, y, y + 20);
        EXPECT_GE(right, 250 + 8 * lines[i] - 16);
        EXPECT_LT(right, 250 + 8 * lines[i]);
    }
    const int below = 150 + 20 * int(lines.size());
    EXPECT_LE(below, 390);
    EXPECT_EQ(support::Lit(frame, 250, below, 640, 480), 0);
}

INSTANTIATE_TEST_SUITE_P(AllCards, MekurinCard, ::testing::Range(0, int(CardCount)));

}  // namespace
