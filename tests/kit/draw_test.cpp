// Rectangles, draw targets, presenting and the screen mode.
#include <gtest/gtest.h>

#include <climits>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::PresentedFrame;
using kitdriver::RunResult;

// Sizes the driver's input list to `frames` entries; KitLife shows the window reporting closed
// after that many pumps. Signal and exit code are checked for every caller.
RunResult RunIn(const std::function<int()>& body, int frames = 1)
{
    kitdriver::RunOptions options;
    options.input.resize(size_t(frames));
    RunResult result = support::RunProgram(body, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.log;
    return result;
}

// filled is an int flag; any non-zero value fills.
struct RectCase { int x1, y1, x2, y2, filled; };

// Whether DrawRectangle should have set pixel (x, y): from the first corner
// up to, not including, the second, on either side.
bool InRect(const RectCase& c, int x, int y)
{
    // Corners are put in order with the second one excluded on either side. For x1=20, x2=10:
    // left=11, right=21, covering columns 11..20. int64_t keeps INT_MAX + 1 from overflowing.
    int64_t left = c.x1 <= c.x2 ? c.x1 : int64_t(c.x2) + 1, right = c.x1 <= c.x2 ? c.x2 : int64_t(c.x1) + 1;
    int64_t top = c.y1 <= c.y2 ? c.y1 : int64_t(c.y2) + 1, bottom = c.y1 <= c.y2 ? c.y2 : int64_t(c.y1) + 1;
    bool inside = x >= left && x < right && y >= top && y < bottom;
    // A filled rectangle, or a pixel outside it, is decided by containment alone.
    if (c.filled || !inside) return inside;
    // An outline is the border of the unclipped rectangle, so off-screen edges draw nothing. For
    // {-5,-5,5,5} only column 4 and row 4 within 0..4 are set. For INT_MIN..INT_MAX no outline
    // pixel is on screen.
    return x == left || x == right - 1 || y == top || y == bottom - 1;
}

TEST(KitDrawRectangle, ExcludesTheSecondCornerFillsOrOutlinesAndClips)
{
    std::vector<RectCase> cases;
    // Among these, {10,10,10,20} and {10,10,20,10} have zero width or height and must draw
    // nothing; {10,10,11,11} is a single pixel.
    const std::vector<RectCase> shapes = {
        {10, 10, 20, 20, 0},      {20, 20, 10, 10, 0},    {20, 10, 10, 20, 0},   {10, 20, 20, 10, 0},
        {10, 10, 11, 11, 0},      {10, 10, 12, 13, 0},    {10, 10, 10, 20, 0},   {10, 10, 20, 10, 0},
        {-5, -5, 5, 5, 0},        {635, 475, 700, 500, 0}, {-5, 470, 5, 490, 0}, {630, -9, 650, 9, 0},
        {0, 0, 640, 480, 0},      {-1, -1, 641, 481, 0},  {640, 0, 700, 480, 0}, {0, 480, 640, 500, 0},
        {-20, 0, 0, 480, 0},      {0, -20, 640, 0, 0},    {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0},
        {INT_MIN, 100, INT_MIN + 50, 200, 0},             {INT_MAX - 50, 100, INT_MAX, 200, 0},
        {100, 100, 300, 101, 0},  {100, 100, 101, 300, 0},
    };
    // Each shape runs as an outline, filled with 1 and filled with -7.
    for (RectCase shape : shapes) {
        cases.push_back(shape);
        shape.filled = 1;
        cases.push_back(shape);
        shape.filled = -7;   // any flag but 0 fills
        cases.push_back(shape);
    }
    const ColorValue color = 0x0AC81E;
    RunResult result = RunIn([&] {
        if (!support::StartKit()) return -1;
        for (const RectCase& c : cases) {
            ClearDrawTarget();
            support::ClearReport();
            // The report, read back as the frame's probe, must be "0" even for empty or fully
            // clipped rectangles.
            support::Report("%d", DrawRectangle(c.x1, c.y1, c.x2, c.y2, color, c.filled));
            PresentScreen();
        }
        ShutdownKit();
        return 0;
    });
    ASSERT_EQ(result.presented.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const RectCase& c = cases[i];
        const PresentedFrame& f = result.presented[i];
        // Every pixel is compared; only the first mismatch is kept for the message.
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                uint32_t expected = InRect(c, x, y) ? uint32_t(color) : 0u;
                // wrong++ == 0 is true only for the first mismatch.
                if (f.At(x, y) != expected && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(f.probe, "0");
        EXPECT_EQ(wrong, 0) << "rectangle " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                            << " flag " << c.filled << ": first wrong pixel " << firstX << "," << firstY;
    }
}

TEST(KitDrawTargets, ClearAndDrawingGoOnlyToTheSelectedTargetAndPresentShowsIt)
{
    const ColorValue red = 0xFF0000, green = 0x00FF00;
    RunResult result = RunIn([&] {
        // Starts windowed through the plain calls instead of StartKit.
        if (ChangeWindowMode(1) != 0 || InitializeKit() != 0) return -1;
        // The front screen is selected after start-up.
        DrawRectangle(0, 0, 640, 480, red, 1);
        PresentScreen();                                  // 0: red front
        support::Report("%d", SelectDrawTarget(BackScreenTarget));
        DrawRectangle(0, 0, 640, 480, green, 1);
        PresentScreen();                                  // 1: green back
        support::Report(" %d", SelectDrawTarget(FrontScreenTarget));
        PresentScreen();                                  // 2: front still red
        ClearDrawTarget();
        PresentScreen();                                  // 3: front cleared
        SelectDrawTarget(BackScreenTarget);
        PresentScreen();                                  // 4: back still green
        // A refused target leaves the choice as it was.
        for (int bad : {0, -1, -3, -5, 1, 2, 4, INT_MIN, INT_MAX}) support::Report(" %d", SelectDrawTarget(bad));
        ClearDrawTarget();
        DrawRectangle(0, 0, 10, 10, red, 1);
        // 0,0 to 10,10 excluding the second corner is 10 x 10 = 100 red pixels.
        PresentScreen();                                  // 5: back cleared, red corner
        SelectDrawTarget(FrontScreenTarget);
        PresentScreen();                                  // 6: front still black
        ShutdownKit();
        return 0;
    });
    // Two accepted selections, then the nine refused ones.
    EXPECT_EQ(support::Reported(result), "0 0 -1 -1 -1 -1 -1 -1 -1 -1 -1");
    ASSERT_EQ(result.presented.size(), 7u);
    // Pixels of the frame equal to the colour: the total minus those that differ.
    auto count = [&](int frame, uint32_t color) {
        return 640 * 480 - support::CountNot(result.presented[size_t(frame)], color, 0, 0, 640, 480);
    };
    EXPECT_EQ(count(0, 0xFF0000), 640 * 480);
    EXPECT_EQ(count(1, 0x00FF00), 640 * 480);
    EXPECT_EQ(count(2, 0xFF0000), 640 * 480);
    EXPECT_EQ(count(3, 0), 640 * 480);
    EXPECT_EQ(count(4, 0x00FF00), 640 * 480);
    EXPECT_EQ(count(5, 0xFF0000), 100);
    EXPECT_EQ(count(5, 0), 640 * 480 - 100);
    EXPECT_EQ(count(6, 0), 640 * 480);
}

TEST(KitLife, OperationsRefuseBeforeStartAndAfterTheWindowCloses)
{
    RunResult result = RunIn(
        [] {
            // Before start-up every call is refused with -1 except ShutdownKit, which returns 0.
            support::Report("before: %d %d %d %d %d|", SelectDrawTarget(BackScreenTarget),
                            SelectDrawTarget(FrontScreenTarget), PresentScreen(), PumpWindowMessages(),
                            ShutdownKit());
            if (!support::StartKit()) return -1;
            int frames = 0;
            // With three input frames the window reports closed on the fourth pump, so frames ends
            // at 3.
            while (PumpWindowMessages() == 0) {
                ++frames;
                PresentScreen();
            }
            support::Report("closed after %d: %d %d %d|", frames, PumpWindowMessages(), PresentScreen(),
                            PumpWindowMessages());
            // Shutting down twice returns 0 both times, and selecting afterwards is refused.
            int first = ShutdownKit();
            int second = ShutdownKit();
            support::Report("shutdown: %d %d %d", first, second, SelectDrawTarget(BackScreenTarget));
            // Restarted to hand the report back.
            if (InitializeKit() != 0) return -1;
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        3);
    EXPECT_EQ(support::Reported(result),
              "before: -1 -1 -1 -1 0|closed after 3: -1 -1 -1|shutdown: 0 0 -1");
}

TEST(KitSetScreenMode, RefusesBadSizesAndDepthsAndSizesTheScreen)
{
    struct Case { int w, h, bits, expected; };
    const std::vector<Case> cases = {
        {0, 480, 32, -1}, {640, 0, 32, -1}, {0, 0, 16, -1}, {-640, 480, 32, -1}, {640, -480, 32, -1},
        {640, 480, 24, -1}, {640, 480, 15, -1}, {640, 480, 0, -1}, {640, 480, 64, -1}, {640, 480, -32, -1},
        {640, 480, 8, 0}, {640, 480, 16, 0}, {640, 480, 32, 0}, {960, 704, 32, 0}, {320, 200, 16, 0},
    };
    RunResult result = RunIn([&] {
        for (const Case& c : cases) support::Report("%d ", SetScreenMode(c.w, c.h, c.bits, 60));
        // Refused calls do not change the stored size.
        SetScreenMode(0, 0, 32, 60);
        SetScreenMode(800, 600, 24, 60);
        if (!support::StartKit()) return -1;
        ClearDrawTarget();
        // 300..399 x 190..299 clipped to the 320 x 200 screen leaves 20 x 10 = 200 pixels.
        DrawRectangle(300, 190, 400, 300, 0xFFFFFF, 1);   // clipped at 320 x 200
        PresentScreen();
        ShutdownKit();
        return 0;
    });
    std::string expected;
    for (const Case& c : cases) expected += std::to_string(c.expected) + " ";
    EXPECT_EQ(support::Reported(result), expected);
    const PresentedFrame& f = result.presented.back();
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(support::CountNot(f, 0, 0, 0, 320, 200), 20 * 10);
    EXPECT_EQ(f.At(319, 199), 0xFFFFFFu);
}

TEST(KitSetScreenMode, EachAcceptedDepthKeepsColoursExact)
{
    // Each depth gets a run of its own.
    for (int bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        RunResult result = RunIn([bits] {
            SetScreenMode(960, 704, bits, 60);
            if (!support::StartKit()) return -1;
            ClearDrawTarget();
            // An outline round the whole screen; ComposeColor(18, 52, 86) is 0x123456.
            DrawRectangle(0, 0, 960, 704, ComposeColor(18, 52, 86), 0);
            // Fills 950..959 x 694..703, covering the outline's bottom-right corner, which is why
            // 959,703 reads 0xFFFE01.
            DrawRectangle(950, 694, 960, 704, ComposeColor(255, 254, 1), 1);
            PresentScreen();
            ShutdownKit();
            return 0;
        });
        const PresentedFrame& f = result.presented.back();
        ASSERT_EQ(f.width, 960);
        ASSERT_EQ(f.height, 704);
        EXPECT_EQ(f.At(0, 0), 0x123456u);
        EXPECT_EQ(f.At(0, 703), 0x123456u);
        EXPECT_EQ(f.At(959, 703), 0xFFFE01u);
        // Inside the one-pixel outline the screen stays black.
        EXPECT_EQ(f.At(1, 1), 0u);
    }
}

TEST(KitComposeColor, PacksRedGreenBlue)
{
    // Red goes to bits 16..23, green to 8..15 and blue to 0..7.
    EXPECT_EQ(ComposeColor(0, 0, 0), 0);
    EXPECT_EQ(ComposeColor(255, 255, 255), 0xFFFFFF);
    EXPECT_EQ(ComposeColor(1, 2, 3), 0x010203);
    EXPECT_EQ(ComposeColor(255, 0, 128), 0xFF0080);
}

}  // namespace
