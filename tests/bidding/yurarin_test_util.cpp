#include "yurarin_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace yt {

using kitdriver::FrameInput;

static FrameInput At(int x, int y, int buttons)
{
    return kitdriver::Mouse(x, y, buttons);
}

void Idle(Script& s, int frames)
{
    kitdriver::Append(s.input, At(s.x, s.y, 0), frames);
}

void Hold(Script& s, int x, int y, int frames)
{
    s.x = x, s.y = y;
    kitdriver::Append(s.input, At(x, y, 1), frames);
}

void MoveTo(Script& s, int x, int y, int frames)
{
    s.x = x, s.y = y;
    Idle(s, frames);
}

void Click(Script& s, int x, int y)
{
    Hold(s, x, y);
    Idle(s);
}

void PressEnter(Script& s)
{
    FrameInput f = At(s.x, s.y, 0);
    f.keys[DIK_RETURN] = 1;
    s.input.push_back(f);
    Idle(s);
}

void StartMatch(Script& s)
{
    Click(s, StartX, StartY);   // the release frame is the Deal frame
}

void PlayCard(Script& s, int plus)
{
    for (int i = 0; i < plus; ++i) Click(s, PlusX, PlusY);
    Click(s, OkX, OkY);   // press: Bid -> Resolve; release: the Resolve frame
    Idle(s, 2);           // ResultDelay, first BidResult frame
    Click(s, OkX, OkY);   // press on the result; release: Deal or Verdict
}

std::string Probe(int)
{
    const BiddingMatch& m = Yurarin.Match;
    unsigned pc = 0, cc = 0, dc = 0;
    for (int n = 0; n <= CardCount; ++n) {
        pc |= unsigned(m.PlayerCards[n] != 0) << n;
        cc |= unsigned(m.ComputerCards[n] != 0) << n;
        dc |= unsigned(m.DealtCards[n] != 0) << n;
    }
    char text[256];
    snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d %x %x %x %d", Yurarin.State,
             m.PlayerMarbles, m.ComputerMarbles, m.PlayerBid, m.ComputerBid, m.PlayerCardPoints,
             m.ComputerCardPoints, m.ComputerTookLast, m.DealtCount, m.CurrentCard, pc, cc, dc,
             Yurarin.MouseHoldCounts[0]);
    return text;
}

Snapshot Parse(const std::string& probe)
{
    Snapshot s;
    int n = sscanf(probe.c_str(), "%d %d %d %d %d %d %d %d %d %d %x %x %x %d", &s.state,
                   &s.playerMarbles, &s.computerMarbles, &s.playerBid, &s.computerBid,
                   &s.playerPoints, &s.computerPoints, &s.computerTookLast, &s.dealtCount,
                   &s.currentCard, &s.playerCards, &s.computerCards, &s.dealtCards, &s.leftCount);
    EXPECT_EQ(n, 14) << probe;
    return s;
}

std::vector<Snapshot> Snapshots(const kitdriver::RunResult& result)
{
    std::vector<Snapshot> out;
    for (const auto& f : result.presented) out.push_back(Parse(f.probe));
    return out;
}

// ---- stand-in pictures

static std::vector<std::string> PictureNames()
{
    std::vector<std::string> names = {
        "title.png", "start_q.png", "start_e.png", "help_q.png", "help_e.png", "枠.png",
        "button_ok.png", "back.png", "button_ok_2.png"};
    for (int n = 1; n <= 15; ++n) names.push_back("card_" + std::to_string(n) + ".jpg");
    for (int d = 0; d <= 9; ++d) names.push_back("num_" + std::to_string(d) + ".png");
    for (const char* n : {"num_-.png", "num_card.png", "num_point.png", "num_sum.png", "card.bmp",
                          "marble_set.png", "marble_10.bmp", "marble_5.bmp", "marble_1.bmp",
                          "arrow_plus.png", "arrow_minus.png", "player.png", "cpu.png", "shou.png",
                          "equal2.png", "dai.png", "help.png", "help2.png", "help3.png",
                          "mewin.png", "enwin.png"})
        names.push_back(n);
    return names;
}

static const std::map<std::string, uint32_t>& ColourTable()
{
    static const std::map<std::string, uint32_t> table = [] {
        std::map<std::string, uint32_t> t;
        std::vector<std::string> names = PictureNames();
        for (size_t i = 0; i < names.size(); ++i) t[names[i]] = 0x204080u + (uint32_t(i) << 16);
        return t;
    }();
    return table;
}

uint32_t Colour(const std::string& name)
{
    auto it = ColourTable().find(name);
    if (it == ColourTable().end()) ADD_FAILURE() << "no stand-in picture " << name;
    return it == ColourTable().end() ? 0 : it->second;
}

// A 24-bit BMP (no alpha) of one colour; with `blackTail` its last column is black.
static void WriteBmp(const std::string& path, int width, int height, uint32_t rgb, bool blackTail)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(rowBytes * height);
    std::vector<unsigned char> file(54 + dataSize, 0);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = (v >> (8 * i)) & 0xFF;
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1, file[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &file[54 + y * rowBytes + x * 3];
            const uint32_t c = blackTail && x == width - 1 ? 0 : rgb;
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(file.data()), file.size());
}

Fixture MakeFixture(bool blackTail)
{
    Fixture f{EmptyDir()};
    mkdir((f.dir + "/img").c_str(), 0755);
    for (const auto& [name, colour] : ColourTable()) {
        const bool card = name.rfind("card_", 0) == 0;
        // Names are held as code page 932 here; the file system takes UTF-8.
        const std::string file = name == "枠.png" ? std::string(u8"枠.png") : name;
        WriteBmp(f.dir + "/img/" + file, (card ? 30 : 1) + (blackTail ? 1 : 0), 1, colour, blackTail);
    }
    return f;
}

std::vector<std::string> Drawn(const kitdriver::PresentedFrame& frame)
{
    std::map<uint32_t, std::string> byColour;
    for (const auto& [name, colour] : ColourTable()) byColour[colour] = name;
    std::vector<std::string> out;
    if (frame.pixels.empty()) {
        ADD_FAILURE() << "frame " << frame.frame << " was not captured";
        return out;
    }
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t c = frame.At(x, y) & 0xFFFFFF;
            auto it = byColour.find(c);
            if (it == byColour.end()) continue;
            if (x > 0 && (frame.At(x - 1, y) & 0xFFFFFF) == c) continue;   // one item per run
            out.push_back(it->second + "@" + std::to_string(x) + "," + std::to_string(y));
        }
    return out;
}

bool Has(const std::vector<std::string>& drawn, const std::string& item)
{
    return std::find(drawn.begin(), drawn.end(), item) != drawn.end();
}

int CountOf(const std::vector<std::string>& drawn, const std::string& name)
{
    return int(std::count_if(drawn.begin(), drawn.end(), [&](const std::string& d) {
        return d.compare(0, name.size() + 1, name + "@") == 0;
    }));
}

std::string RealPictures()
{
    return GAMES_DIR "/Yurarin";
}

std::string EmptyDir()
{
    std::string pattern = ::testing::TempDir() + "yurarin_XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

}  // namespace yt
