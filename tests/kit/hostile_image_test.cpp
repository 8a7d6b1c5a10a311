// Hostile picture files: other formats named .png, cut and lying PNGs, bit
// flips, pipes and devices. Each load ends at once with -1 (or, where a
// decoder can make sense of the damage, a usable picture) and a log line.
// Hangs show up as a program killed at its timeout.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::RunResult;

const std::string GamePictures = std::string(TEST_DATA_DIR) + "/../..";

// Keeps a decoder that believes a huge claimed size from using up the
// machine's memory: the program gets a bounded address space.
void BoundMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{4ull << 30, 4ull << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Offset of the n-th chunk (0: IHDR) of a well-formed PNG.
size_t PngChunkAt(const std::string& png, int n)
{
    size_t at = 8;
    for (int i = 0; i < n; ++i) {
        uint32_t length = uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                          uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        at += 12 + length;
    }
    return at;
}

std::string WithLength(std::string png, int chunk, uint32_t length)
{
    return png.replace(PngChunkAt(png, chunk), 4, Be32(length));
}

// A byte string from a literal that may hold NULs.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

std::string Tail(const std::string& log)
{
    return log.size() > 3000 ? "..." + log.substr(log.size() - 3000) : log;
}

// True when one line of the log holds both texts.
bool LoggedTogether(const std::string& log, const std::string& a, const std::string& b)
{
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

int LinesWith(const std::string& log, const std::string& what)
{
    std::istringstream lines(log);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) count += line.find(what) != std::string::npos;
    return count;
}

enum Outcome { Fails, Loads, Either };

struct Case {
    std::string name;
    std::string path;     // relative to the program's folder
    Outcome outcome;
    std::string reason;   // in the failure's log line, beside the path
};

// Loads every case in one program (and, with `sheet`, each again as a sheet
// of one cell) and checks handle and log line of each.
void ExpectOutcomes(const std::string& dir, const std::vector<Case>& cases, bool sheet = false)
{
    kitdriver::RunOptions options;
    options.workDir = dir;
    options.timeoutSeconds = 20;
    options.capture = [](int) { return false; };
    RunResult result = support::RunProgram(
        [&] {
            BoundMemory();
            if (!support::StartKit()) return -1;
            for (const Case& c : cases) {
                ImageHandle h = LoadImageFile(c.path.c_str(), 0);
                ImageHandle cell = -2;
                int sheetResult = sheet ? LoadImageSheet(c.path.c_str(), 1, 1, 1, 1, 1, &cell, 0) : 0;
                support::Report("%d %d %d %d\n", h, DrawImageAt(0, 0, h, 1), sheetResult, cell);
            }
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    ASSERT_EQ(result.signal, 0) << "the program hung or crashed; log:\n" << Tail(result.log);
    ASSERT_EQ(result.exitCode, 0) << Tail(result.log);
    std::istringstream reported(support::Reported(result));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " (" + c.path + ")");
        int handle = 0, drawn = 0, sheetResult = 0, cell = 0;
        ASSERT_TRUE(reported >> handle >> drawn >> sheetResult >> cell);
        if (c.outcome == Fails) {
            EXPECT_EQ(handle, -1);
        } else if (c.outcome == Loads) {
            EXPECT_GE(handle, 0);
        }
        EXPECT_EQ(drawn, handle >= 0 ? 0 : -1);
        if (handle < 0) {
            EXPECT_TRUE(LoggedTogether(result.log, c.path, c.reason)) << result.log;
        }
        if (sheet) {
            EXPECT_EQ(sheetResult, handle >= 0 ? 0 : -1);
            if (sheetResult != 0) {
                EXPECT_EQ(cell, -2) << "a failed sheet leaves the array alone";
            }
        }
    }
}

uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | uint32_t((x * 9) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x40u;
}

TEST(KitHostileImage, OnlyPngJpegAndBmpReachADecoderWhateverTheName)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    const std::string d = dir + "/";
    const std::string notPicture = "not a PNG, JPEG or BMP picture";

    // Other formats claiming sizes that would take gigabytes, or crash a decoder.
    support::WriteFile(d + "svg.png",
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">"
                       "<rect width=\"30000\" height=\"30000\" fill=\"red\"/></svg>\n");
    support::WriteFile(d + "pnm.png", "P6\n60000 60000\n255\n");
    support::WriteFile(d + "gif.png", Bytes("GIF89a\xFF\xFF\xFF\xFF\x80\x00\x00"
                                            "\x00\x00\x00\xFF\xFF\xFF"
                                            ",\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00"
                                            "\x02\x02\x44\x01\x00;"));
    support::WriteFile(d + "xpm.png", "/* XPM */\nstatic char *p[] = {\n\"40000 40000 1 1\",\n"
                                      "\". c #FF0000\",\n};\n");
    // The same formats at a size any decoder takes.
    support::WriteFile(d + "small_gif.png", Bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                                                  "\xFF\x00\x00\x00\x00\x00"
                                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                                                  "\x02\x02\x44\x01\x00;"));
    support::WriteFile(d + "small_pnm.png", "P6\n2 2\n255\n" + std::string(12, '\x7F'));
    support::WriteFile(d + "small_xpm.bmp", "/* XPM */\nstatic char *p[] = {\n\"2 2 1 1\",\n"
                                            "\". c #FF0000\",\n\"..\",\n\"..\"\n};\n");
    // A TGA has no signature at all.
    support::WriteFile(d + "tga.png", Bytes("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                            "\x02\x00\x02\x00\x18\x00") + std::string(12, '\x50'));
    support::WriteFile(d + "ico.png", Bytes("\x00\x00\x01\x00\x01\x00\x02\x02\x00\x00\x01\x00"
                                            "\x20\x00\x40\x00\x00\x00\x16\x00\x00\x00"
                                            "\x28\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00"
                                            "\x01\x00\x20\x00") + std::string(20, '\0') +
                                      std::string(16, '\x7F') + std::string(8, '\0'));
    // PNG, JPEG and BMP are told by their first bytes, not by the name.
    ASSERT_TRUE(support::SavePng(d + "png.jpg", 20, 10, Pattern, true));
    ASSERT_TRUE(support::SaveJpg(d + "jpeg.bmp", 20, 10, Pattern));
    ASSERT_TRUE(support::SaveBmp(d + "bmp.png", 20, 10, Pattern));
    // A small BMP at the head of a file of 1 GB (sparse: takes no disk).
    ASSERT_TRUE(support::SaveBmp(d + "huge_file.bmp", 2, 2, Pattern));
    ASSERT_EQ(truncate((d + "huge_file.bmp").c_str(), 1ll << 30), 0);

    ExpectOutcomes(dir,
                   {
                       {"SVG claiming 30000 x 30000", "svg.png", Fails, notPicture},
                       {"PNM claiming 60000 x 60000", "pnm.png", Fails, notPicture},
                       {"GIF claiming 65535 x 65535", "gif.png", Fails, notPicture},
                       {"XPM claiming 40000 x 40000", "xpm.png", Fails, notPicture},
                       {"1 x 1 GIF", "small_gif.png", Fails, notPicture},
                       {"2 x 2 PNM", "small_pnm.png", Fails, notPicture},
                       {"2 x 2 XPM", "small_xpm.bmp", Fails, notPicture},
                       {"2 x 2 TGA", "tga.png", Fails, notPicture},
                       {"2 x 2 icon", "ico.png", Fails, notPicture},
                       {"PNG named .jpg", "png.jpg", Loads, ""},
                       {"JPEG named .bmp", "jpeg.bmp", Loads, ""},
                       {"BMP named .png", "bmp.png", Loads, ""},
                       {"a 1 GB file", "huge_file.bmp", Fails, "too large"},
                   },
                   true);
}

TEST(KitHostileImage, LyingPngAndJpegHeadersFailAtOnce)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    const std::string d = dir + "/";
    // IHDR, bKGD, IDAT, IEND.
    const std::string png = support::ReadFile(GamePictures + "/bidding/pictures/img/num_1.png");
    ASSERT_GT(png.size(), 100u);
    const std::string jpg = support::ReadFile(GamePictures + "/bidding/pictures/img/card_1.jpg");
    ASSERT_GT(jpg.size(), 100u);
    const size_t idatEnd = PngChunkAt(png, 3);

    support::WriteFile(d + "second_256mb.png", WithLength(png, 1, 256u << 20));
    support::WriteFile(d + "second_2gb.png", WithLength(png, 1, 0x7FFFFFFFu));
    support::WriteFile(d + "second_4gb.png", WithLength(png, 1, 0xFFFFFFF0u));
    support::WriteFile(d + "idat_past_end.png", WithLength(png, 2, uint32_t(png.size())));
    support::WriteFile(d + "idat_short.png", WithLength(png, 2, 100));
    support::WriteFile(d + "no_iend.png", png.substr(0, idatEnd));
    support::WriteFile(d + "no_ihdr.png", png.substr(0, 8) + png.substr(PngChunkAt(png, 1)));
    support::WriteFile(d + "ihdr_second.png", png.substr(0, 8) + png.substr(PngChunkAt(png, 1), 18) +
                                                  png.substr(8, 25) + png.substr(PngChunkAt(png, 2)));
    support::WriteFile(d + "trailing.png", png + std::string(1000, '\xAB'));
    // libjpeg skips stray bytes between markers, so the size check must too.
    size_t sof = jpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string stray = jpg.substr(0, sof) + "\x42" + jpg.substr(sof);
    stray.replace(sof + 1 + 5, 4, Bytes("\xEA\x60\xEA\x60"));   // 60000 x 60000
    support::WriteFile(d + "stray_byte.jpg", stray);
    support::WriteFile(d + "no_frame.jpg", jpg.substr(0, sof) + Bytes("\xFF\xD9"));
    // libjpeg goes over the whole picture once a scan: a progressive JPEG
    // with a scan header repeated 2000 times (20 kB; 20000 of them in a
    // picture claiming 8192 x 8192 kept libjpeg busy for 99 s).
    const std::string progressive =
        support::ReadFile(std::string(TEST_DATA_DIR) + "/../fuzz/seeds/progressive.jpg");
    size_t lastScan = progressive.rfind("\xFF\xDA");
    ASSERT_NE(lastScan, std::string::npos);
    std::string scan = progressive.substr(lastScan, 2 + size_t(uint8_t(progressive[lastScan + 3])));
    std::string manyScans = progressive.substr(0, progressive.size() - 2);
    for (int i = 0; i < 2000; ++i) manyScans += scan;
    support::WriteFile(d + "many_scans.jpg", manyScans + Bytes("\xFF\xD9"));
    support::WriteFile(d + "progressive.jpg", progressive);

    ExpectOutcomes(dir, {
                            {"second chunk claiming 256 MB", "second_256mb.png", Fails, "broken PNG"},
                            {"second chunk claiming 2 GB", "second_2gb.png", Fails, "broken PNG"},
                            {"second chunk claiming 4 GB", "second_4gb.png", Fails, "broken PNG"},
                            {"IDAT longer than the file", "idat_past_end.png", Fails, "broken PNG"},
                            {"IDAT shorter than it is", "idat_short.png", Fails, ""},
                            {"no IEND", "no_iend.png", Fails, "broken PNG"},
                            {"no IHDR", "no_ihdr.png", Fails, "broken PNG"},
                            {"IHDR after bKGD", "ihdr_second.png", Fails, "broken PNG"},
                            {"bytes after IEND", "trailing.png", Loads, ""},
                            {"JPEG with a stray byte before a 60000 x 60000 frame", "stray_byte.jpg", Fails,
                             "too large"},
                            {"JPEG without a frame header", "no_frame.jpg", Fails, "broken JPEG"},
                            {"JPEG of 2000 scans", "many_scans.jpg", Fails, "scans"},
                            {"JPEG of 10 scans", "progressive.jpg", Loads, ""},
                        });
}

// Loads `name`, rewritten by `make(step)` before each step, in one program.
// Reports each step's handle and whether it could be drawn.
struct Sweep {
    RunResult result;
    std::vector<int> handles;
    int undrawable = 0;
};

Sweep RunSweep(const std::string& dir, const std::string& name, int steps,
               const std::function<std::string(int)>& make)
{
    Sweep sweep;
    kitdriver::RunOptions options;
    options.workDir = dir;
    options.timeoutSeconds = 60;
    options.capture = [](int) { return false; };
    sweep.result = support::RunProgram(
        [&] {
            BoundMemory();
            if (!support::StartKit()) return -1;
            for (int step = 0; step < steps; ++step) {
                support::WriteFile(name, make(step));
                ImageHandle h = LoadImageFile(name.c_str(), 0);
                support::Report("%d %d\n", h, DrawImageAt(0, 0, h, 1) == (h >= 0 ? 0 : -1));
            }
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    std::istringstream reported(support::Reported(sweep.result));
    int handle = 0, drawnAsExpected = 0;
    while (reported >> handle >> drawnAsExpected) {
        sweep.handles.push_back(handle);
        sweep.undrawable += !drawnAsExpected;
    }
    return sweep;
}

// Every load of a sweep ended, with -1 or a handle that draws, and left a log
// line naming the file.
void ExpectSweepEnded(const Sweep& sweep, const std::string& name, int steps)
{
    ASSERT_EQ(sweep.result.signal, 0) << "the program hung or crashed; log:\n" << Tail(sweep.result.log);
    ASSERT_EQ(int(sweep.handles.size()), steps) << Tail(sweep.result.log);
    EXPECT_EQ(sweep.undrawable, 0);
    EXPECT_EQ(LinesWith(sweep.result.log, name), steps) << Tail(sweep.result.log);
}

TEST(KitHostileImage, AGamePngCutAnywhereFailsAtOnce)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    // IHDR, bKGD, IDAT, IEND: cuts at every length end inside each of them,
    // the 45-byte one inside bKGD.
    const std::string small = support::ReadFile(GamePictures + "/bidding/pictures/img/num_1.png");
    ASSERT_GT(small.size(), 100u);
    Sweep sweep =
        RunSweep(dir, "cut.png", int(small.size()), [&](int n) { return small.substr(0, size_t(n)); });
    ExpectSweepEnded(sweep, "cut.png", int(small.size()));
    for (size_t n = 0; n < sweep.handles.size(); ++n) EXPECT_EQ(sweep.handles[n], -1) << "cut at " << n;
    EXPECT_TRUE(LoggedTogether(sweep.result.log, "cut.png", "broken PNG")) << Tail(sweep.result.log);

    // A larger picture with several IDAT chunks, cut around each chunk boundary.
    const std::string large = support::ReadFile(GamePictures + "/tarot/pictures/11 JUSTICE M.png");
    ASSERT_GT(large.size(), 10000u);
    std::vector<size_t> cuts;
    for (int chunk = 1; PngChunkAt(large, chunk - 1) < large.size(); ++chunk) {
        size_t at = PngChunkAt(large, chunk);
        for (size_t n : {at - 13, at - 4, at - 1, at, at + 1, at + 8}) {
            if (n < large.size()) cuts.push_back(n);
        }
    }
    Sweep around = RunSweep(dir, "cut_large.png", int(cuts.size()),
                            [&](int i) { return large.substr(0, cuts[size_t(i)]); });
    ExpectSweepEnded(around, "cut_large.png", int(cuts.size()));
    for (size_t i = 0; i < around.handles.size(); ++i) {
        EXPECT_EQ(around.handles[i], -1) << "cut at " << cuts[i];
    }
}

TEST(KitHostileImage, BitFlipsInGamePicturesEndEveryLoad)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    // Every bit of a PNG; one bit of every byte of a JPEG and of a BMP.
    const std::string png = support::ReadFile(GamePictures + "/bidding/pictures/img/num_1.png");
    const std::string jpg = support::ReadFile(GamePictures + "/bidding/pictures/img/card_1.jpg");
    const std::string bmp = support::ReadFile(GamePictures + "/bidding/pictures/img/marble_1.bmp");
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpg.size(), 100u);
    ASSERT_GT(bmp.size(), 100u);
    auto flipped = [](std::string bytes, size_t bit) {
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
        return bytes;
    };
    int pngSteps = int(png.size() * 8);
    Sweep pngSweep = RunSweep(dir, "flip.png", pngSteps, [&](int i) { return flipped(png, size_t(i)); });
    ExpectSweepEnded(pngSweep, "flip.png", pngSteps);

    int jpgSteps = int(jpg.size());
    Sweep jpgSweep = RunSweep(dir, "flip.jpg", jpgSteps,
                              [&](int i) { return flipped(jpg, size_t(i) * 8 + size_t(i) % 8); });
    ExpectSweepEnded(jpgSweep, "flip.jpg", jpgSteps);

    int bmpSteps = int(bmp.size());
    Sweep bmpSweep = RunSweep(dir, "flip.bmp", bmpSteps,
                              [&](int i) { return flipped(bmp, size_t(i) * 8 + size_t(i) % 8); });
    ExpectSweepEnded(bmpSweep, "flip.bmp", bmpSteps);
}

TEST(KitHostileImage, CutJpegAndBmpEndEveryLoad)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    const std::string jpg = support::ReadFile(GamePictures + "/bidding/pictures/img/card_1.jpg");
    const std::string bmp = support::ReadFile(GamePictures + "/bidding/pictures/img/marble_1.bmp");
    ASSERT_GT(jpg.size(), 100u);
    ASSERT_GT(bmp.size(), 100u);
    // A cut JPEG may load with its missing part filled in; a BMP short of
    // pixel rows fails.
    Sweep jpgSweep =
        RunSweep(dir, "cut.jpg", int(jpg.size()), [&](int n) { return jpg.substr(0, size_t(n)); });
    ExpectSweepEnded(jpgSweep, "cut.jpg", int(jpg.size()));
    Sweep bmpSweep =
        RunSweep(dir, "cut.bmp", int(bmp.size()), [&](int n) { return bmp.substr(0, size_t(n)); });
    ExpectSweepEnded(bmpSweep, "cut.bmp", int(bmp.size()));
    // The last row's 2 padding bytes are not needed; a row short is.
    const size_t lastRow = bmp.size() - 56;
    for (size_t n = 0; n < lastRow + 54; ++n) EXPECT_EQ(bmpSweep.handles[n], -1) << "cut at " << n;
}

TEST(KitHostileImage, PipesDevicesAndFoldersAreRefusedAtOnce)
{
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    const std::string d = dir + "/";
    ASSERT_EQ(mkfifo((d + "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (d + "zero.png").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", (d + "null.bmp").c_str()), 0);
    ASSERT_EQ(mkdir((d + "folder.png").c_str(), 0755), 0);
    ASSERT_TRUE(support::SavePng(d + "real.png", 8, 8, Pattern, false));
    ASSERT_EQ(symlink("real.png", (d + "link.png").c_str()), 0);
    ASSERT_EQ(symlink("gone.png", (d + "dangling.png").c_str()), 0);

    ExpectOutcomes(dir,
                   {
                       {"a named pipe", "pipe.png", Fails, "not a regular file"},
                       {"a link to /dev/zero", "zero.png", Fails, "not a regular file"},
                       {"a link to /dev/null", "null.bmp", Fails, "not a regular file"},
                       {"a folder", "folder.png", Fails, "not a regular file"},
                       {"a link to a picture", "link.png", Loads, ""},
                       {"a link to nothing", "dangling.png", Fails, "No such file"},
                   },
                   true);
}

}  // namespace
