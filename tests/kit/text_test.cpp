// Text in the default font: formatting, code page 932, fixed pitch, limits.
// This file is compiled to code page 932, like the games' text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::PresentedFrame;
using kitdriver::RunResult;

// Checks the kit's text drawing by running one program that draws each case on a cleared back
// screen in a frame of its own, then comparing the presented pixels. DrawFrames turns a list of
// drawings into one presented frame each and makes each drawing's status that frame's probe, so
// every test checks a status of "0" along with the pixels. Most cases pair two drawings that must
// give identical pixels. Others bound where lit pixels may fall: an 8-pixel advance per byte, a
// 16-row band, clipping at the screen edges, and where over-long formatted text is cut.
const ColorValue White = 0xFFFFFF;
const ColorValue Ink = 0x3366CC;

using Drawing = std::function<int()>;   // draws one frame's text, returns the status

// Each drawing on a black back screen in a frame of its own; the report of
// every frame is the drawing's status.
std::vector<PresentedFrame> DrawFrames(const std::vector<Drawing>& drawings)
{
    kitdriver::RunOptions options;
    // RunProgram runs the lambda as the program body, so it may use `drawings` by reference.
    RunResult result = support::RunProgram(
        [&] {
            // A failed start returns -1 and presents nothing, which the exit-code and frame-count
            // checks then report.
            if (!support::StartKit()) return -1;
            for (const Drawing& draw : drawings) {
                // Clearing both the target and the report first makes each frame's pixels and
                // probe hold only this drawing.
                ClearDrawTarget();
                support::ClearReport();
                support::Report("%d", draw());
                // Each present records one frame, which is why the count must equal the number of
                // drawings.
                PresentScreen();
            }
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.log;
    EXPECT_EQ(result.presented.size(), drawings.size());
    return result.presented;
}

// Counts every non-black pixel over the whole frame, or gives -1 when the frame kept no pixels.
int Lit(const PresentedFrame& f)
{
    return support::CountNot(f, 0, 0, 0, f.width, f.height);
}

// The name is shown through SCOPED_TRACE when a pair's checks fail.
struct SameCase {
    const char* name;
    Drawing a, b;   // must give the same pixels, and some
};

TEST(KitText, FormatsLikePrintfAndLaysOutAtAFixedPitch)
{
    // DrawTextAt with edge colour 0 draws its string literally, with no format conversions.
    auto text = [](int x, int y, const char* s) { return DrawTextAt(x, y, s, White, 0); };
    // The second drawing of a pair places pieces at the offsets the first should reach and sums
    // their statuses, so "0" is expected there too. In "mixed widths", A is at 100, あ at 108 after
    // 8, 1 at 124 after 16, and ア at 132.
    const std::vector<SameCase> cases = {
        {"%d", [] { return DrawFormattedText(100, 100, White, "%d", 1234); },
         [&] { return text(100, 100, "1234"); }},
        {"%s and %d", [] { return DrawFormattedText(100, 100, White, "%s and %d", "ab", -5); },
         [&] { return text(100, 100, "ab and -5"); }},
        {"widths and other conversions",
         [] { return DrawFormattedText(100, 100, White, "%3d|%-3d|%05.1f|%x|%c|%%", 7, 7, 2.5, 255, 'Q'); },
         [&] { return text(100, 100, "  7|7  |002.5|ff|Q|%"); }},
        {"%s with Japanese", [] { return DrawFormattedText(100, 100, White, "%s：%d枚", "カード", 15); },
         [&] { return text(100, 100, "カード：15枚"); }},
        {"DrawTextAt draws %d literally", [&] { return text(100, 100, "%d%s%"); },
         [] { return DrawFormattedText(100, 100, White, "%%d%%s%%"); }},
        {"full-width characters advance 16", [&] { return text(100, 100, "あい漢"); },
         [&] { return text(100, 100, "あ") + text(116, 100, "い") + text(132, 100, "漢"); }},
        {"ASCII advances 8 whatever the glyph", [&] { return text(100, 100, "iWl@"); },
         [&] { return text(100, 100, "i") + text(108, 100, "W") + text(116, 100, "l") + text(124, 100, "@"); }},
        {"a space advances 8", [&] { return text(100, 100, "A  B"); },
         [&] { return text(100, 100, "A") + text(124, 100, "B"); }},
        {"mixed widths", [&] { return text(100, 100, "Aあ1ア"); },
         [&] { return text(100, 100, "A") + text(108, 100, "あ") + text(124, 100, "1") + text(132, 100, "ア"); }},
        {"half-width katakana advance 8", [&] { return text(100, 100, "ｱｲｳ"); },
         [&] { return text(100, 100, "ｱ") + text(108, 100, "ｲ") + text(116, 100, "ｳ"); }},
        {"the edge colour does not show", [] { return DrawTextAt(100, 100, "縁あり", White, 0xFF0000); },
         [] { return DrawTextAt(100, 100, "縁あり", White, 0); }},
        {"a position moves the text as a whole", [&] { return text(10, 20, "位置ABC"); },
         [&] { return text(10, 20, "位置") + text(42, 20, "ABC"); }},
    };
    // Case i's two drawings become frames 2i and 2i+1.
    std::vector<Drawing> drawings;
    for (const SameCase& c : cases) {
        drawings.push_back(c.a);
        drawings.push_back(c.b);
    }
    std::vector<PresentedFrame> frames = DrawFrames(drawings);
    ASSERT_EQ(frames.size(), drawings.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const PresentedFrame& a = frames[2 * i];
        const PresentedFrame& b = frames[2 * i + 1];
        EXPECT_EQ(a.probe, "0");
        EXPECT_EQ(b.probe, "0");
        // Requiring some lit pixels keeps two blank frames from passing as equal.
        EXPECT_GT(Lit(a), 10);
        EXPECT_EQ(a.pixels, b.pixels);
    }
}

TEST(KitText, GlyphsAreSolidInTheirColourWithinA16PixelBand)
{
    // Full-width letters, descenders, brackets, half-width katakana, punctuation and ASCII, so the
    // bounds hold for every kind of glyph.
    const std::vector<const char*> texts = {
        "あいう漢字", "ＡＢＣｇｊｐｑｙ", "gjpqy|_[]()", "ｱｲｳｴｵ", "「」、。・ー～", "ABCxyz0189",
    };
    std::vector<Drawing> drawings;
    for (const char* s : texts) {
        drawings.push_back([s] { return DrawFormattedText(200, 300, Ink, "%s", s); });
    }
    std::vector<PresentedFrame> frames = DrawFrames(drawings);
    ASSERT_EQ(frames.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const PresentedFrame& f = frames[i];
        // The box covers every non-black pixel.
        support::Box box = support::Bounds(f, 0);
        // Each byte advances 8, and a full-width character is two bytes wide at 16 pixels, so the
        // width bound is bytes × 8. For example, "あいう漢字" is 10 bytes, which allows a right edge of
        // up to 281.
        int bytes = int(std::strlen(texts[i]));
        EXPECT_GT(Lit(f), 20);
        EXPECT_GE(box.left, 200);
        EXPECT_LE(box.right, 200 + bytes * 8 + 1);   // bold may overhang one pixel
        EXPECT_GE(box.top, 300);
        // Nothing may fall below the 16 rows that start at y = 300.
        EXPECT_LE(box.bottom, 316);
        // Not antialiased: every lit pixel is exactly the text colour.
        EXPECT_EQ(Lit(f), 640 * 480 - support::CountNot(f, uint32_t(Ink), 0, 0, 640, 480));
    }
}

TEST(KitText, EmptyTextDrawsNothing)
{
    // Four ways to end up with no visible text: an empty argument, an empty literal, a precision
    // of 0 that hides the string, and spaces only.
    std::vector<PresentedFrame> frames = DrawFrames({
        [] { return DrawFormattedText(100, 100, White, "%s", ""); },
        [] { return DrawTextAt(100, 100, "", White, 0); },
        [] { return DrawFormattedText(100, 100, White, "%.0s", "hidden"); },
        [] { return DrawTextAt(100, 100, "   ", White, 0); },
    });
    for (const PresentedFrame& f : frames) {
        EXPECT_EQ(f.probe, "0");
        EXPECT_EQ(Lit(f), 0);
    }
}

TEST(KitText, FormattedTextLongerThanItsBufferIsCutSafely)
{
    // 3000 'A's drawn so that byte 2047 of the text would start at x = 100:
    // the buffer keeps 2047 characters and its terminator.
    static std::string longAscii(3000, 'A');
    // "AA" followed by enough あ to pass 5000 bytes. Bytes 2 to 2045 are 1022 whole characters, and
    // the kept byte 2046 is the first half of the next one.
    static std::string longJapanese = "AA";
    while (longJapanese.size() < 5000) longJapanese += "あ";   // a character split at the end
    // Character index 2046 (the 2047th byte) then starts at x0 + 2046 × 8 = 100 and ends at 108.
    // Frame 1 shifts everything by 8, to 108..116.
    const int x0 = 100 - 2046 * 8;
    std::vector<PresentedFrame> frames = DrawFrames({
        [x0] { return DrawFormattedText(x0, 100, White, "%s", longAscii.c_str()); },
        [x0] { return DrawFormattedText(x0 + 8, 100, White, "%s", longAscii.c_str()); },
        [] { return DrawFormattedText(100 - 2 * 8 - 1022 * 16, 100, White, "%s", longJapanese.c_str()); },
        [] { return DrawFormattedText(0, 100, White, "%s%s%s", longAscii.c_str(), longJapanese.c_str(),
                                      longAscii.c_str()); },
    });
    // Frame 2 starts 2 × 8 + 1022 × 16 left of 100, so the last whole character lies at 84..100.
    // Frame 3 joins three long arguments, and only its status and some lit pixels are checked.
    ASSERT_EQ(frames.size(), 4u);
    // The 2047th character ends at 108 (bold may overhang one pixel); nothing follows it.
    EXPECT_GT(support::CountNot(frames[0], 0, 100, 100, 108, 116), 5);
    EXPECT_EQ(support::CountNot(frames[0], 0, 109, 0, 640, 480), 0);
    EXPECT_EQ(support::CountNot(frames[1], 0, 117, 0, 640, 480), 0);
    EXPECT_GT(support::CountNot(frames[1], 0, 108, 100, 116, 116), 5);
    // Two-byte text: the last whole character is at 84..100; the half kept
    // after it draws nothing.
    EXPECT_GT(support::CountNot(frames[2], 0, 84, 100, 100, 116), 5);
    EXPECT_EQ(support::CountNot(frames[2], 0, 101, 0, 640, 480), 0);
    EXPECT_GT(Lit(frames[3]), 100);
    for (const PresentedFrame& f : frames) EXPECT_EQ(f.probe, "0");
}

TEST(KitText, BytesThatAreNoCharacterAreSkippedSafely)
{
    // Each string holds bytes that make no drawable character, and every frame must still report
    // status 0. A lone lead byte, whether drawn directly or through a format, must leave the frame
    // black.
    std::vector<PresentedFrame> frames = DrawFrames({
        [] { return DrawTextAt(100, 100, "\x81", White, 0); },
        [] { return DrawTextAt(100, 100, "\x81\x20", White, 0); },
        [] { return DrawTextAt(100, 100, "\xFF\xFE\xFD\x80\xA0", White, 0); },
        [] { return DrawTextAt(100, 100, "\x85\x40\x85\x41", White, 0); },   // unassigned
        [] { return DrawTextAt(100, 100, "A\x81", White, 0); },
        [] { return DrawTextAt(100, 100, "A", White, 0); },
        [] { return DrawFormattedText(100, 100, White, "%s", "\xE0"); },
    });
    ASSERT_EQ(frames.size(), 7u);
    for (const PresentedFrame& f : frames) EXPECT_EQ(f.probe, "0");
    // A trailing lead byte is dropped; what comes before it still draws.
    EXPECT_EQ(frames[4].pixels, frames[5].pixels);
    EXPECT_EQ(Lit(frames[0]), 0);
    EXPECT_EQ(Lit(frames[6]), 0);
}

TEST(KitText, ClipsAtTheEdgesAndFarAwayDrawsNothing)
{
    struct Place { int x, y; bool visible; };
    // The visible places leave part of the 9-byte, 72-pixel-wide text on screen: (636, 472) keeps
    // 4 columns and 8 rows, and (300, -12) keeps 4 rows. The hidden places fall fully outside:
    // (-100, 240) ends at -28, and (300, -16) ends at row 0. The INT_MAX and INT_MIN places must
    // also draw nothing.
    const std::vector<Place> places = {
        {-4, -8, true},         {636, 472, true},      {-12, 240, true},      {300, -12, true},
        {-100, 240, false},     {640, 240, false},     {300, 480, false},     {300, -16, false},
        {INT_MAX, 240, false},  {INT_MIN, 240, false}, {300, INT_MAX, false}, {300, INT_MIN, false},
        {INT_MAX - 3, INT_MAX - 3, false},            {INT_MIN + 1, INT_MIN + 1, false},
    };
    std::vector<Drawing> drawings;
    for (const Place& p : places)
        drawings.push_back([p] { return DrawFormattedText(p.x, p.y, White, "%s", "端あA漢字"); });
    std::vector<PresentedFrame> frames = DrawFrames(drawings);
    ASSERT_EQ(frames.size(), places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        // The place is traced so a failure names its position.
        SCOPED_TRACE(std::to_string(places[i].x) + "," + std::to_string(places[i].y));
        EXPECT_EQ(frames[i].probe, "0");
        if (places[i].visible) {
            EXPECT_GT(Lit(frames[i]), 0);
        } else {
            EXPECT_EQ(Lit(frames[i]), 0);
        }
    }
}

TEST(KitText, ManyDifferentCharactersDraw)
{
    // Every character of the first kanji level, a row of 39 at a time.
    std::vector<PresentedFrame> frames = DrawFrames({[] {
        int status = 0;
        // Room for 40 two-byte characters and a terminator, though only 39 are used: 39 × 16 = 624
        // fits in 640.
        char row[2 * 40 + 1];
        int n = 0, line = 0;
        for (int lead = 0x88; lead <= 0x98; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                // 0x7F is no trail byte in code page 932, leaving 188 trails per lead byte.
                if (trail == 0x7F) continue;
                row[2 * n] = char(lead);
                row[2 * n + 1] = char(trail);
                if (++n == 39) {
                    row[2 * n] = 0;
                    // Rows wrap after 29 lines (29 × 16 = 464 < 480) and overdraw earlier ones.
                    // OR-ing the statuses keeps the result at 0 only if every row returns 0.
                    status |= DrawTextAt(0, (line++ % 29) * 16, row, White, 0);
                    n = 0;
                }
            }
        return status;
    }});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].probe, "0");
    EXPECT_GT(Lit(frames[0]), 10000);
}

}  // namespace
