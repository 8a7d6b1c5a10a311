#include "yurarin_test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "test_pictures.h"

namespace yt {

void StartMatch(Script& s)
{
    s.Click(StartX, StartY);   // the release frame is the Deal frame
}

// Starts on a Bid frame; each plus click takes its own frame before OK, and a plus of zero or less
// clicks OK at once.
void PlayCard(Script& s, int plus)
{
    for (int i = 0; i < plus; ++i) s.Click(PlusX, PlusY);
    s.Click(OkX, OkY);   // press: Bid -> Resolve; release: the Resolve frame
    s.Idle(2);           // ResultDelay, first BidResult frame
    s.Click(OkX, OkY);   // press on the result; release: Deal or Verdict
}

// Copies the record's fields into a Snapshot and turns the three card arrays into bit masks, one
// bit per card whose entry is nonzero.
Snapshot StateOf(const kitdriver::PresentedFrame& frame)
{
    const BiddingGlobals game = support::RecordOf<BiddingGlobals>(frame);
    const BiddingMatch& m = game.Match;
    Snapshot s;
    s.state = game.State;
    s.playerMarbles = m.PlayerMarbles, s.computerMarbles = m.ComputerMarbles;
    s.playerBid = m.PlayerBid, s.computerBid = m.ComputerBid;
    s.playerPoints = m.PlayerCardPoints, s.computerPoints = m.ComputerCardPoints;
    s.computerTookLast = m.ComputerTookLast;
    s.dealtCount = m.DealtCount, s.currentCard = m.CurrentCard;
    // n runs from 0 through CardCount inclusive, so each mask has CardCount + 1 bits; card 3 held
    // by the player sets bit 3, giving playerCards 0x8.
    for (int n = 0; n <= CardCount; ++n) {
        s.playerCards |= unsigned(m.PlayerCards[n] != 0) << n;
        s.computerCards |= unsigned(m.ComputerCards[n] != 0) << n;
        s.dealtCards |= unsigned(m.DealtCards[n] != 0) << n;
    }
    s.leftCount = game.MouseHoldCounts[0];
    return s;
}

// One Snapshot per presented frame, in the same order, so index i describes result.presented[i].
std::vector<Snapshot> Snapshots(const kitdriver::RunResult& result)
{
    std::vector<Snapshot> out;
    for (const auto& f : result.presented) out.push_back(StateOf(f));
    return out;
}

kitdriver::RunOptions Options(const std::string& dir)
{
    kitdriver::RunOptions options;
    options.workDir = dir;
    options.probe = support::RecordProbe(Yurarin);
    return options;
}

// ---- stand-in pictures

const std::vector<std::string>& PictureNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"title.png", "start_q.png", "start_e.png", "help_q.png",
                                      "help_e.png", "枠.png", "button_ok.png", "back.png",
                                      "button_ok_2.png"};
        for (int c = 1; c <= 15; ++c) n.push_back("card_" + std::to_string(c) + ".jpg");
        for (int d = 0; d <= 9; ++d) n.push_back("num_" + std::to_string(d) + ".png");
        for (const char* name :
             {"num_-.png", "num_card.png", "num_point.png", "num_sum.png", "card.bmp", "marble_set.png",
              "marble_10.bmp", "marble_5.bmp", "marble_1.bmp", "arrow_plus.png", "arrow_minus.png",
              "player.png", "cpu.png", "shou.png", "equal2.png", "dai.png", "help.png", "help2.png",
              "help3.png", "mewin.png", "enwin.png"})
            n.push_back(name);
        return n;
    }();
    return names;
}

static const std::map<std::string, uint32_t>& ColourTable()
{
    static const std::map<std::string, uint32_t> table = [] {
        std::map<std::string, uint32_t> t;
        const std::vector<std::string>& names = PictureNames();
        // The index goes into the red byte: name 0 gets 0x204080, name 1 gets 0x214080. With 55
        // names the last is 0x564080, so every colour is distinct, stays within 24 bits and is
        // neither black nor white.
        for (size_t i = 0; i < names.size(); ++i) t[names[i]] = 0x204080u + (uint32_t(i) << 16);
        return t;
    }();
    return table;
}

uint32_t Colour(const std::string& name)
{
    auto it = ColourTable().find(name);
    // An unknown name records a test failure but does not stop the test, and it yields 0, which no
    // table entry has.
    if (it == ColourTable().end()) ADD_FAILURE() << "no stand-in picture " << name;
    return it == ColourTable().end() ? 0 : it->second;
}

static support::TempDir MakeStandIns(bool blackTail)
{
    support::TempDir dir("yurarin");
    mkdir((dir / "img").c_str(), 0755);
    for (const auto& [name, colour] : ColourTable()) {
        // A prefix test: "card_3.jpg" is 30 wide, while "card.bmp" lacks the underscore and stays
        // 1 wide.
        const bool card = name.rfind("card_", 0) == 0;
        const int width = (card ? 30 : 1) + (blackTail ? 1 : 0);
        // Names are held as code page 932 here; the file system takes UTF-8.
        const std::string file = name == "枠.png" ? std::string(u8"枠.png") : name;
        const uint32_t rgb = colour;
        // Each picture is one row; only a tailed picture's last column is black, for example
        // column 30 of a 31-wide card.
        EXPECT_TRUE(support::SaveBmp(dir / ("img/" + file), width, 1, [=](int x, int) {
            return blackTail && x == width - 1 ? 0u : rgb;
        }));
    }
    return dir;
}

const std::string& StandIns(bool blackTail)
{
    // Both folders are built on the first call, whichever one was asked for, and live until the
    // program ends.
    static const support::TempDir plain = MakeStandIns(false);
    static const support::TempDir tailed = MakeStandIns(true);
    return blackTail ? tailed.path() : plain.path();
}

std::vector<std::string> Drawn(const kitdriver::PresentedFrame& frame)
{
    // The inverse of ColourTable, rebuilt on each call; colours are distinct, so no name is lost.
    std::map<uint32_t, std::string> byColour;
    for (const auto& [name, colour] : ColourTable()) byColour[colour] = name;
    std::vector<std::string> out;
    if (frame.pixels.empty()) {
        ADD_FAILURE() << "frame " << frame.frame << " was not captured";
        return out;
    }
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The top byte is masked off so only RGB is compared; white, black and any colour not
            // in the table are skipped.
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
        // Matches the name followed by '@', so "card_1.jpg" does not count "card_10.jpg@…"
        // entries.
        return d.compare(0, name.size() + 1, name + "@") == 0;
    }));
}

const std::string& RealPictures()
{
    // Copied once per program, on the first call.
    static const support::TempDir copy = support::GameFolderCopy("Yurarin");
    return copy.path();
}

const std::string& EmptyDir()
{
    static const support::TempDir empty("yurarin");
    return empty.path();
}

}  // namespace yt
