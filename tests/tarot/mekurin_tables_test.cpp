// Mekurin's fixed data as compiled: card names, picture files, categories
// and the rules every overall-fortune text keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tarot_tables.h"

namespace {

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Entry bytes after the NUL, up to the end of the row.
bool ZeroAfterText(const char* row, size_t size)
{
    const size_t length = strnlen(row, size);
    if (length == size) return false;   // no NUL inside the row
    for (size_t i = length; i < size; ++i)
        if (row[i] != 0) return false;
    return true;
}

TEST(MekurinTables, CardNamesAreNumeralNameAndOrientation)
{
    EXPECT_STREQ(CardNameTable[0], "０ THE FOOL 正位置");
    EXPECT_STREQ(CardNameTable[2], "Ⅱ THE HIGE PRIESTESS 正位置");
    EXPECT_STREQ(CardNameTable[10], "Ⅹ WHELL of FORTUNE 正位置");
    EXPECT_STREQ(CardNameTable[11], "ⅩⅠ JUSTICE 正位置");
    EXPECT_STREQ(CardNameTable[20], "ⅩⅩ JUDGEMENT 正位置");
    EXPECT_STREQ(CardNameTable[24], "Ⅱ THE HIGE PRIESTESS 逆位置");
    EXPECT_STREQ(CardNameTable[35], "ⅩⅢ DEATH 逆位置");
    EXPECT_STREQ(CardNameTable[43], "ⅩⅩⅠ THE WORLD 逆位置");

    // The numerals in code page 932: full-width zero, then Ⅰ..Ⅹ as 0x87 0x54..0x5D.
    EXPECT_EQ(0, memcmp(CardNameTable[0], "\x82\x4F ", 3));
    for (int k = 1; k <= 10; ++k) {
        const char numeral[] = {char(0x87), char(0x53 + k), ' '};
        EXPECT_EQ(0, memcmp(CardNameTable[k], numeral, 3)) << "card " << k;
        EXPECT_EQ(0, memcmp(CardNameTable[k + 22], numeral, 3)) << "card " << k + 22;
    }

    size_t longest = 0, shortest = 99;
    for (int k = 0; k < CardCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(ZeroAfterText(CardNameTable[k], sizeof CardNameTable[k]));
        const std::string name = CardNameTable[k];
        const std::string orientation = k < 22 ? " 正位置" : " 逆位置";
        ASSERT_GT(name.size(), orientation.size());
        EXPECT_EQ(name.substr(name.size() - orientation.size()), orientation);
        // An arcanum's two cards differ only in the orientation word.
        const std::string other = CardNameTable[k < 22 ? k + 22 : k - 22];
        EXPECT_EQ(name.substr(0, name.size() - orientation.size()),
                  other.substr(0, other.size() - orientation.size()));
        longest = std::max(longest, name.size());
        shortest = std::min(shortest, name.size());
    }
    EXPECT_EQ(strlen(CardNameTable[2]), 28u);
    EXPECT_EQ(strlen(CardNameTable[24]), 28u);
    EXPECT_EQ(longest, 28u);
    EXPECT_EQ(strlen(CardNameTable[13]), 17u);
    EXPECT_EQ(shortest, 17u);
}

TEST(MekurinTables, PictureFileNamesFollowTheCardNames)
{
    EXPECT_STREQ(CardImageFileNames[0], "0 THE FOOL N.png");
    EXPECT_STREQ(CardImageFileNames[10], "10 WHELL of FORTUNE N.png");
    EXPECT_STREQ(CardImageFileNames[21], "21 THE WORLD N.png");
    EXPECT_STREQ(CardImageFileNames[22], "0 THE FOOL M.png");
    EXPECT_STREQ(CardImageFileNames[32], "10 WHELL of FORTUNE M.png");
    EXPECT_STREQ(CardImageFileNames[43], "21 THE WORLD M.png");
    size_t longest = 0;
    for (int k = 0; k < CardCount; ++k) {
        SCOPED_TRACE(k);
        const int arcanum = k % 22;
        const std::string file = CardImageFileNames[k];
        longest = std::max(longest, file.size());
        // "<arcanum> <English name> N.png": the English name is the card
        // name's middle part, between the numeral and the orientation.
        const std::string name = CardNameTable[k];
        const std::string english =
            name.substr(name.find(' ') + 1, name.rfind(' ') - name.find(' ') - 1);
        EXPECT_EQ(file, std::to_string(arcanum) + " " + english + (k < 22 ? " N.png" : " M.png"));
    }
    EXPECT_EQ(longest, 26u);
}

TEST(MekurinTables, EveryPictureIsBesideTheProgram)
{
    // Names on disk are UTF-8: the card names are ASCII, the screens' are
    // written here as UTF-8 literals.
    std::vector<std::string> files(CardImageFileNames, CardImageFileNames + CardCount);
    files.insert(files.end(), {reinterpret_cast<const char*>(u8"Mekurinスタート画面3.png"),
                               reinterpret_cast<const char*>(u8"Mekurin背景.png"),
                               reinterpret_cast<const char*>(u8"Mekurinエンド画面1.png")});
    for (const std::string& file : files) {
        struct stat st;
        const std::string path = GAMES_DIR "/Mekurin/" + file;
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    }
}

TEST(MekurinTables, CategoryNames)
{
    const char* names[] = {"全体運", "恋愛運", "金運", "仕事運", "健康運"};
    const size_t bytes[] = {6, 6, 4, 6, 6};
    for (int c = 0; c < CategoryCount; ++c) {
        EXPECT_STREQ(CategoryNameTable[c], names[c]);
        EXPECT_EQ(strlen(CategoryNameTable[c]), bytes[c]);
        EXPECT_TRUE(ZeroAfterText(CategoryNameTable[c], sizeof CategoryNameTable[c]));
    }
}

// One overall-fortune text cut into paragraphs at its line breaks.
std::vector<std::string> Paragraphs(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 1;   // after the leading line break
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

int LinesOf(const std::string& paragraph)
{
    return int((paragraph.size() + FortuneLineBytes - 1) / FortuneLineBytes);
}

TEST(MekurinTables, OverallFortuneTextsKeepEveryRule)
{
    size_t total = 0, longest = 0;
    int longestCard = -1, lowestLines = 0;
    int fullLineParagraphs[CardCount] = {};
    for (int k = 0; k < CardCount; ++k) {
        SCOPED_TRACE("card " + std::to_string(k));
        const char* entry = FortuneTextTable[0][k];
        ASSERT_TRUE(ZeroAfterText(entry, 400));
        const std::string text = entry;
        total += text.size();
        if (text.size() > longest) longest = text.size(), longestCard = k;

        // 1. A leading line break: the first drawn line is empty.
        ASSERT_EQ(text[0], '\n');
        // 2. Then only double-byte characters and line breaks.
        for (size_t i = 1; i < text.size(); ++i) {
            const unsigned char b = text[i];
            if (b == '\n') continue;
            ASSERT_TRUE(IsLeadByte(b)) << "single byte at " << i;
            ASSERT_LT(i + 1, text.size());
            const unsigned char trail = text[i + 1];
            EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << "at " << i;
            ++i;
        }
        // 3. Three to seven line breaks, none doubled, none at the end.
        const int breaks = int(std::count(text.begin(), text.end(), '\n'));
        EXPECT_GE(breaks, 3);
        EXPECT_LE(breaks, 7);
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
        EXPECT_NE(text.back(), '\n');
        // 4. 141 to 289 bytes.
        EXPECT_GE(text.size(), 141u);
        EXPECT_LE(text.size(), 289u);
        // 5. Five to eleven visible lines, the lowest at y 370 at most.
        const std::vector<std::string> paragraphs = Paragraphs(text);
        int lines = 0;
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            const std::string& para = paragraphs[p];
            lines += LinesOf(para);
            EXPECT_EQ(para.size() % 2, 0u) << "odd paragraph " << p;
            if (p + 1 < paragraphs.size() && para.size() % FortuneLineBytes == 0)
                ++fullLineParagraphs[k];
            // No paragraph longer than one line ends on a full line: only
            // single-line paragraphs of exactly 36 bytes do.
            if (para.size() > size_t(FortuneLineBytes)) {
                EXPECT_NE(para.size() % FortuneLineBytes, 0u) << "paragraph " << p;
            }
        }
        EXPECT_GE(lines, 5);
        EXPECT_LE(lines, 11);
        EXPECT_LE(150 + 20 * lines, 370);
        EXPECT_EQ(lines == 11, k == 28) << "only card 28 reaches y 370";
        lowestLines = std::max(lowestLines, lines);
        // Only card 42 ends with a full line.
        EXPECT_EQ(paragraphs.back().size() == size_t(FortuneLineBytes), k == 42);
    }
    EXPECT_EQ(longestCard, 28);
    EXPECT_EQ(longest, 289u);
    EXPECT_EQ(std::count(FortuneTextTable[0][28], FortuneTextTable[0][28] + 289, '\n'), 7);
    for (int k = 0; k < CardCount; ++k) {
        if (k != 28) {
            EXPECT_LT(strlen(FortuneTextTable[0][k]), 289u) << "card " << k;
        }
    }
    EXPECT_EQ(lowestLines, 11);   // some text reaches y 370
    EXPECT_EQ(total, 9520u);

    // Nine full-line paragraphs followed by a line break, in these cards.
    int expected[CardCount] = {};
    for (int k : {4, 6, 11, 14, 17, 22, 23}) expected[k] = 1;
    expected[29] = 2;
    for (int k = 0; k < CardCount; ++k)
        EXPECT_EQ(fullLineParagraphs[k], expected[k]) << "card " << k;
}

// Characters that never begin a line of Japanese text: closing marks and
// brackets, small kana, the long vowel mark, the ellipsis and the middle dot.
// The reading screen starts a line at each line break, where the text's own
// wording decides, and every 36 bytes of a paragraph, where the cut falls
// wherever it falls: no such cut may leave one of these at a line's start.
TEST(MekurinTables, NoWrappedLineOpensWithAClosingMarkOrSmallKana)
{
    const std::string banned =
        "。、，．）」』】〕！？ゃゅょっャュョッァィゥェォぁぃぅぇぉー…・";
    // 32 characters, each one double-byte pair in code page 932.
    ASSERT_EQ(banned.size(), 2u * 32);
    for (size_t b = 0; b < banned.size(); b += 2) ASSERT_TRUE(IsLeadByte(banned[b]));
    for (int k = 0; k < CardCount; ++k) {
        const std::vector<std::string> paragraphs = Paragraphs(FortuneTextTable[0][k]);
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            const std::string& para = paragraphs[p];
            for (size_t cut = FortuneLineBytes; cut < para.size(); cut += FortuneLineBytes) {
                const std::string first = para.substr(cut, 2);
                bool opensBadly = false;
                for (size_t b = 0; b < banned.size(); b += 2)
                    opensBadly = opensBadly || banned.compare(b, 2, first) == 0;
                EXPECT_FALSE(opensBadly) << "card " << k << " paragraph " << p
                                         << " line " << cut / FortuneLineBytes + 1;
            }
        }
    }
}

TEST(MekurinTables, FoolUprightIsTheWorkedEntry)
{
    EXPECT_STREQ(FortuneTextTable[0][0],
                 "\n貴方は今、運命のスタート地点に立ちました。"
                 "\n何をするかは自分次第。"
                 "\n無限の可能性を秘めています。"
                 "\n何も気にせずに、自分の気の赴くがままに動いてみてはどうでしょう？");
    EXPECT_EQ(strlen(FortuneTextTable[0][0]), 160u);
}

TEST(MekurinTables, UprightAndReversedTextsDiffer)
{
    for (int k = 0; k < 22; ++k)
        EXPECT_STRNE(FortuneTextTable[0][k], FortuneTextTable[0][k + 22]) << "arcanum " << k;
}

TEST(MekurinTables, OtherCategoriesHoldLabelledPlaceholders)
{
    for (int c = 1; c < CategoryCount; ++c) {
        for (int k = 0; k < CardCount; ++k) {
            SCOPED_TRACE("category " + std::to_string(c) + " card " + std::to_string(k));
            const char* entry = FortuneTextTable[c][k];
            ASSERT_TRUE(ZeroAfterText(entry, 400));
            const std::string text = entry;
            const std::string label = std::to_string(k % 22) + (k < 22 ? "-N " : "-M ") +
                                      CategoryNameTable[c] + "結果";
            EXPECT_EQ(text.substr(0, label.size()), label);
            EXPECT_EQ(text.find('\n'), std::string::npos);
            const bool paragraph = k <= 5 || (k >= 22 && k <= 27);
            if (paragraph) {
                EXPECT_GT(text.size(), label.size() + 1);
                EXPECT_EQ(text[label.size()], ' ');
            } else {
                EXPECT_EQ(text, label);
            }
        }
    }
    EXPECT_STREQ(FortuneTextTable[1][6], "6-N 恋愛運結果");
}

}  // namespace
