// Heap use: none in a steady frame loop, and nothing huge for a picture
// whose header claims a huge size. This test binary counts its allocations.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cinttypes>
#include <cstdio>

#include "alloc_count.h"
#include "key_hold.h"
#include "test_pictures.h"
#include "test_support.h"

namespace {

using support::PatchBe32;
using support::PatchJpegSize;
using support::PatchLe32;

using kitdriver::RunResult;

// Opaque, with red taken from x and green from y, each modulo 256, and blue fixed: (300, 2) gives
// 0xFF2C0255.
uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x55u;
}

// The counts as a short text (short enough to need no heap itself).
std::string Counts()
{
    char text[16];
    // Two hex counts separated by a space, read back with the same format after the run.
    std::snprintf(text, sizeof text, "%lx %lx", alloccount::News(), alloccount::Mallocs());
    return text;
}

TEST(KitAllocations, NoneInASteadyFrameLoop)
{
    const support::TempDir folder;
    const std::string& dir = folder.path();
    ASSERT_TRUE(support::SavePng(dir + "/screen.png", 640, 480, Pattern, false));
    ASSERT_TRUE(support::SavePng(dir + "/sprite.png", 200, 150,
                                 [](int x, int y) { return (Pattern(x, y) & 0xFFFFFFu) | uint32_t(x + y) << 24; },
                                 true));
    kitdriver::RunOptions options;
    options.workDir = dir;
    // Fifty frames of input; the assertion below expects exactly 50 presents.
    options.input.resize(50);
    // No frame is captured, so only the probe text is kept per frame.
    options.capture = [](int) { return false; };
    // Runs after each present, so a frame's probe holds the counts up to and including that frame.
    options.probe = [](int) { return Counts(); };
    RunResult result = support::RunProgram(
        [] {
            if (!support::StartKit()) return -1;
            ImageHandle screen = LoadImageFile("screen.png", 0);
            ImageHandle sprite = LoadImageFile("sprite.png", 0);
            if (screen < 0 || sprite < 0) return 1;
            ColorValue white = ComposeColor(255, 255, 255);
            // Key counts live on the stack, so updating them adds nothing to the heap.
            int32_t counts[256] = {};
            int frame = 0;
            while (PumpWindowMessages() == 0) {
                ClearDrawTarget();
                UpdateKeyHoldCounts(counts);
                DrawImageAt(0, 0, screen, 0);
                DrawImageAt(100 + frame % 7, 100, sprite, 1);
                for (int line = 0; line < 10; ++line) {
                    // Odd lines draw non-ASCII formatted text and even lines ASCII, so both text
                    // paths run in every frame.
                    if (line % 2) {
                        DrawFormattedText(16, 40 + line * 20, white, "%d行目：今日の運勢は%s", line, "大吉です");
                    } else {
                        DrawFormattedText(16, 40 + line * 20, white, "Line %d, frame %d: %s", line, frame,
                                          "The quick brown fox");
                    }
                }
                DrawRectangle(10, 10, 630, 30, white, 0);
                DrawTextAt(16, 440, "ＥＳＣで終了", white, 0);
                PresentScreen();
                ++frame;
            }
            ShutdownKit();
            return 0;
        },
        options);
    ASSERT_EQ(result.exitCode, 0) << result.log;
    ASSERT_EQ(result.presented.size(), 50u);
    long news10 = 0, news40 = 0, mallocs10 = 0, mallocs40 = 0;
    ASSERT_EQ(std::sscanf(result.Frame(10)->probe.c_str(), "%lx %lx", &news10, &mallocs10), 2);
    ASSERT_EQ(std::sscanf(result.Frame(40)->probe.c_str(), "%lx %lx", &news40, &mallocs40), 2);
    // Without a nonzero count at frame 10 a zero difference would prove nothing, since the counter
    // might not be counting.
    EXPECT_GT(news10, 0) << "operator new is counted";
    // Anything that loads or warms up on first use must be done by frame 10; frames 10 to 40 must
    // not allocate at all.
    EXPECT_EQ(news40 - news10, 0) << "operator new calls in 30 frames";
    if (alloccount::CountsMalloc()) {
        EXPECT_GT(mallocs10, 0) << "malloc is counted";
        EXPECT_EQ(mallocs40 - mallocs10, 0) << "malloc calls in 30 frames";
    }
}

TEST(KitAllocations, AHugeClaimedSizeIsRefusedBeforeMemoryIsAskedForIt)
{
    // The huge requests this test looks for would go through malloc, which is not counted here.
    if (!alloccount::CountsMalloc()) GTEST_SKIP() << "malloc is not counted in this build";
    const support::TempDir folder;
    const std::string& dir = folder.path();
    ASSERT_TRUE(support::SavePng(dir + "/small.png", 64, 48, Pattern, false));
    ASSERT_TRUE(support::SaveJpg(dir + "/small.jpg", 64, 48, Pattern));
    ASSERT_TRUE(support::SaveBmp(dir + "/small.bmp", 64, 48, Pattern));
    // The headers claim 60000 x 60000 pixels; the files hold a few bytes.
    std::string png = support::ReadFile(dir + "/small.png");
    // In a PNG the IHDR width and height are big-endian at bytes 16 and 20; in a BMP's info header
    // they are little-endian at bytes 18 and 22.
    support::WriteFile(dir + "/huge.png", PatchBe32(PatchBe32(png, 16, 60000), 20, 60000));
    support::WriteFile(dir + "/huge.jpg", PatchJpegSize(support::ReadFile(dir + "/small.jpg"), 60000, 60000));
    std::string bmp = support::ReadFile(dir + "/small.bmp");
    support::WriteFile(dir + "/huge.bmp", PatchLe32(PatchLe32(bmp, 18, 60000), 22, 60000));

    kitdriver::RunOptions options;
    options.workDir = dir;
    RunResult result = support::RunProgram(
        [] {
            // Should a decoder believe the header, a bounded address space
            // makes its request fail instead of taking the machine's memory.
            rlimit limit{4ull << 30, 4ull << 30};
            setrlimit(RLIMIT_AS, &limit);
            if (!support::StartKit()) return -1;
            for (const char* file : {"small.png", "huge.png", "huge.jpg", "huge.bmp"}) {
                // Reset before each load, so Largest covers that one file only.
                alloccount::ResetLargest();
                ImageHandle h = LoadImageFile(file, 0);
                // Each entry ends in '|', so the parser below can step from one entry to the next.
                support::Report("%s %d %zu|", file, h, alloccount::Largest());
            }
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    ASSERT_EQ(result.exitCode, 0) << result.log;
    std::string report = support::Reported(result);
    size_t at = 0;
    for (const char* file : {"small.png", "huge.png", "huge.jpg", "huge.bmp"}) {
        char name[32];
        int handle = 0;
        size_t largest = 0;
        // %31s leaves room for the terminating zero in name[32].
        ASSERT_EQ(std::sscanf(report.c_str() + at, "%31s %d %zu|", name, &handle, &largest), 3) << report;
        at = report.find('|', at) + 1;
        SCOPED_TRACE(name);
        EXPECT_STREQ(name, file);
        if (std::string(file) == "small.png") {
            // small.png is the first picture loaded, so it gets handle 0; each patched file must
            // fail with -1.
            EXPECT_EQ(handle, 0);
        } else {
            EXPECT_EQ(handle, -1);
            // 64 << 20 is 64 MiB, far below what a 60000 x 60000 header would claim.
            EXPECT_LT(largest, size_t(64) << 20) << "bytes asked for at once";
        }
    }
}

}  // namespace
