// Loading pictures, cutting sheets and drawing them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::PresentedFrame;
using kitdriver::RunResult;

// Background fill for most tests; the alpha test splits its components as bgR, bgG, bgB to compute
// expected blends.
const uint32_t Background = 0x203040;
const uint32_t OtherBackground = 0xC0B0A0;

// A picture whose every pixel differs: red from x, green from y.
uint32_t Gradient(int x, int y)
{
    // Red comes from x and green from y, so each pixel of a 10 x 10 picture differs; for x up to 9
    // the red value is at most 9 * 20 + 10 = 190, so it stays inside its byte and never spills
    // into the alpha bits.
    return 0xFF000000u | uint32_t(x * 20 + 10) << 16 | uint32_t(y * 20 + 10) << 8 | 0x40u;
}

// Pixels of the alpha picture: one row per kind of alpha.
uint32_t AlphaPixel(int x, int y)
{
    static const uint32_t rows[4] = {0xFFFF0000u, 0x80FF0000u, 0x0000FF00u, 0x40FFFFFFu};
    // The x == 3 column is opaque blue on every row, including the alpha-0 row, which is why the
    // test expects blue at x0 + 3, row 102 whatever the flag.
    return x == 3 ? 0xFF0000FFu : rows[y];
}

// Pixels of the pictures without alpha: pure black, near black, colours.
uint32_t NoAlphaPixel(int x, int y)
{
    if (x == 0) return 0xFF000000u;
    if (x == 1) return 0xFF010101u;
    // The fixed 0x8000 green keeps columns 2 and 3 from ever being pure black, so only column 0
    // can be dropped by the black rule.
    return 0xFF000000u | uint32_t(y * 60) << 16 | 0x8000u | uint32_t(x * 50);
}

// Two 16 x 16 blocks for JPEG, which keeps flat blocks exact: black, white.
uint32_t JpegPixel(int x, int)
{
    // Each half is one flat 16 x 16 block, so compression should leave column 8 exactly black and
    // column 24 exactly white.
    return x < 16 ? 0xFF000000u : 0xFFFFFFFFu;
}

// A folder with the test pictures.
struct Pictures {
    const support::TempDir folder;
    // Reference into the TempDir member declared just above, which is initialised first; every
    // picture path is built from it.
    const std::string& dir = folder.path();
    Pictures()
    {
        // Each constructor call writes a fresh set of files, so tests that build several Pictures
        // get separate folders.
        EXPECT_TRUE(support::SavePng(dir + "/grad.png", 10, 10, Gradient, false));
        EXPECT_TRUE(support::SavePng(dir + "/alpha.png", 4, 4, AlphaPixel, true));
        EXPECT_TRUE(support::SavePng(dir + "/grad_alpha.png", 10, 10,
                                     [](int x, int y) { return (Gradient(x, y) & 0xFFFFFFu) | 0x80000000u; },
                                     true));
        EXPECT_TRUE(support::SavePng(dir + "/rgb.png", 4, 3, NoAlphaPixel, false));
        EXPECT_TRUE(support::SaveBmp(dir + "/rgb.bmp", 4, 3, NoAlphaPixel));
        EXPECT_TRUE(support::SaveJpg(dir + "/blocks.jpg", 32, 16, JpegPixel));
    }
};

// Fills the whole back screen with `color`.
void Fill(uint32_t color)
{
    // Covers the full 640 x 480 back screen, so any pixel a test did not draw reads back as
    // `color`.
    DrawRectangle(0, 0, 640, 480, ColorValue(color), 1);
}

// Runs `body` as the program with `dir` as its working directory, so bare file names like
// "grad.png" resolve there; `frames` sizes the input list, one entry per frame.
RunResult RunIn(const std::string& dir, const std::function<int()>& body, int frames = 1)
{
    kitdriver::RunOptions options;
    options.workDir = dir;
    options.input.resize(size_t(frames));
    RunResult result = support::RunProgram(body, options);
    EXPECT_EQ(result.signal, 0);
    // The log is printed only when the exit code is not 0, to show why the program failed.
    EXPECT_EQ(result.exitCode, 0) << result.log;
    return result;
}

// Straight alpha blend of one channel, as the eye expects it.
int Blend(int src, int dst, int alpha)
{
    // The + 127 rounds to nearest: red at alpha 128 over 0x20 gives (255 * 128 + 32 * 127 + 127) /
    // 255 = 36831 / 255 = 144.
    return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

// Compares each channel of a 0xRRGGBB pixel with a tolerance of 2, so the drawing code may round
// differently from Blend.
void ExpectNear(uint32_t got, int r, int g, int b, const char* what)
{
    int gr = int(got >> 16 & 0xFF), gg = int(got >> 8 & 0xFF), gb = int(got & 0xFF);
    EXPECT_NEAR(gr, r, 2) << what;
    EXPECT_NEAR(gg, g, 2) << what;
    EXPECT_NEAR(gb, b, 2) << what;
}

TEST(KitDrawImage, AlphaPictureBlendsWithFlagOneAndCoversWithFlagZero)
{
    Pictures pictures;
    RunResult result = RunIn(pictures.dir, [] {
        if (!support::StartKit()) return -1;
        ImageHandle image = LoadImageFile("alpha.png", 0);
        Fill(Background);
        // The right part of the screen gets a second background, so flag-0 drawing over either one
        // can be told apart from blending.
        DrawRectangle(300, 0, 640, 480, OtherBackground, 1);
        int a = DrawImageAt(100, 100, image, 1);
        int b = DrawImageAt(200, 100, image, 0);
        int c = DrawImageAt(400, 100, image, 0);   // flag 0 over the other background
        int d = DrawImageAt(500, 100, image, 1);   // flag 1 over the other background
        support::Report("%d %d %d %d %d", image, a, b, c, d);
        PresentScreen();
        ShutdownKit();
        return 0;
    });
    // Every value is 0: the first handle is 0 and each draw reports success.
    EXPECT_EQ(support::Reported(result), "0 0 0 0 0");
    const PresentedFrame& f = result.presented.back();
    const int bgR = 0x20, bgG = 0x30, bgB = 0x40;
    // Opaque pixels come out exactly, whatever the flag.
    for (int x0 : {100, 200, 400, 500}) {
        EXPECT_EQ(f.At(x0, 100), 0xFF0000u);
        EXPECT_EQ(f.At(x0 + 3, 102), 0x0000FFu);
    }
    // Flag 1: alpha 128 and 64 blend, alpha 0 leaves the background.
    ExpectNear(f.At(100, 101), Blend(255, bgR, 128), Blend(0, bgG, 128), Blend(0, bgB, 128), "alpha 128");
    EXPECT_EQ(f.At(100, 102), Background);
    ExpectNear(f.At(100, 103), Blend(255, bgR, 64), Blend(255, bgG, 64), Blend(255, bgB, 64), "alpha 64");
    // The alpha-0 pixel under flag 1 must show the other background here, proving the background
    // is kept and no fixed colour is written.
    EXPECT_EQ(f.At(500, 102), OtherBackground);
    // Flag 0: every pixel is drawn, so nothing of either background shows.
    for (int y = 100; y < 104; ++y)
        for (int x = 0; x < 4; ++x) {
            // Identical pixels at 200 and 400, over different backgrounds, show flag 0 mixes in
            // nothing from below.
            EXPECT_EQ(f.At(200 + x, y), f.At(400 + x, y)) << x << "," << y;
            EXPECT_NE(f.At(200 + x, y), Background) << x << "," << y;
        }
    // Nothing outside the 4 x 4 picture changed; flag 1 left out three pixels of alpha 0.
    EXPECT_EQ(support::CountNot(f, Background, 0, 0, 300, 480), 16 + 13);
}

TEST(KitDrawImage, PicturesWithoutAlphaLeaveOutPureBlackWithFlagOne)
{
    // nearBlackX marks the column holding 0x010101; the JPEG has no such column and is checked by
    // its two blocks instead.
    struct Case { const char* file; int nearBlackX; };   // -1: no near-black column
    for (const Case& c : {Case{"rgb.png", 1}, Case{"rgb.bmp", 1}, Case{"blocks.jpg", -1}}) {
        SCOPED_TRACE(c.file);
        // A new folder per case keeps every file freshly written.
        Pictures pictures;
        const char* file = c.file;
        RunResult result = RunIn(pictures.dir, [file] {
            if (!support::StartKit()) return -1;
            ImageHandle image = LoadImageFile(file, 0);
            Fill(Background);
            support::Report("%d %d %d", image, DrawImageAt(100, 100, image, 1),
                            DrawImageAt(200, 100, image, 0));
            PresentScreen();
            ShutdownKit();
            return 0;
        });
        EXPECT_EQ(support::Reported(result), "0 0 0");
        const PresentedFrame& f = result.presented.back();
        EXPECT_EQ(f.At(100, 100), Background) << "black left out with flag 1";
        EXPECT_EQ(f.At(200, 100), 0u) << "black drawn with flag 0";
        if (c.nearBlackX >= 0) {
            // Near black is drawn with both flags, so only exact black is treated as transparent.
            EXPECT_EQ(f.At(100 + c.nearBlackX, 101), 0x010101u);
            EXPECT_EQ(f.At(200 + c.nearBlackX, 101), 0x010101u);
            for (int y = 0; y < 3; ++y)
                for (int x = 2; x < 4; ++x) {
                    EXPECT_EQ(f.At(100 + x, 100 + y), NoAlphaPixel(x, y) & 0xFFFFFFu);
                    EXPECT_EQ(f.At(200 + x, 100 + y), NoAlphaPixel(x, y) & 0xFFFFFFu);
                }
        } else {
            // Column 8 lies in the black block and column 24 in the white one, away from the block
            // edge.
            EXPECT_EQ(f.At(108, 108), Background);
            EXPECT_EQ(f.At(208, 108), 0u);
            EXPECT_EQ(f.At(124, 108), 0xFFFFFFu);
            EXPECT_EQ(f.At(224, 108), 0xFFFFFFu);
        }
    }
}

TEST(KitDrawImage, ClipsAtEveryEdgeAndDrawsNothingOffScreen)
{
    // Places include edges, partial overlaps, fully off-screen spots and extreme ints such as
    // INT_MIN and INT_MAX - 5, where adding the picture size to the position would overflow an
    // int.
    const std::vector<std::pair<int, int>> places = {
        {0, 0},        {630, 470},     {-3, -4},      {635, 475},   {-3, 475},     {635, -4},
        {-9, -9},      {639, 479},     {-10, 100},    {640, 100},   {100, -10},    {100, 480},
        {INT_MAX, 0},  {INT_MIN, 0},   {0, INT_MAX},  {0, INT_MIN}, {INT_MIN, INT_MIN},
        {INT_MAX - 5, INT_MAX - 5},    {-1000000, 50}, {50, 1000000},
    };
    Pictures pictures;
    for (const char* file : {"grad.png", "grad_alpha.png"}) {
        for (int flag : {0, 1}) {
            SCOPED_TRACE(std::string(file) + " flag " + std::to_string(flag));
            RunResult result = RunIn(
                pictures.dir,
                [&] {
                    if (!support::StartKit()) return -1;
                    ImageHandle image = LoadImageFile(file, 0);
                    // The assertion on presented frames requires this loop body to run exactly
                    // once; each place gets its own presented frame and a fresh fill after it.
                    while (PumpWindowMessages() == 0) {
                        Fill(Background);
                        // The report is cleared before each pass so that the last frame's probe
                        // holds just this pass's results.
                        support::ClearReport();
                        for (const auto& place : places) {
                            support::Report("%d ", DrawImageAt(place.first, place.second, image, flag));
                            PresentScreen();
                            Fill(Background);
                        }
                    }
                    ShutdownKit();
                    return 0;
                });
            ASSERT_EQ(result.presented.size(), places.size());
            std::string allZero;
            for (size_t i = 0; i < places.size(); ++i) allZero += "0 ";
            // The last frame's probe must list 0 for every place: drawing off screen is not an
            // error.
            EXPECT_EQ(result.presented.back().probe, allZero);
            bool alpha = std::string(file) == "grad_alpha.png";
            for (size_t i = 0; i < places.size(); ++i) {
                const PresentedFrame& f = result.presented[i];
                // 64-bit positions keep x - px from overflowing when px is INT_MIN or INT_MAX - 5.
                int64_t px = places[i].first, py = places[i].second;
                int wrong = 0;
                for (int y = 0; y < f.height; ++y)
                    for (int x = 0; x < f.width; ++x) {
                        int64_t ix = x - px, iy = y - py;
                        bool inside = ix >= 0 && ix < 10 && iy >= 0 && iy < 10;
                        uint32_t got = f.At(x, y);
                        bool ok;
                        if (!inside) ok = got == Background;
                        else if (!alpha) ok = got == (Gradient(int(ix), int(iy)) & 0xFFFFFFu);
                        else ok = got != Background;   // blended, or covered with flag 0
                        wrong += !ok;
                    }
                EXPECT_EQ(wrong, 0) << "at " << px << "," << py;
            }
        }
    }
}

TEST(KitDrawImage, RefusesInvalidHandlesAndDrawsNothing)
{
    Pictures pictures;
    RunResult result = RunIn(pictures.dir, [] {
        // Both draws come before the kit starts and must fail with -1.
        support::Report("before:%d,%d ", DrawImageAt(0, 0, 0, 0), DrawImageAt(0, 0, -1, 1));
        if (!support::StartKit()) return -1;
        ImageHandle image = LoadImageFile("grad.png", 0);
        Fill(Background);
        support::Report("loaded:%d", image);
        for (ImageHandle h : {-1, 1, 2, 1000, INT_MAX, INT_MIN, -2, -4})
            support::Report(" %d", DrawImageAt(10, 10, h, 1) + DrawImageAt(20, 20, h, 0));
        PresentScreen();
        ShutdownKit();
        support::Report(" after:%d", DrawImageAt(0, 0, image, 0));
        // A restarted kit has none of the earlier pictures.
        if (InitializeKit() != 0) return -1;
        // A handle loaded before the restart is refused afterwards.
        support::Report(" restarted:%d", DrawImageAt(0, 0, image, 0));
        PresentScreen();
        ShutdownKit();
        return 0;
    });
    EXPECT_EQ(support::Reported(result),
              "before:-1,-1 loaded:0 -2 -2 -2 -2 -2 -2 -2 -2 after:-1 restarted:-1");
    ASSERT_EQ(result.presented.size(), 2u);
    // The invalid draws left the first frame entirely in the background colour.
    EXPECT_EQ(support::CountNot(result.presented[0], Background, 0, 0, 640, 480), 0);
    // The restarted kit's frame is all 0, so nothing was drawn after the restart.
    EXPECT_EQ(support::CountNot(result.presented[1], 0, 0, 0, 640, 480), 0);
}

TEST(KitLoadImage, EveryCallMakesANewHandle)
{
    Pictures pictures;
    RunResult result = RunIn(pictures.dir, [] {
        if (!support::StartKit()) return -1;
        ImageHandle a = LoadImageFile("grad.png", 0);
        ImageHandle b = LoadImageFile("grad.png", 0);
        ImageHandle missing = LoadImageFile("nothing.png", 0);
        ImageHandle c = LoadImageFile("rgb.png", 0);
        ImageHandle d = LoadImageFile("grad.png", 0);
        Fill(Background);
        int drawn = DrawImageAt(0, 0, a, 0) + DrawImageAt(20, 0, b, 0) + DrawImageAt(40, 0, d, 0);
        support::Report("%d %d %d %d %d %d", a, b, missing, c, d, drawn);
        PresentScreen();
        ShutdownKit();
        return 0;
    });
    // Handles count up from 0 in load order, the failed load returns -1 without taking a number
    // (so rgb.png gets 2), and loading the same file twice gives two handles.
    EXPECT_EQ(support::Reported(result), "0 1 -1 2 3 0");
    const PresentedFrame& f = result.presented.back();
    // The three handles of grad.png draw the same bottom-right pixel.
    for (int x0 : {0, 20, 40}) EXPECT_EQ(f.At(x0 + 9, 9), Gradient(9, 9) & 0xFFFFFFu);
}

// A sheet of 3 x 2 cells of 4 x 3 pixels; every pixel tells its cell and place.
uint32_t SheetPixel(int x, int y)
{
    // Red tells the cell, green the row inside it and blue the column: pixel (5, 4) is in cell 1 *
    // 3 + 1 = 4, so it gets red 180, green 60, blue 60.
    int cell = (y / 3) * 3 + x / 4;
    return 0xFF000000u | uint32_t(cell * 40 + 20) << 16 | uint32_t((y % 3) * 60) << 8 | uint32_t((x % 4) * 60);
}

TEST(KitLoadImageSheet, CellIIsColumnIModPerRowOfRowIDivPerRow)
{
    Pictures pictures;
    ASSERT_TRUE(support::SavePng(pictures.dir + "/sheet.png", 12, 6, SheetPixel, false));
    // The larger sheet adds white beyond 12 x 6, so cells must be cut from the top-left of the
    // picture only.
    ASSERT_TRUE(support::SavePng(pictures.dir + "/big_sheet.png", 20, 9, [](int x, int y) {
        return x < 12 && y < 6 ? SheetPixel(x, y) : 0xFFFFFFFFu;
    }, false));
    for (const char* file : {"sheet.png", "big_sheet.png"}) {
        for (int count : {6, 5, 3, 1}) {
            SCOPED_TRACE(std::string(file) + " count " + std::to_string(count));
            RunResult result = RunIn(pictures.dir, [&] {
                if (!support::StartKit()) return -1;
                ImageHandle handles[8];
                // 777 marks array slots the sheet loader must not write; only the first `count`
                // slots may change.
                for (ImageHandle& h : handles) h = 777;
                int status = LoadImageSheet(file, count, 3, 2, 4, 3, handles, 0);
                // The next handle equals count, so the sheet used exactly count handles numbered
                // from 0.
                ImageHandle next = LoadImageFile("grad.png", 0);
                Fill(Background);
                support::Report("%d next=%d", status, next);
                for (int i = 0; i < 8; ++i) support::Report(" %d", handles[i]);
                for (int i = 0; i < count; ++i) DrawImageAt(10 + i * 10, 10, handles[i], 1);
                PresentScreen();
                ShutdownKit();
                return 0;
            });
            std::ostringstream expected;
            expected << "0 next=" << count;
            // Cell i goes to handle i, and slots past count keep 777.
            for (int i = 0; i < 8; ++i) expected << " " << (i < count ? i : 777);
            EXPECT_EQ(support::Reported(result), expected.str());
            const PresentedFrame& f = result.presented.back();
            for (int i = 0; i < count; ++i)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 4; ++x)
                        EXPECT_EQ(f.At(10 + i * 10 + x, 10 + y),
                                  SheetPixel((i % 3) * 4 + x, (i / 3) * 3 + y) & 0xFFFFFFu)
                            << "cell " << i << " pixel " << x << "," << y;
            // Red is never 0 in SheetPixel, so flag 1 draws all 12 pixels of each cell and nothing
            // else changes.
            EXPECT_EQ(support::CountNot(f, Background, 0, 0, 640, 480), count * 12);
        }
    }
}

TEST(KitLoadImageSheet, FailureKeepsNoCellAndLeavesTheArrayAlone)
{
    struct Case { const char* name; const char* path; int count, perRow, rows, w, h; };
    // Every case must fail: the grid or cells exceed the 12 x 6 sheet, a size is zero or negative,
    // the file is missing or not a picture, or the sizes overflow an int when multiplied, e.g. 2
    // per row times INT_MAX / 2 + 1 rows.
    const std::vector<Case> cases = {
        {"cells wider than the sheet", "sheet.png", 6, 3, 2, 5, 3},
        {"cells taller than the sheet", "sheet.png", 6, 3, 2, 4, 4},
        {"a row too many", "sheet.png", 6, 2, 3, 4, 3},
        {"more cells than the grid", "sheet.png", 7, 3, 2, 4, 3},
        {"zero cells", "sheet.png", 0, 3, 2, 4, 3},
        {"zero per row", "sheet.png", 6, 0, 2, 4, 3},
        {"zero rows", "sheet.png", 6, 3, 0, 4, 3},
        {"zero width", "sheet.png", 6, 3, 2, 0, 3},
        {"zero height", "sheet.png", 6, 3, 2, 4, 0},
        {"negative count", "sheet.png", -1, 3, 2, 4, 3},
        {"negative width", "sheet.png", 6, 3, 2, -4, 3},
        {"huge cell count", "sheet.png", INT_MAX, 2, INT_MAX / 2 + 1, 1, 1},
        {"huge cells", "sheet.png", 2, 2, 1, INT_MAX, INT_MAX},
        {"missing file", "no such sheet.png", 6, 3, 2, 4, 3},
        {"not a picture", "text.png", 6, 3, 2, 4, 3},
        {"no path", nullptr, 6, 3, 2, 4, 3},
    };
    Pictures pictures;
    ASSERT_TRUE(support::SavePng(pictures.dir + "/sheet.png", 12, 6, SheetPixel, false));
    support::WriteFile(pictures.dir + "/text.png", "not a picture\n");
    RunResult result = RunIn(pictures.dir, [&] {
        if (!support::StartKit()) return -1;
        // The first handle is 0; each later grad.png load shows whether a failed sheet took any
        // handle numbers.
        support::Report("%d", LoadImageFile("grad.png", 0));
        for (const Case& c : cases) {
            ImageHandle handles[8];
            for (ImageHandle& h : handles) h = 777;
            int status = LoadImageSheet(c.path, c.count, c.perRow, c.rows, c.w, c.h, handles, 0);
            bool untouched = true;
            for (ImageHandle h : handles) untouched &= h == 777;
            support::Report("|%d %s %d", status, untouched ? "untouched" : "written",
                            LoadImageFile("grad.png", 0));
        }
        PresentScreen();
        ShutdownKit();
        return 0;
    });
    std::string expected = "0";
    // After case i the next handle is i + 1, so no failed sheet kept a handle.
    for (size_t i = 0; i < cases.size(); ++i) expected += "|-1 untouched " + std::to_string(i + 1);
    std::string got = support::Reported(result);
    EXPECT_EQ(got, expected);
    // Name the first case that differs.
    std::istringstream in(got.substr(std::min(got.size(), got.find('|'))));
    std::string item;
    // Drops the empty piece in front of the first '|' so that each later piece lines up with its
    // case.
    std::getline(in, item, '|');
    for (const Case& c : cases) {
        if (!std::getline(in, item, '|')) break;
        // The first 13 characters hold the status and the untouched word; the handle after them is
        // left out so a wrong status names its case.
        EXPECT_EQ(item.substr(0, 13), "-1 untouched ") << c.name;
    }
    // The log must mention the missing file's name.
    EXPECT_NE(result.log.find("no such sheet.png"), std::string::npos) << result.log;
}

}  // namespace
