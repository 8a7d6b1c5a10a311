// Broken pictures, odd paths and the log: a clear outcome, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using support::PatchJpegSize;
using support::PatchLe32;

using kitdriver::RunResult;

// Bitwise CRC-32 over the reflected polynomial 0xEDB88320, as PNG chunks carry it. The register
// starts as all ones and is inverted on return. `0u - (crc & 1u)` is all ones when the low bit is
// set and zero otherwise, so the polynomial is XORed in only after shifting out a 1 bit.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Be32(uint32_t v)
{
    // Most significant byte first, as PNG stores lengths and sizes: Be32(0x01020304) gives the
    // bytes 01 02 03 04.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    // The length counts only the data, while the CRC covers type and data. PngChunk("IEND", "") is
    // 12 bytes: four zero length bytes, the type and four CRC bytes.
    return Be32(uint32_t(data.size())) + type + data + Be32(Crc32(type + data));
}

// A well-formed PNG head whose header claims the given size, with no pixels.
std::string PngClaiming(uint32_t width, uint32_t height)
{
    // Width and height, four bytes each, then five fixed bytes: 13 bytes of IHDR data.
    std::string header = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    // Signature (8) + IHDR chunk (25) + IEND chunk (12) is a 45-byte file whose only lie is the
    // size; at even one byte a pixel, 100000 x 100000 needs 10^10 bytes, above the 4 GiB bound.
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IEND", "");
}

uint32_t Pattern(int x, int y)
{
    // Opaque, red x*7 mod 256, green y*5 mod 256, blue always 0x99. The fixed blue keeps every
    // pixel off black, which the CountNot checks rely on. Pattern(639, 479) is 0xFF795B99, since
    // 4473 & 0xFF = 0x79 and 2395 & 0xFF = 0x5B.
    return 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | 0x99u;
}

// Keeps a picture whose header claims a huge size from using up the machine's
// memory if the decoder believes it: the program gets a bounded address space.
void BoundMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    // Soft and hard limit both 4 GiB of address space. Sanitizer builds skip this because
    // AddressSanitizer maps far more address space than that.
    rlimit limit{4ull << 30, 4ull << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// Either skips the handle check below, but a handle that comes back must still draw and show
// pixels.
enum Outcome { Fails, Loads, Either };   // Either: -1 and a usable picture are both fine

// Cases are matched to presented frames by index, so order matters. A name may repeat, as "control
// pictures" does.
struct BadCase {
    const char* name;
    const char* path;      // as a program passes it: code page 932, '\' or '/'
    const char* logged;    // how Log.txt names it (UTF-8); null: as the path; "": not checked
    Outcome outcome;
};

// Every case is loaded, drawn and presented in one program run, so a crash on any file fails the
// whole test through the signal check.
TEST(KitBadInput, EveryBrokenOrOddFileGivesAClearOutcomeAndALogLine)
{
    const support::TempDir folder;
    const std::string& dir = folder.path();
    const std::string d = dir + "/";
    // Three valid 64 x 48 pictures; each broken variant below is cut or patched from their bytes.
    ASSERT_TRUE(support::SavePng(d + "good.png", 64, 48, Pattern, true));
    ASSERT_TRUE(support::SaveJpg(d + "good.jpg", 64, 48, Pattern));
    ASSERT_TRUE(support::SaveBmp(d + "good.bmp", 64, 48, Pattern));
    const std::string png = support::ReadFile(d + "good.png");
    const std::string jpg = support::ReadFile(d + "good.jpg");
    const std::string bmp = support::ReadFile(d + "good.bmp");

    support::WriteFile(d + "truncated.png", png.substr(0, png.size() / 2));
    support::WriteFile(d + "signature_only.png", png.substr(0, 8));
    std::string flipped = png;
    // XORs every seventh byte with 0x5A. It starts at offset 60, past the signature and IHDR, and
    // stops 20 bytes before the end: for a 1000-byte file, offsets 60, 67, ..., 977.
    for (size_t i = 60; i < flipped.size() - 20; i += 7) flipped[i] = char(flipped[i] ^ 0x5A);
    support::WriteFile(d + "corrupted.png", flipped);
    support::WriteFile(d + "huge_header.png", PngClaiming(100000, 100000));
    support::WriteFile(d + "truncated.jpg", jpg.substr(0, jpg.size() * 6 / 10));
    std::string garbled = jpg;
    // Overwrites the second half with char(i*37) but keeps the last two bytes.
    for (size_t i = garbled.size() / 2; i < garbled.size() - 2; ++i) garbled[i] = char(i * 37);
    support::WriteFile(d + "corrupted.jpg", garbled);
    support::WriteFile(d + "markers_only.jpg", std::string("\xFF\xD8\xFF", 3));
    support::WriteFile(d + "huge_header.jpg", PatchJpegSize(jpg, 60000, 60000));
    support::WriteFile(d + "truncated.bmp", bmp.substr(0, bmp.size() / 2));
    // Offsets 18 and 22 hold the little-endian width and height of the BMP info header.
    support::WriteFile(d + "huge_header.bmp", PatchLe32(PatchLe32(bmp, 18, 60000), 22, 60000));
    // uint32_t(-64) stores -64 in two's complement, a negative width.
    support::WriteFile(d + "negative_width.bmp", PatchLe32(bmp, 18, uint32_t(-64)));
    // Replaces the 16-bit bit count at offset 28 with 7.
    support::WriteFile(d + "bad_depth.bmp", bmp.substr(0, 28) + std::string("\x07\x00", 2) + bmp.substr(30));
    // Offset 10 is where pixel data starts; 0x7FFFFFF0 points almost 2 GiB past the file's end.
    support::WriteFile(d + "far_offset.bmp", PatchLe32(bmp, 10, 0x7FFFFFF0u));
    support::WriteFile(d + "text.png", "This is not a picture.\n");
    support::WriteFile(d + "empty.png", "");
    support::WriteFile(d + "empty.jpg", "");
    support::WriteFile(d + "empty.bmp", "");
    // 4000 x 3000 is larger than the 640 x 480 screen, so drawing it at 0,0 must clip on both
    // axes.
    ASSERT_TRUE(support::SavePng(d + "large.png", 4000, 3000, Pattern, false));
    // The result of mkdir is not checked; a missing folder would only show as a failed Loads case.
    mkdir((d + "my pictures").c_str(), 0755);
    support::WriteFile(d + "my pictures/a b.png", png);
    mkdir((d + u8"画像").c_str(), 0755);
    support::WriteFile(d + u8"画像/カード.png", png);
    // 表 and ソ end in the byte of '\' in code page 932.
    mkdir((d + u8"表示").c_str(), 0755);
    // A loader that turns every '\' byte into a separator would split these names inside a
    // character rather than only at the real separators.
    support::WriteFile(d + u8"表示/ソフト.png", png);
    mkdir((d + "sub").c_str(), 0755);
    support::WriteFile(d + "sub/pic.png", png);

    const std::vector<BadCase> cases = {
        {"missing file", "missing.png", nullptr, Fails},
        {"missing folder", "nowhere\\missing.png", "nowhere/missing.png", Fails},
        {"truncated PNG", "truncated.png", nullptr, Fails},
        {"PNG signature only", "signature_only.png", nullptr, Fails},
        {"corrupted PNG", "corrupted.png", nullptr, Fails},
        {"PNG claiming 100000 x 100000", "huge_header.png", nullptr, Fails},
        {"truncated JPEG", "truncated.jpg", nullptr, Either},
        {"corrupted JPEG", "corrupted.jpg", nullptr, Either},
        {"JPEG markers only", "markers_only.jpg", nullptr, Fails},
        {"JPEG claiming 60000 x 60000", "huge_header.jpg", nullptr, Fails},
        {"truncated BMP", "truncated.bmp", nullptr, Fails},
        {"BMP claiming 60000 x 60000", "huge_header.bmp", nullptr, Fails},
        {"BMP with a negative width", "negative_width.bmp", nullptr, Fails},
        {"BMP with 7 bits a pixel", "bad_depth.bmp", nullptr, Fails},
        {"BMP with pixels past its end", "far_offset.bmp", nullptr, Fails},
        {"text named .png", "text.png", nullptr, Fails},
        {"empty PNG", "empty.png", nullptr, Fails},
        {"empty JPEG", "empty.jpg", nullptr, Fails},
        {"empty BMP", "empty.bmp", nullptr, Fails},
        {"a folder", "sub", nullptr, Fails},
        {"empty path", "", nullptr, Fails},
        {"a lone lead byte", "\x81", "", Fails},   // no UTF-8 spelling; see the next test
        {"4000 x 3000 picture", "large.png", nullptr, Loads},
        {"spaces", "my pictures/a b.png", nullptr, Loads},
        {"Japanese with '\\'", "画像\\カード.png", u8"画像/カード.png", Loads},
        {"Japanese with '/'", "画像/カード.png", u8"画像/カード.png", Loads},
        {"trail bytes equal to '\\'", "表示\\ソフト.png", u8"表示/ソフト.png", Loads},
        {"'\\' separator", "sub\\pic.png", nullptr, Loads},
        {"'..' in the path", "sub/../sub\\..\\good.png", nullptr, Loads},
        {"control pictures", "good.png", nullptr, Loads},
        {"control pictures", "good.jpg", nullptr, Loads},
        {"control pictures", "good.bmp", nullptr, Loads},
    };

    // Relative paths in the cases resolve inside the temporary folder.
    kitdriver::RunOptions options;
    options.workDir = dir;
    RunResult result = support::RunProgram(
        [&] {
            // Bounds the address space before the kit starts, so the huge-header cases cannot
            // exhaust memory.
            BoundMemory();
            if (!support::StartKit()) return -1;
            for (const BadCase& c : cases) {
                // Failed handles are drawn too: drawing -1 must return -1 without touching the
                // screen.
                ImageHandle h = LoadImageFile(c.path, 0);
                // Each frame then shows only this case's picture.
                ClearDrawTarget();
                int drawn = DrawImageAt(0, 0, h, 0);
                // The report travels with the next presented frame as its probe, so it is cleared
                // first to hold only this case's two numbers.
                support::ClearReport();
                support::Report("%d %d", h, drawn);
                PresentScreen();
            }
            ShutdownKit();
            return 0;
        },
        options);
    ASSERT_EQ(result.signal, 0) << result.log;
    ASSERT_EQ(result.exitCode, 0) << result.log;
    // One frame per case proves the loop reached its end.
    ASSERT_EQ(result.presented.size(), cases.size()) << result.log;

    std::string log = result.log;
    // Separators are normalised on both sides so that either spelling in the log matches.
    std::replace(log.begin(), log.end(), '\\', '/');
    for (size_t i = 0; i < cases.size(); ++i) {
        const BadCase& c = cases[i];
        SCOPED_TRACE(c.name);
        int handle = 0, drawn = 0;
        ASSERT_EQ(std::sscanf(result.presented[i].probe.c_str(), "%d %d", &handle, &drawn), 2);
        if (c.outcome == Loads) {
            EXPECT_GE(handle, 0) << c.path;
        } else if (c.outcome == Fails) {
            EXPECT_EQ(handle, -1) << c.path;
        }
        // A valid handle draws with 0; a failed one (-1) draws with -1.
        EXPECT_EQ(drawn, handle >= 0 ? 0 : -1);
        if (handle >= 0) {
            // Usable pictures show their top-left pixels.
            const kitdriver::PresentedFrame& f = result.presented[i];
            // CountNot(frame, colour, x, y, w, h) counts pixels that differ from colour. Here a
            // loaded picture must leave some of the top-left 16 x 16 pixels non-black.
            EXPECT_NE(support::CountNot(f, 0, 0, 0, 16, 16), 0);
        } else {
            EXPECT_EQ(support::CountNot(result.presented[i], 0, 0, 0, 640, 480), 0);
        }
        // The log names the file, loaded or not, as this system spells it
        // (UTF-8; either separator will do).
        std::string logged = c.logged ? c.logged : c.path;
        std::replace(logged.begin(), logged.end(), '\\', '/');
        if (!logged.empty()) {
            EXPECT_NE(log.find(logged), std::string::npos) << c.name << " in\n" << result.log;
        }
    }
    // The large picture fills the screen, clipped.
    size_t largeCase = 0;
    while (largeCase + 1 < cases.size() && std::string(cases[largeCase].path) != "large.png") ++largeCase;
    // The loop above stops at "large.png", or at the last case if none matches.
    const kitdriver::PresentedFrame& large = result.presented[largeCase];
    // The bottom-right screen pixel comes from the picture itself, 0x795B99 once alpha is masked
    // off, so the picture was clipped, not scaled.
    EXPECT_EQ(large.At(639, 479), Pattern(639, 479) & 0xFFFFFFu);
    EXPECT_EQ(large.At(0, 0), Pattern(0, 0) & 0xFFFFFFu);
}

// Each failure must appear once, not several times.
TEST(KitBadInput, FailedLoadsAreLoggedOnALineEach)
{
    const support::TempDir dir;
    // A file that exists but is not a picture, so the two failure paths differ from the missing
    // "gone.png".
    support::WriteFile(dir / "text.png", "not a picture");
    kitdriver::RunOptions options;
    options.workDir = dir.path();
    RunResult result = support::RunProgram(
        [] {
            if (!support::StartKit()) return -1;
            support::Report("%d %d %d %d", LoadImageFile("gone.png", 0), LoadImageFile("text.png", 0),
                            LoadImageFile("", 0), LoadImageFile("\x81", 0));
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(support::Reported(result), "-1 -1 -1 -1");
    // Counts non-overlapping occurrences of the text anywhere in the log, not lines.
    auto linesWith = [&](const std::string& what) {
        int count = 0;
        size_t at = 0;
        while ((at = result.log.find(what, at)) != std::string::npos) {
            ++count;
            at += what.size();
        }
        return count;
    };
    EXPECT_EQ(linesWith("gone.png"), 1) << result.log;
    EXPECT_EQ(linesWith("text.png"), 1) << result.log;
    // Four failed loads: four lines beyond those of a start without pictures.
    kitdriver::RunResult plain = support::RunProgram(
        [] {
            if (!support::StartKit()) return -1;
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    // The empty path and "\x81" have no name to search for, so the line count is used instead. A
    // plain start with the same working folder gives the baseline, and four failures must add
    // exactly four lines.
    EXPECT_EQ(linesWith("\n") - int(std::count(plain.log.begin(), plain.log.end(), '\n')), 4)
        << result.log;
}

TEST(KitLog, IsWrittenAnewAtEachStartAndItsLossStopsNothing)
{
    const support::TempDir dir;
    // Longer than the new log, so what is not emptied first would show.
    std::string old;
    // 32 bytes a line, 32000 bytes in all.
    for (int i = 0; i < 1000; ++i) old += "OLD CONTENT FROM AN EARLIER RUN\n";
    support::WriteFile(dir / "Log.txt", old);
    kitdriver::RunOptions options;
    options.workDir = dir.path();
    auto body = [] {
        if (!support::StartKit()) return -1;
        support::Report("%d", LoadImageFile("gone.png", 0));
        PresentScreen();
        ShutdownKit();
        return 0;
    };
    RunResult first = support::RunProgram(body, options);
    EXPECT_EQ(first.exitCode, 0);
    // No leftover old text shows that the file was truncated, not overwritten in place.
    EXPECT_EQ(first.log.find("OLD CONTENT"), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("gone.png"), std::string::npos) << first.log;
    RunResult second = support::RunProgram(body, options);
    // Identical logs show that each start rewrites the file rather than appending.
    EXPECT_EQ(second.log, first.log) << "the second start repeats the first, not appends to it";

    // A log that cannot be written: a folder stands where the file would be.
    const support::TempDir blocked;
    // Opening Log.txt as a file fails while a folder has that name.
    mkdir((blocked / "Log.txt").c_str(), 0755);
    options.workDir = blocked.path();
    RunResult unlogged = support::RunProgram(body, options);
    EXPECT_EQ(unlogged.signal, 0);
    EXPECT_EQ(unlogged.exitCode, 0);
    // The load still runs and reports -1 although nothing could be logged.
    EXPECT_EQ(support::Reported(unlogged), "-1");
}

}  // namespace
