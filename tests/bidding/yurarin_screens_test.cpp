// The board, the marble rows and the result and verdict screens, drawn with
// stand-in pictures of one pixel each so every drawn picture shows as one
// named item at its top-left corner.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "yurarin_test_util.h"

namespace {

using kitdriver::RunResult;

using support::Join;

// What a frame reports back (its probe): `draw` may leave a text here.
std::string g_report;

// Runs `frames` frames in `dir`, after the game's own start-up: each one
// fills the screen white and calls `draw`.
RunResult RunDrawing(const std::string& dir, int frames, const std::function<void(int)>& draw)
{
    support::FrameLoop loop;
    loop.start = [] {
        Yurarin = BiddingGlobals{};
        return InitBiddingGame() == 0;
    };
    loop.frame = [&draw](int frame) {
        DrawRectangle(0, 0, 640, 480, ComposeColor(255, 255, 255), 1);
        g_report.clear();
        draw(frame);
        return g_report;
    };
    kitdriver::RunOptions options;
    options.input.resize(size_t(frames));
    options.workDir = dir;
    return support::RunFrames(loop, options);
}

// Runs `frames` frames of `draw` with the stand-in pictures; returns what
// each drew, and in `reports` what each reported.
std::vector<std::vector<std::string>> DrawFrames(int frames, const std::function<void(int)>& draw,
                                                 std::vector<std::string>* reports = nullptr)
{
    RunResult r = RunDrawing(yt::StandIns(), frames, draw);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::vector<std::string>> out;
    for (const auto& f : r.presented) out.push_back(yt::Drawn(f));
    if (reports) {
        reports->clear();
        for (const auto& f : r.presented) reports->push_back(f.probe);
        reports->resize(size_t(frames));
    }
    EXPECT_EQ(int(out.size()), frames);
    out.resize(size_t(frames));
    return out;
}

// ---------------------------------------------------------------- marble rows

struct RowCase {
    int n;
    std::vector<std::string> items;   // as drawn from x 100
};

TEST(YurarinMarbleRows, WorkedRows)
{
    const std::string ten = "marble_10.bmp@", five = "marble_5.bmp@", one = "marble_1.bmp@";
    const std::vector<RowCase> cases = {
        {0, {}},
        {-3, {}},
        {9, {five + "100,220", one + "130,220", one + "150,220", one + "170,220", one + "190,220"}},
        {14, {ten + "100,220", one + "140,220", one + "160,220", one + "180,220", one + "200,220"}},
        {18, {ten + "100,220", five + "140,220", one + "170,220", one + "190,220", one + "210,220"}},
        {19, {ten + "100,220", five + "140,220", one + "170,220", one + "190,220", one + "210,220",
              one + "100,260"}},
        {23, {ten + "100,220", ten + "140,220", one + "180,220", one + "200,220", one + "100,260"}},
        {30, {ten + "100,220", ten + "140,220", ten + "180,220"}},
        {31, {ten + "100,220", ten + "140,220", ten + "180,220", one + "100,260"}},
        {33, {ten + "100,220", ten + "140,220", ten + "180,220", one + "100,260", one + "120,260",
              one + "140,260"}},
        {39, {ten + "100,220", ten + "140,220", ten + "180,220", five + "100,260", one + "130,260",
              one + "150,260", one + "170,260", one + "190,260"}},
        {40, {ten + "100,220", ten + "140,220", ten + "180,220", ten + "100,260"}},
    };
    std::vector<std::string> results;
    auto drawn = DrawFrames(
        int(cases.size()),
        [&](int f) { g_report = std::to_string(DrawMarbleRows(cases[size_t(f)].n, 100)); }, &results);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Join(drawn[i]), Join(cases[i].items)) << "n = " << cases[i].n;
        EXPECT_EQ(results[i], "0") << "n = " << cases[i].n;
    }
}

// ---------------------------------------------------------------- board

BiddingMatch StartOfMatch()
{
    return BiddingMatch{};
}

TEST(YurarinBoard, StartOfMatch)
{
    auto drawn = DrawFrames(1, [](int) {
        Yurarin.Match = StartOfMatch();
        DrawBiddingBoard();
    })[0];
    const std::string all = Join(drawn);
    // 15 backs rising from (10, 175) to (24, 147)
    EXPECT_EQ(yt::CountOf(drawn, "card.bmp"), 15) << all;
    EXPECT_TRUE(yt::Has(drawn, "card.bmp@10,175"));
    EXPECT_TRUE(yt::Has(drawn, "card.bmp@24,147"));
    // pools of 20: two 10-marbles each, nothing else
    for (const char* at : {"200,2", "240,2", "200,420", "240,420"})
        EXPECT_TRUE(yt::Has(drawn, std::string("marble_10.bmp@") + at)) << at;
    EXPECT_EQ(yt::CountOf(drawn, "marble_10.bmp"), 4);
    EXPECT_EQ(yt::CountOf(drawn, "marble_5.bmp") + yt::CountOf(drawn, "marble_1.bmp"), 0);
    // 00 card points, 20 marbles, total 20 on both sides; no minus sign, no cards
    for (int y : {10, 340}) {
        EXPECT_TRUE(yt::Has(drawn, "num_0.png@135," + std::to_string(y)));
        EXPECT_TRUE(yt::Has(drawn, "num_0.png@160," + std::to_string(y)));
        EXPECT_TRUE(yt::Has(drawn, "num_card.png@10," + std::to_string(y)));
    }
    for (int y : {50, 110, 380, 440}) {
        EXPECT_TRUE(yt::Has(drawn, "num_2.png@135," + std::to_string(y))) << y;
        EXPECT_TRUE(yt::Has(drawn, "num_0.png@160," + std::to_string(y))) << y;
    }
    EXPECT_TRUE(yt::Has(drawn, "num_point.png@10,50"));
    EXPECT_TRUE(yt::Has(drawn, "num_sum.png@10,440"));
    EXPECT_EQ(yt::CountOf(drawn, "num_-.png"), 0);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(yt::CountOf(drawn, "card_" + std::to_string(n) + ".jpg"), 0);
    // the frame over both bands (the background lies under the upper one)
    EXPECT_TRUE(yt::Has(drawn, "枠.png@0,0"));
    EXPECT_TRUE(yt::Has(drawn, "枠.png@0,330"));
}

struct NumberCase {
    int value;
    std::vector<std::string> row;   // at y 340, the player's card points
};

TEST(YurarinBoard, NumberRule)
{
    const std::vector<NumberCase> cases = {
        {0, {"num_card.png@10,340", "num_0.png@135,340", "num_0.png@160,340"}},
        {7, {"num_card.png@10,340", "num_0.png@135,340", "num_7.png@160,340"}},
        {64, {"num_card.png@10,340", "num_6.png@135,340", "num_4.png@160,340"}},
        {-2, {"num_card.png@10,340", "num_-.png@110,340", "num_0.png@135,340", "num_2.png@160,340"}},
        {123, {"num_card.png@10,340", "num_2.png@135,340", "num_3.png@160,340"}},
        {-105, {"num_card.png@10,340", "num_-.png@110,340", "num_0.png@135,340", "num_5.png@160,340"}},
    };
    auto drawn = DrawFrames(int(cases.size()), [&](int f) {
        Yurarin.Match = StartOfMatch();
        Yurarin.Match.PlayerCardPoints = cases[size_t(f)].value;
        DrawBiddingBoard();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> row;
        for (const auto& item : drawn[i])
            if (item.size() > 4 && item.compare(item.size() - 4, 4, ",340") == 0) row.push_back(item);
        EXPECT_EQ(Join(row), Join(cases[i].row)) << "value " << cases[i].value;
    }
}

TEST(YurarinBoard, TotalsAreMarblesLessCardPoints)
{
    auto drawn = DrawFrames(1, [](int) {
        Yurarin.Match = StartOfMatch();
        Yurarin.Match.PlayerMarbles = 3;
        Yurarin.Match.PlayerCardPoints = 5;
        Yurarin.Match.ComputerMarbles = 37;
        Yurarin.Match.ComputerCardPoints = 12;
        DrawBiddingBoard();
    })[0];
    for (const char* item : {"num_-.png@110,440", "num_0.png@135,440", "num_2.png@160,440",
                             "num_2.png@135,110", "num_5.png@160,110"})
        EXPECT_TRUE(yt::Has(drawn, item)) << item << " in " << Join(drawn);
    EXPECT_EQ(yt::CountOf(drawn, "num_-.png"), 1);
}

struct PoolCase {
    int marbles;
    std::vector<std::string> pool;   // the player's pool at y 420
};

TEST(YurarinBoard, PoolPictures)
{
    const std::vector<PoolCase> cases = {
        {0, {}},
        {4, {"marble_1.bmp@390,420", "marble_1.bmp@410,420", "marble_1.bmp@430,420",
             "marble_1.bmp@450,420"}},
        {5, {"marble_5.bmp@360,420"}},
        {29, {"marble_10.bmp@200,420", "marble_10.bmp@240,420", "marble_5.bmp@360,420",
              "marble_1.bmp@390,420", "marble_1.bmp@410,420", "marble_1.bmp@430,420",
              "marble_1.bmp@450,420"}},
        {40, {"marble_10.bmp@200,420", "marble_10.bmp@240,420", "marble_10.bmp@280,420",
              "marble_10.bmp@320,420"}},
    };
    auto drawn = DrawFrames(int(cases.size()), [&](int f) {
        Yurarin.Match = StartOfMatch();
        Yurarin.Match.PlayerMarbles = cases[size_t(f)].marbles;
        Yurarin.Match.ComputerMarbles = 40 - cases[size_t(f)].marbles;
        DrawBiddingBoard();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::string> pool;
        for (const auto& item : drawn[i])
            if (item.rfind("marble_", 0) == 0 && item.compare(item.size() - 4, 4, ",420") == 0)
                pool.push_back(item);
        EXPECT_EQ(Join(pool), Join(cases[i].pool)) << cases[i].marbles << " marbles";
    }
}

TEST(YurarinBoard, DeckPile)
{
    const int dealt[3] = {13, 14, 15};
    auto drawn = DrawFrames(3, [&](int f) {
        Yurarin.Match = StartOfMatch();
        Yurarin.Match.DealtCount = dealt[f];
        DrawBiddingBoard();
    });
    EXPECT_TRUE(yt::Has(drawn[0], "card.bmp@10,175"));
    EXPECT_TRUE(yt::Has(drawn[0], "card.bmp@11,173"));
    EXPECT_EQ(yt::CountOf(drawn[0], "card.bmp"), 2);
    EXPECT_EQ(yt::CountOf(drawn[1], "card.bmp"), 1);
    EXPECT_TRUE(yt::Has(drawn[1], "card.bmp@10,175"));
    EXPECT_EQ(yt::CountOf(drawn[2], "card.bmp"), 0);
}

TEST(YurarinBoard, CardRowsShowEachSidesOwnCardsInOrder)
{
    // Stand-in faces are 30 pixels wide, so neighbours overlap by 10: an item
    // is the left end of the part of a card that shows.
    auto drawn = DrawFrames(1, [](int) {
        Yurarin.Match = StartOfMatch();
        BiddingMatch& m = Yurarin.Match;
        for (int c : {1, 14, 15}) m.PlayerCards[c] = 1;
        for (int c : {2, 3, 9}) m.ComputerCards[c] = 1;
        DrawBiddingBoard();
    })[0];
    std::vector<std::string> player, computer;
    for (const auto& item : drawn) {
        if (item.rfind("card_", 0) != 0) continue;
        if (item.compare(item.size() - 4, 4, ",248") == 0) player.push_back(item);
        if (item.compare(item.size() - 3, 3, ",72") == 0) computer.push_back(item);
    }
    // Player: lower cards over higher ones (14 whole, 15 from 497).
    EXPECT_EQ(Join(player), "card_1.jpg@207,248 card_14.jpg@467,248 card_15.jpg@497,248 ");
    // Computer: higher cards over lower ones (2 up to 3's left edge, 3 whole).
    EXPECT_EQ(Join(computer), "card_2.jpg@227,72 card_3.jpg@247,72 card_9.jpg@367,72 ");
}

// ---------------------------------------------------------------- bid screen

TEST(YurarinBidScreen, PanelArrowsOkBidAndCard)
{
    auto drawn = DrawFrames(2, [](int f) {
        if (f == 0) {
            Yurarin.Match = StartOfMatch();
            Yurarin.Match.PlayerBid = 16;
            Yurarin.Match.PlayerMarbles = 4;
            Yurarin.Match.CurrentCard = 9;
        }
        Yurarin.MouseX = f == 0 ? 0 : yt::OkX;   // frame 1: on OK, no click
        Yurarin.MouseY = f == 0 ? 0 : yt::OkY;
        RunBidScreen();
    });
    EXPECT_EQ(Join(drawn[0]),
              "marble_set.png@250,160 card_9.jpg@130,175 arrow_plus.png@255,220 "
              "marble_10.bmp@310,220 marble_5.bmp@350,220 marble_1.bmp@380,220 "
              "arrow_minus.png@255,280 button_ok.png@330,300 ");
    EXPECT_EQ(Join(drawn[1]),
              "marble_set.png@250,160 card_9.jpg@130,175 arrow_plus.png@255,220 "
              "marble_10.bmp@310,220 marble_5.bmp@350,220 marble_1.bmp@380,220 "
              "arrow_minus.png@255,280 button_ok_2.png@330,300 ");
}

// ---------------------------------------------------------------- result and verdict

struct CompareCase {
    int computerBid, playerBid;
    std::string picture;
};

TEST(YurarinBidResult, ComparisonPictureAndBothBids)
{
    const std::vector<CompareCase> cases = {
        {0, 0, "equal2.png@325,210"}, {6, 6, "equal2.png@325,210"},
        {0, 3, "shou.png@328,210"}, {7, 3, "dai.png@322,210"}, {40, 0, "dai.png@322,210"},
    };
    auto drawn = DrawFrames(int(cases.size()), [&](int f) {
        Yurarin.Match = StartOfMatch();
        Yurarin.Match.ComputerBid = cases[size_t(f)].computerBid;
        Yurarin.Match.PlayerBid = cases[size_t(f)].playerBid;
        Yurarin.Match.DealtCount = 3;
        ShowBidResult();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& d = drawn[i];
        const std::string all = Join(d);
        EXPECT_TRUE(yt::Has(d, cases[i].picture)) << all;
        EXPECT_EQ(yt::CountOf(d, "equal2.png") + yt::CountOf(d, "shou.png") + yt::CountOf(d, "dai.png"), 1)
            << all;
        EXPECT_TRUE(yt::Has(d, "cpu.png@125,160")) << all;
        EXPECT_TRUE(yt::Has(d, "player.png@375,160")) << all;
        EXPECT_TRUE(yt::Has(d, "button_ok.png@315,300")) << all;   // the cursor is away
        EXPECT_EQ(yt::CountOf(d, "button_ok_2.png"), 0) << all;
    }
    // 0 against 0 draws no marble; 6 against 6 draws a 5 and a 1 for each side.
    EXPECT_EQ(yt::CountOf(drawn[0], "marble_5.bmp") + yt::CountOf(drawn[0], "marble_1.bmp"), 0);
    EXPECT_TRUE(yt::Has(drawn[1], "marble_5.bmp@170,220"));
    EXPECT_TRUE(yt::Has(drawn[1], "marble_1.bmp@200,220"));
    EXPECT_TRUE(yt::Has(drawn[1], "marble_5.bmp@440,220"));
    EXPECT_TRUE(yt::Has(drawn[1], "marble_1.bmp@470,220"));
    // A computer bid of 40 puts its fourth 10 at (170, 260).
    EXPECT_TRUE(yt::Has(drawn[4], "marble_10.bmp@170,260"));
    EXPECT_EQ(yt::CountOf(drawn[4], "marble_10.bmp"), 4);
}

struct VerdictCase {
    int playerMarbles, playerPoints;   // the computer has the rest of 40 and 30 points
    const char* picture;               // null: nothing over the board
};

TEST(YurarinVerdict, PictureByTotals)
{
    const std::vector<VerdictCase> cases = {
        {25, 10, "mewin.png@0,0"},   // 15 against 15 - 30 = -15
        {5, 40, "enwin.png@0,0"},    // -35 against 35 - 30 = 5
        {15, 20, nullptr},           // -5 against 25 - 30 = -5
    };
    auto drawn = DrawFrames(int(cases.size()), [&](int f) {
        BiddingMatch& m = Yurarin.Match;
        m = StartOfMatch();
        m.PlayerMarbles = cases[size_t(f)].playerMarbles;
        m.PlayerCardPoints = cases[size_t(f)].playerPoints;
        m.ComputerMarbles = 40 - m.PlayerMarbles;
        m.ComputerCardPoints = 30;
        ShowVerdict();
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string expected = cases[i].picture ? std::string(cases[i].picture) + " " : "";
        EXPECT_EQ(Join(drawn[i]), expected) << "case " << i;
    }
}

// ---------------------------------------------------------------- transparency

// The pictures drawn without transparency; every other one is drawn with it.
bool DrawnOpaque(const std::string& name)
{
    static const std::set<std::string> opaque = {
        "back.png", "枠.png", "card.bmp", "marble_set.png", "cpu.png", "player.png",
        "mewin.png", "enwin.png", "help.png", "help2.png", "help3.png"};
    return opaque.count(name) > 0 || name.rfind("card_", 0) == 0;
}

TEST(YurarinDrawing, EachPictureIsDrawnWithItsTransparencyFlag)
{
    // Every stand-in ends in a black column: it shows right of the picture's
    // colour after an opaque draw and is left out of a transparent one.
    auto cursor = [](int x, int y) { Yurarin.MouseX = x, Yurarin.MouseY = y; };
    BiddingMatch& m = Yurarin.Match;
    const std::vector<std::function<void()>> screens = {
        [&] { cursor(0, 0); RunBiddingTitle(); },
        [&] { cursor(yt::StartX, yt::StartY); RunBiddingTitle(); },
        [&] { cursor(yt::HelpX, yt::HelpY); RunBiddingTitle(); },
        [&] {
            // every card face (no two neighbours in a row), every digit, the
            // minus sign, all three marble pictures, two card backs
            m = BiddingMatch{};
            for (int c = 1; c <= CardCount; ++c) (c % 2 ? m.PlayerCards : m.ComputerCards)[c] = 1;
            m.PlayerMarbles = 29, m.ComputerMarbles = 7;
            m.PlayerCardPoints = 13, m.ComputerCardPoints = 45;
            m.DealtCount = 13;
            DrawBiddingBoard();
        },
        [&] {
            m = BiddingMatch{};
            m.PlayerBid = 16, m.CurrentCard = 4;
            cursor(0, 0);
            RunBidScreen();
        },
        [&] { cursor(yt::OkX, yt::OkY); RunBidScreen(); },
        [&] { m.ComputerBid = 3, m.PlayerBid = 5; cursor(0, 0); ShowBidResult(); },
        [&] { m.ComputerBid = 2, m.PlayerBid = 2; ShowBidResult(); },
        [&] { m.ComputerBid = 7, m.PlayerBid = 3; cursor(yt::OkX, yt::OkY); ShowBidResult(); },
        [&] { m = BiddingMatch{}; m.PlayerMarbles = 30, m.ComputerMarbles = 10; ShowVerdict(); },
        [&] { m.PlayerMarbles = 10, m.ComputerMarbles = 30; ShowVerdict(); },
        [&] { RunHelpPage(0); },
        [&] { RunHelpPage(1); },
        [&] { RunHelpPage(2); },
        [&] { DrawFormattedText(112, 32, 0, "START"); },   // the text alone, for comparing
    };
    RunResult r = RunDrawing(yt::StandIns(true), int(screens.size()), [&](int f) { screens[size_t(f)](); });
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.presented.size(), screens.size());

    std::set<std::string> seen;
    for (const auto& frame : r.presented) {
        for (const std::string& item : yt::Drawn(frame)) {
            const size_t at = item.find('@'), comma = item.find(',', at);
            const std::string name = item.substr(0, at);
            int x = std::stoi(item.substr(at + 1, comma - at - 1));
            const int y = std::stoi(item.substr(comma + 1));
            const uint32_t colour = frame.At(x, y) & 0xFFFFFF;
            while (x < frame.width && (frame.At(x, y) & 0xFFFFFF) == colour) ++x;
            ASSERT_LT(x, frame.width) << item;
            const bool blackShows = (frame.At(x, y) & 0xFFFFFF) == 0;
            EXPECT_EQ(blackShows, DrawnOpaque(name)) << item << " in frame " << frame.frame;
            seen.insert(name);
        }
    }
    // The background lies wholly under the frame picture; every other picture showed.
    EXPECT_EQ(seen.size(), 54u);
    EXPECT_EQ(seen.count("back.png"), 0u);

    // "START" in black at (112, 32) on the result screen: its black pixels
    // in the top band are exactly those of the text drawn alone there.
    auto blackTop = [](const kitdriver::PresentedFrame& frame) {
        std::vector<int> at;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < frame.width; ++x)
                if ((frame.At(x, y) & 0xFFFFFF) == 0) at.push_back(y * frame.width + x);
        return at;
    };
    const std::vector<int> text = blackTop(r.presented.back());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(blackTop(r.presented[6]), text);
}

}  // namespace
