// DrawRectangle with its corners in any order: the area runs from the first
// corner up to, not including, the second, on whichever side that lies.
#include <gtest/gtest.h>

#include <climits>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::PresentedFrame;
using kitdriver::RunResult;

struct Case {
    int x1, y1, x2, y2;
    // The pixels covered before clipping: [left, right) x [top, bottom);
    // empty when right == left or bottom == top.
    int64_t left, top, right, bottom;
};

TEST(KitDrawRectangle, CoversFromTheFirstCornerUpToTheSecondOnEitherSide)
{
    const std::vector<Case> cases = {
        {10, 20, 15, 24, 10, 20, 15, 24},           // second corner right and below
        {15, 20, 10, 24, 11, 20, 16, 24},           // second corner to the left
        {10, 24, 15, 20, 10, 21, 15, 25},           // second corner above
        {15, 24, 10, 20, 11, 21, 16, 25},           // both swapped
        {10, 10, 11, 11, 10, 10, 11, 11},           // one pixel
        {10, 10, 9, 9, 10, 10, 11, 11},             // one pixel, swapped: the first corner
        {10, 20, 10, 24, 0, 0, 0, 0},               // no width
        {10, 20, 15, 20, 0, 0, 0, 0},               // no height
        {10, 20, 10, 10, 0, 0, 0, 0},               // no width, swapped in y
        {0, 0, -1, -1, 0, 0, 1, 1},                 // the first corner at the screen's corner
        {5, 5, -10, -10, -9, -9, 6, 6},             // swapped, clipped at the top left
        {700, 500, 630, 470, 631, 471, 701, 501},   // swapped, clipped at the bottom right
        {640, 480, 639, 479, 640, 480, 641, 481},   // swapped, just off the screen
        {639, 479, 640, 480, 639, 479, 640, 480},   // the last pixel
        {INT_MAX, 10, INT_MIN, 20, int64_t(INT_MIN) + 1, 10, int64_t(INT_MAX) + 1, 20},
        {100, INT_MAX, 110, INT_MIN, 100, int64_t(INT_MIN) + 1, 110, int64_t(INT_MAX) + 1},
    };
    const ColorValue color = 0x12AB34;
    RunResult result = support::RunProgram(
        [&] {
            if (!support::StartKit()) return -1;
            for (const Case& c : cases) {
                for (int filled : {1, 0}) {
                    ClearDrawTarget();
                    support::ClearReport();
                    support::Report("%d", DrawRectangle(c.x1, c.y1, c.x2, c.y2, color, filled));
                    PresentScreen();
                }
            }
            ShutdownKit();
            return 0;
        },
        [] {
            kitdriver::RunOptions options;
            return options;
        }());
    ASSERT_EQ(result.exitCode, 0) << result.log;
    ASSERT_EQ(result.presented.size(), cases.size() * 2);
    for (size_t i = 0; i < result.presented.size(); ++i) {
        const Case& c = cases[i / 2];
        bool filled = i % 2 == 0;
        const PresentedFrame& f = result.presented[i];
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                bool border = x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1;
                uint32_t expected = inside && (filled || border) ? uint32_t(color) : 0u;
                if (f.At(x, y) != expected && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        EXPECT_EQ(f.probe, "0");
        EXPECT_EQ(wrong, 0) << "DrawRectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2
                            << (filled ? ", filled" : ", outline") << "): " << wrong
                            << " wrong pixels, the first at " << firstX << "," << firstY;
    }
}

}  // namespace
