#include <gtest/gtest.h>

#include "kit.h"
#include "kit_driver.h"

namespace {

int SmokeMain(void*, void*, char*, int)
{
    ChangeWindowMode(1);
    if (InitializeKit() != 0) return -1;
    if (SelectDrawTarget(BackScreenTarget) != 0) return -1;
    ColorValue white = ComposeColor(255, 255, 255);
    while (PumpWindowMessages() == 0) {
        ClearDrawTarget();
        DrawRectangle(10, 10, 20, 20, white, 1);
        DrawFormattedText(100, 100, white, "%s", "テスト");
        PresentScreen();
    }
    ShutdownKit();
    return 0;
}

TEST(KitSmoke, RunsFramesAndDraws)
{
    kitdriver::RunOptions options;
    options.workDir = ::testing::TempDir();
    kitdriver::Append(options.input, kitdriver::FrameInput{}, 3);
    kitdriver::RunResult result = kitdriver::Run(SmokeMain, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.presented.size(), 3u);
    const kitdriver::PresentedFrame& f = result.presented[2];
    EXPECT_EQ(f.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(f.At(19, 19), 0xFFFFFFu);
    EXPECT_EQ(f.At(20, 20), 0u);
    int lit = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 100; x < 160; ++x) lit += f.At(x, y) != 0;
    EXPECT_GT(lit, 30);
    std::cerr << result.log;
}

}  // namespace
