/*
 * Runs a short program for three frames that draws a white rectangle and some text. The last
 * presented frame is then checked: the rectangle's corner pixels are lit, the pixel just past it
 * is black, and the text area has lit pixels.
 */
#include <gtest/gtest.h>

#include "test_pictures.h"
#include "test_support.h"

namespace {

TEST(KitSmoke, RunsFramesAndDraws)
{
    support::FrameLoop loop;
    loop.frame = [](int) {
        ColorValue white = ComposeColor(255, 255, 255);
        DrawRectangle(10, 10, 20, 20, white, 1);
        DrawFormattedText(100, 100, white, "%s", "テスト");
        return std::string();
    };
    kitdriver::RunOptions options;
    // Three empty input frames, so exactly three presented frames are expected.
    kitdriver::Append(options.input, kitdriver::FrameInput{}, 3);
    kitdriver::RunResult result = support::RunFrames(loop, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.presented.size(), 3u);
    const kitdriver::PresentedFrame& f = result.presented[2];
    EXPECT_EQ(f.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(f.At(19, 19), 0xFFFFFFu);
    // The test expects (19,19) to be lit and (20,20) to be black.
    EXPECT_EQ(f.At(20, 20), 0u);
    EXPECT_GT(support::Lit(f, 100, 100, 160, 120), 30);
    std::cerr << result.log;
}

}  // namespace
