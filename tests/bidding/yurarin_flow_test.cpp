// Yurarin through its real WinMain: start-up, the title and help pages, whole
// matches, the deal orders and the timing of the one-frame states.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "yurarin_test_util.h"

namespace {

using kitdriver::FrameInput;
using kitdriver::RunOptions;
using kitdriver::RunResult;
using yt::Script;
using yt::Snapshot;

// Runs the real WinMain in `dir`. It keeps the yt::Options defaults but takes its input and frame
// capture from the caller.
RunResult RunGame(const Script& script, const std::string& dir,
                  std::function<bool(int)> capture = [](int) { return false; })
{
    RunOptions options = yt::Options(dir);
    options.input = script.frames;
    options.capture = std::move(capture);
    RunResult result = kitdriver::Run(WinMain, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    // The game must present exactly one frame per script frame. This lets snapshot indices line up
    // with `Script::Next()` positions.
    EXPECT_EQ(int(result.presented.size()), script.Next());
    return result;
}

// Player bids for the fifteen cards of a match: a spread of small and large
// bids, ties with the computer's 0s included.
const int MatchBids[15] = {0, 3, 7, 0, 1, 12, 0, 2, 5, 0, 4, 9, 1, 0, 6};

TEST(YurarinMatch, WholeMatchToVerdictAndBackToTitle)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);
    for (int bid : MatchBids) yt::PlayCard(s, bid);
    // The index of the last frame of the fifteenth card, where the state has already reached
    // Verdict.
    const int verdictFrame = s.Next() - 1;
    s.Idle(3);
    s.Tap(DIK_RETURN);   // Verdict -> Reset; the release frame is the Reset frame
    s.Idle(2);

    RunResult r = RunGame(s, yt::RealPictures(), [](int) { return true; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    const int n = int(snaps.size());

    EXPECT_EQ(snaps[verdictFrame].state, BiddingState::Verdict);
    EXPECT_EQ(snaps[verdictFrame].dealtCount, 15);
    // 0xFFFE sets bits 1..15: cards are numbered 1..15, so bit 0 is never used.
    EXPECT_EQ(snaps[verdictFrame].dealtCards, 0xFFFEu);
    // Together with the next check, this means every dealt card went to exactly one side.
    EXPECT_EQ(snaps[verdictFrame].playerCards | snaps[verdictFrame].computerCards, 0xFFFEu);
    EXPECT_EQ(snaps[verdictFrame].playerCards & snaps[verdictFrame].computerCards, 0u);
    EXPECT_EQ(snaps[n - 5].state, BiddingState::Verdict);   // still there until Enter
    EXPECT_EQ(snaps[n - 4].state, BiddingState::Reset);     // Enter
    EXPECT_EQ(snaps[n - 3].state, BiddingState::Title);     // the Reset frame
    EXPECT_EQ(snaps[n - 3].dealtCount, 0);
    // The last frame of the trailing Idle(2), after Reset has sent the game back to the title.
    const Snapshot& fresh = snaps[n - 1];
    EXPECT_EQ(fresh.playerMarbles, 20);
    EXPECT_EQ(fresh.computerMarbles, 20);
    EXPECT_EQ(fresh.dealtCount, 0);
    EXPECT_EQ(fresh.currentCard, 0);
    EXPECT_EQ(fresh.dealtCards | fresh.playerCards | fresh.computerCards, 0u);
    EXPECT_EQ(fresh.playerPoints + fresh.computerPoints + fresh.computerTookLast, 0);
    EXPECT_EQ(fresh.playerBid + fresh.computerBid, 0);

    // Frames for looking at: the title, a bid, a result, the verdict.
    kitdriver::SaveFrame(r.presented[0], "title");
    for (int f = 0; f < n; ++f) {
        // The ninth card (dealtCount 9) is the one MatchBids bids 5 on, so this picks a bid screen
        // with a non-zero bid on show.
        if (snaps[f].state == BiddingState::Bid && snaps[f].dealtCount == 9 && snaps[f].playerBid == 5)
            kitdriver::SaveFrame(r.presented[f], "bid");
        if (snaps[f].state == BiddingState::BidResult && snaps[f].dealtCount == 12)
            kitdriver::SaveFrame(r.presented[f], "result");
    }
    // One frame past the verdict frame. It is still Verdict, because Idle(3) follows.
    kitdriver::SaveFrame(r.presented[verdictFrame + 1], "verdict");
}

TEST(YurarinStartUp, LoadsEveryPictureOnceInItsOrderInAWindowOfTheDefaultScreen)
{
    Script s;
    s.Idle();
    RunResult r = RunGame(s, yt::RealPictures());
    // The log spells the one name that is not ASCII in UTF-8.
    std::vector<std::string> expected = yt::PictureNames();
    std::replace(expected.begin(), expected.end(), std::string("枠.png"), std::string(u8"枠.png"));
    // The kit logs each picture it loads, by the path the game asked for.
    std::vector<std::string> loaded;
    std::istringstream log(r.log);
    // `rfind(prefix, 0) == 0` is a starts-with test, so only the kit's load lines are kept.
    for (std::string line; std::getline(log, line);) {
        const std::string prefix = "Loaded img/";
        if (line.rfind(prefix, 0) != 0) continue;
        // Takes the text between the prefix and the last " as ". For example, "Loaded
        // img/title.png as 3" gives "title.png".
        loaded.push_back(line.substr(prefix.size(), line.rfind(" as ") - prefix.size()));
    }
    EXPECT_EQ(loaded, expected);
    // Checks the log reports the kit's default screen mode, since the game never sets one.
    EXPECT_NE(r.log.find("640 x 480, 16-bit colour, windowed"), std::string::npos) << r.log;
}

// ---------------------------------------------------------------- stand-in pictures

RunResult RunFixture(const Script& script, std::function<bool(int)> capture = [](int) { return true; })
{
    return RunGame(script, yt::StandIns(), std::move(capture));
}

TEST(YurarinTitle, FirstFrameShowsTheTitleWithoutTheBoard)
{
    Script s;
    s.Idle(2);
    RunResult r = RunFixture(s);
    // Drawn lists each draw call as "name@x,y". Join puts a space after each entry, so the string
    // ends with a space.
    EXPECT_EQ(support::Join(yt::Drawn(r.presented[0])), "title.png@0,0 start_q.png@220,250 help_q.png@220,300 ");
    EXPECT_EQ(r.presented[0].At(320, 200), yt::White);
    // Nothing on the title frame calls rand. The deal test relies on rand being used only in
    // deals.
    EXPECT_EQ(r.presented[0].randCalls, 0);
}

TEST(YurarinTitle, ButtonBoxesAreStrictOnAllFourSides)
{
    struct Case {
        int x, y;
        const char* lit;   // picture drawn while the cursor is inside
        int leadsTo;       // state after a click there, inside
        bool inside;
    };
    // The Start box is open on all sides: x 221..419 and y 251..289 count, while the edges 220,
    // 420, 250 and 290 do not. The Help box is the same 50 pixels lower, y 301..339.
    const Case cases[] = {
        {220, 260, "start_e.png@220,250", BiddingState::Deal, false},
        {420, 260, "start_e.png@220,250", BiddingState::Deal, false},
        {300, 250, "start_e.png@220,250", BiddingState::Deal, false},
        {300, 290, "start_e.png@220,250", BiddingState::Deal, false},
        {221, 251, "start_e.png@220,250", BiddingState::Deal, true},
        {419, 289, "start_e.png@220,250", BiddingState::Deal, true},
        {220, 320, "help_e.png@220,300", BiddingState::Help1, false},
        {420, 320, "help_e.png@220,300", BiddingState::Help1, false},
        {300, 300, "help_e.png@220,300", BiddingState::Help1, false},
        {300, 340, "help_e.png@220,300", BiddingState::Help1, false},
        {221, 301, "help_e.png@220,300", BiddingState::Help1, true},
        {419, 339, "help_e.png@220,300", BiddingState::Help1, true},
    };
    for (const Case& c : cases) {
        Script s;
        s.MoveTo(c.x, c.y);      // frame 0: hover
        s.MouseDown(c.x, c.y);   // frame 1: press
        s.Idle();
        RunResult r = RunFixture(s, [](int f) { return f == 0; });
        const std::string at = "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        // The hover art must be drawn exactly when the cursor is strictly inside.
        EXPECT_EQ(yt::Has(yt::Drawn(r.presented[0]), c.lit), c.inside) << at;
        // A press inside moves the game on by the next frame. A press outside leaves it on the
        // title.
        EXPECT_EQ(yt::StateOf(r.presented[1]).state, c.inside ? c.leadsTo : BiddingState::Title) << at;
    }
}

TEST(YurarinTitle, OnlyANewPressOnAButtonCounts)
{
    Script s;
    s.MouseDown(100, 100);                    // pressed outside...
    s.MouseDown(yt::StartX, yt::StartY, 3);   // ...and dragged onto Start
    s.MoveTo(yt::StartX, yt::StartY);
    // Frame 5: the mouse is away from Start, with no button down and Enter pressed.
    FrameInput enter = kitdriver::Mouse(100, 100, 0);
    enter.keys[DIK_RETURN] = 1;
    s.Add(enter);                             // Enter on the title
    s.MoveTo(100, 100);
    // Frames 6-7 move off the button and then click Start. The click's press is frame 7, the first
    // press that starts on the button.
    s.Click(yt::StartX, yt::StartY);
    RunResult r = RunFixture(s, [](int) { return false; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    // Frames 0..6 all stay on the title. A press that starts outside and is dragged onto Start
    // does not count, and neither does Enter.
    for (int f = 0; f < 7; ++f) EXPECT_EQ(snaps[f].state, BiddingState::Title) << f;
    EXPECT_EQ(snaps[7].state, BiddingState::Deal);
}

TEST(YurarinHelp, EachPageTurnsOnAFreshEnterPressAndTheLastStartsAMatch)
{
    Script s;
    s.Click(yt::HelpX, yt::HelpY);     // frame 0 press; 1 first help frame
    FrameInput enter = kitdriver::Mouse(yt::HelpX, yt::HelpY, 0);
    enter.keys[DIK_RETURN] = 1;
    s.Add(enter, 4);                   // frames 2-5: Enter held
    s.Click(yt::StartX, yt::StartY);   // frames 6-7: clicks do nothing here
    s.Tap(DIK_RETURN);                 // frames 8-9
    s.Tap(DIK_RETURN);                 // frames 10-11: Deal runs in frame 11
    s.Idle();                          // frame 12: the bid screen
    RunResult r = RunFixture(s);
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    EXPECT_EQ(snaps[0].state, BiddingState::Help1);
    EXPECT_EQ(snaps[1].state, BiddingState::Help1);
    // The first Enter press, at frame 2, turns to page 2. Holding it through frame 5 turns nothing
    // more, and the clicks at 6-7 are ignored.
    for (int f = 2; f <= 7; ++f) EXPECT_EQ(snaps[f].state, BiddingState::Help2) << f;
    EXPECT_EQ(snaps[8].state, BiddingState::Help3);
    EXPECT_EQ(snaps[10].state, BiddingState::Deal);
    EXPECT_EQ(snaps[11].state, BiddingState::Bid);
    // Card 12 is the first card of the first deal order checked in the last test.
    EXPECT_EQ(snaps[11].currentCard, 12);
    // Each page over the board, with the board's full pile under it.
    const std::pair<int, const char*> pages[] = {{1, "help.png@0,0"}, {7, "help2.png@0,0"},
                                                 {9, "help3.png@0,0"}};
    for (const auto& [frame, page] : pages) {
        std::vector<std::string> d = yt::Drawn(r.presented[frame]);
        EXPECT_TRUE(yt::Has(d, page)) << frame;
        // Each help page is drawn over the board, so all 15 card backs of the undealt pile still
        // appear.
        EXPECT_EQ(yt::CountOf(d, "card.bmp"), 15) << frame;
    }
    EXPECT_TRUE(yt::Has(yt::Drawn(r.presented[12]), "marble_set.png@250,160"));
}

TEST(YurarinMatch, OneFrameStatesShowTheBoardAlone)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);   // frame 1 press, frame 2 Deal
    s.Idle();            // frame 3 bid screen
    // Index of the frame in which OK is pressed.
    const int ok = s.Next();
    s.MouseDown(yt::OkX, yt::OkY);   // press OK
    s.MoveTo(500, 200, 4);           // Resolve, ResultDelay, result, result
    RunResult r = RunFixture(s);
    std::vector<Snapshot> snaps = yt::Snapshots(r);

    // Checks that a frame draws none of the screen pictures, then returns its draw list for
    // further checks.
    auto board = [&](int f) {
        std::vector<std::string> d = yt::Drawn(r.presented[f]);
        for (const char* screen : {"marble_set.png", "cpu.png", "player.png", "title.png"})
            EXPECT_EQ(yt::CountOf(d, screen), 0) << screen << " in frame " << f;
        return d;
    };
    EXPECT_EQ(snaps[1].state, BiddingState::Deal);
    EXPECT_EQ(yt::CountOf(board(2), "card.bmp"), 15);   // the pile still counts the card dealt
    EXPECT_EQ(snaps[2].dealtCount, 1);
    std::vector<std::string> bid = yt::Drawn(r.presented[3]);
    EXPECT_TRUE(yt::Has(bid, "marble_set.png@250,160"));
    // On the bid screen the pile shows 14 backs and card 12 is drawn face up at (130, 175).
    EXPECT_TRUE(yt::Has(bid, "card_12.jpg@130,175"));
    EXPECT_EQ(yt::CountOf(bid, "card.bmp"), 14);

    // The OK frame shows the hover art and no card; two board-only frames follow.
    std::vector<std::string> press = yt::Drawn(r.presented[ok]);
    EXPECT_TRUE(yt::Has(press, "button_ok_2.png@330,300"));
    EXPECT_EQ(yt::CountOf(press, "card_12.jpg"), 0);
    EXPECT_EQ(snaps[ok].state, BiddingState::Resolve);
    // Bit 12 of the computer's cards tells who took card 12. That decides which row it should
    // appear in: y 72 for the computer, y 248 for the player.
    const bool computerTook = (snaps[ok + 1].computerCards >> 12) & 1;
    const std::string row = computerTook ? "card_12.jpg@427,72" : "card_12.jpg@427,248";
    EXPECT_EQ(yt::CountOf(board(ok + 1), "card_12.jpg"), 0);   // values from before
    EXPECT_EQ(snaps[ok + 1].state, BiddingState::ResultDelay);
    // The card reaches its owner's row only in the frame after ResultDelay.
    EXPECT_TRUE(yt::Has(board(ok + 2), row));
    EXPECT_EQ(snaps[ok + 2].state, BiddingState::BidResult);
    std::vector<std::string> result = yt::Drawn(r.presented[ok + 3]);
    EXPECT_TRUE(yt::Has(result, "cpu.png@125,160"));
    EXPECT_TRUE(yt::Has(result, "player.png@375,160"));
}

struct EdgeCase {
    const char* button;   // "ok", "plus", "minus" on the bid screen, "result" after it
    int x, y;
    bool inside;
};

TEST(YurarinMatch, BidAndResultButtonBoxesAreStrict)
{
    // Every box is open on all sides. OK is x 331..409, y 301..334. Plus is x 256..304, y
    // 221..269, and Minus is the same 60 pixels lower. The result button is x 316..394, y
    // 301..334.
    const EdgeCase cases[] = {
        {"ok", 330, 317, false}, {"ok", 410, 317, false}, {"ok", 370, 300, false},
        {"ok", 370, 335, false}, {"ok", 331, 301, true}, {"ok", 409, 334, true},
        {"plus", 255, 245, false}, {"plus", 305, 245, false}, {"plus", 280, 220, false},
        {"plus", 280, 270, false}, {"plus", 256, 221, true}, {"plus", 304, 269, true},
        {"minus", 255, 305, false}, {"minus", 305, 305, false}, {"minus", 280, 280, false},
        {"minus", 280, 330, false}, {"minus", 256, 281, true}, {"minus", 304, 329, true},
        {"result", 315, 317, false}, {"result", 395, 317, false}, {"result", 355, 300, false},
        {"result", 355, 335, false}, {"result", 316, 301, true}, {"result", 394, 334, true},
    };
    for (const EdgeCase& c : cases) {
        const std::string button = c.button;
        Script s;
        s.Idle();
        yt::StartMatch(s);
        // Bids 1 first, so a Minus press inside visibly brings the bid back to 0.
        if (button == "minus") s.Click(yt::PlusX, yt::PlusY);   // a bid of 1 to take back
        if (button == "result") {
            s.Click(yt::OkX, yt::OkY);
            // Two frames after the OK click, the result screen is up.
            s.Idle(2);
        }
        // The frame in which the cursor moves onto the point under test and, in the next frame,
        // presses there.
        const int hover = s.Next();
        s.MoveTo(c.x, c.y);
        s.MouseDown(c.x, c.y);
        s.Idle();
        RunResult r = RunFixture(s, [hover](int f) { return f == hover; });
        const Snapshot before = yt::StateOf(r.presented[hover]);
        const Snapshot after = yt::StateOf(r.presented[hover + 1]);
        const std::string what = button + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        std::vector<std::string> d = yt::Drawn(r.presented[hover]);
        if (button == "ok") {
            EXPECT_EQ(yt::Has(d, "button_ok_2.png@330,300"), c.inside) << what;
            EXPECT_EQ(after.state, c.inside ? BiddingState::Resolve : BiddingState::Bid) << what;
        } else if (button == "result") {
            EXPECT_EQ(yt::Has(d, "button_ok_2.png@315,300"), c.inside) << what;
            EXPECT_EQ(after.state, c.inside ? BiddingState::Deal : BiddingState::BidResult) << what;
        } else {
            const int step = button == "plus" ? 1 : -1;
            EXPECT_EQ(after.playerBid, before.playerBid + (c.inside ? step : 0)) << what;
            // The player's marbles move opposite to the bid. For example, Plus inside takes bid 0
            // to 1 and marbles 20 to 19.
            EXPECT_EQ(after.playerMarbles, before.playerMarbles - (c.inside ? step : 0)) << what;
            EXPECT_EQ(after.state, BiddingState::Bid) << what;
            // Hovering Plus or Minus never draws the OK hover art.
            EXPECT_EQ(yt::CountOf(d, "button_ok_2.png"), 0) << what;
        }
    }
}

TEST(YurarinMatch, PlusAndMinusStopAtTheEnds)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);
    s.Click(yt::MinusX, yt::MinusY);        // a bid of 0 stays 0
    const int minusAtZero = s.Next() - 1;
    // Five frames of one press raise the bid once, to 1, with 19 marbles left.
    s.MouseDown(yt::PlusX, yt::PlusY, 5);   // held: one marble in all
    const int held = s.Next() - 1;
    s.Idle();
    // 21 clicks would take the bid to 22. It stops at 20, once the player's marbles reach 0, and
    // the extra clicks do nothing.
    for (int i = 0; i < 21; ++i) s.Click(yt::PlusX, yt::PlusY);   // the pool runs dry
    const int dry = s.Next() - 1;
    s.Click(yt::OkX, yt::OkY);              // the whole pool can be bid
    RunResult r = RunFixture(s, [](int) { return false; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    EXPECT_EQ(snaps[minusAtZero].playerBid, 0);
    EXPECT_EQ(snaps[minusAtZero].playerMarbles, 20);
    EXPECT_EQ(snaps[held].playerBid, 1);
    EXPECT_EQ(snaps[dry].playerBid, 20);
    EXPECT_EQ(snaps[dry].playerMarbles, 0);
    EXPECT_EQ(snaps[dry].state, BiddingState::Bid);
    EXPECT_EQ(snaps.back().state, BiddingState::ResultDelay);
    // Once the bid is resolved, no marbles are held out of the two pools.
    EXPECT_EQ(snaps.back().playerMarbles + snaps.back().computerMarbles, TotalMarbles);
}

TEST(YurarinMatch, AButtonHeldFromTheBidScreenDoesNotConfirmTheResult)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);
    const int ok = s.Next();
    // The press frame is Resolve and the next is ResultDelay. The last four held frames fall in
    // BidResult.
    s.MouseDown(yt::OkX, yt::OkY, 6);   // OK held through Resolve and into the result
    s.Idle();                           // released
    s.Click(yt::OkX, yt::OkY);          // a new press
    RunResult r = RunFixture(s, [](int) { return false; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    EXPECT_EQ(snaps[ok].state, BiddingState::Resolve);
    // The held button and the release frame leave the result screen in place.
    for (int f = ok + 2; f <= ok + 6; ++f) EXPECT_EQ(snaps[f].state, BiddingState::BidResult) << f;
    // Only the new press at ok + 7 leaves the result screen for the next deal.
    EXPECT_EQ(snaps[ok + 7].state, BiddingState::Deal);
}

TEST(YurarinMatch, EnterActsOnlyOnTheVerdictAndOnlyAsAFreshPress)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);
    // Fourteen cards are played in full. The fifteenth is bid on by the click and the idle frames
    // below.
    for (int i = 0; i < 14; ++i) yt::PlayCard(s, 1);
    s.Click(yt::OkX, yt::OkY);
    s.Idle(2);
    FrameInput enter = kitdriver::Mouse(500, 200, 0);
    enter.keys[DIK_RETURN] = 1;
    const int resultEnter = s.Next();
    s.Add(enter, 3);             // Enter on the result does nothing
    FrameInput click = enter;
    // Comma operators: all three fields are set in one statement, putting the cursor on OK with
    // the button down and Enter still held.
    click.mouseX = yt::OkX, click.mouseY = yt::OkY, click.mouseButtons = 1;
    const int toVerdict = s.Next();
    s.Add(click);                // OK with Enter still held
    s.Add(enter, 3);             // Enter held into the verdict
    s.Click(yt::OkX, yt::OkY);   // clicks on the verdict do nothing
    // The last frame of the click on the verdict screen. Enter is still not fresh there.
    const int release = s.Next() - 1;
    s.Tap(DIK_RETURN);
    RunResult r = RunFixture(s, [](int) { return false; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    for (int f = resultEnter; f < toVerdict; ++f) EXPECT_EQ(snaps[f].state, BiddingState::BidResult) << f;
    EXPECT_EQ(snaps[toVerdict - 1].dealtCount, 15);
    EXPECT_EQ(snaps[toVerdict].state, BiddingState::Verdict);
    for (int f = toVerdict; f <= release; ++f) EXPECT_EQ(snaps[f].state, BiddingState::Verdict) << f;
    // The tap's press frame sets Reset, and the frame after it shows the title.
    EXPECT_EQ(snaps[release + 1].state, BiddingState::Reset);
    EXPECT_EQ(snaps[release + 2].state, BiddingState::Title);
}

TEST(YurarinMatch, AnyScreenEndsWithZeroWhenTheWindowCloses)
{
    // Scripts that end on the title, a help page, the bid screen, the
    // one-frame Resolve state and the result screen.
    std::vector<Script> scripts(5);
    scripts[0].Idle();
    scripts[1].Click(yt::HelpX, yt::HelpY);
    yt::StartMatch(scripts[2]);
    yt::StartMatch(scripts[3]);
    scripts[3].MouseDown(yt::OkX, yt::OkY);
    yt::StartMatch(scripts[4]);
    scripts[4].Click(yt::OkX, yt::OkY);
    scripts[4].Idle(2);
    // RunFixture goes through RunGame, which checks the exit code, the signal and the frame count
    // for each script.
    for (const Script& s : scripts) RunFixture(s, [](int) { return false; });   // checks exit 0
}

TEST(YurarinMatch, MissingPicturesLeaveAWhiteScreenAndTheGameRunsOn)
{
    Script s;
    s.Idle();
    yt::StartMatch(s);
    yt::PlayCard(s, 2);
    yt::PlayCard(s, 0);
    RunResult r = RunGame(s, yt::EmptyDir(), [](int f) { return f == 0; });
    // Samples every seventh pixel of the 640 x 480 first frame. Every one must be white.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(r.presented[0].At(x, y), yt::White) << x << "," << y;
    const Snapshot last = yt::StateOf(r.presented.back());
    // Two cards were played and the third has been dealt and waits for a bid.
    EXPECT_EQ(last.dealtCount, 3);
    EXPECT_EQ(last.state, BiddingState::Bid);
}

// ---------------------------------------------------------------- deals and invariants

int RunPoints(unsigned cards)
{
    // Adds each held card whose lower neighbour is not held, that is, the lowest card of each run.
    // For example, cards {3, 4, 5, 9} give 3 + 9 = 12. Bit 0 is never set, so card 1 counts
    // whenever it is held.
    int points = 0;
    for (int c = 1; c <= 15; ++c)
        if ((cards >> c & 1) && !(cards >> (c - 1) & 1)) points += c;
    return points;
}

TEST(YurarinMatch, DealOrdersOfTheFirstThreeMatchesAndTheMarbleInvariants)
{
    // The third match opens with a bid of all 20 marbles.
    const int bids[3][15] = {
        {0, 3, 7, 0, 1, 12, 0, 2, 5, 0, 4, 9, 1, 0, 6},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {20, 0, 1, 1, 2, 0, 3, 0, 0, 5, 0, 1, 0, 2, 0},
    };
    Script s;
    s.Idle();
    for (const auto& match : bids) {
        yt::StartMatch(s);
        for (int bid : match) yt::PlayCard(s, bid);
        s.Tap(DIK_RETURN);   // verdict -> reset -> title
        s.Idle();
    }
    RunResult r = RunFixture(s, [](int) { return false; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);

    // One list per match, started empty. A new pair is pushed each time a match ends.
    std::vector<std::vector<int>> orders(1), drawnFor(1);
    support::RandModel lcg;   // the generator the game relies on, replayed
    long used = 0;            // values of the sequence consumed so far
    int ties[2] = {0, 0};
    Snapshot prev;
    // The snapshot the game starts from, used to detect the first deal.
    prev.playerMarbles = prev.computerMarbles = 20;
    prev.state = BiddingState::Title;
    for (size_t f = 0; f < snaps.size(); ++f) {
        const Snapshot& now = snaps[f];
        const long calls = r.presented[f].randCalls;
        const std::string at = "frame " + std::to_string(f);
        // A frame that deals a card is the only place rand may be called.
        if (now.dealtCount == prev.dealtCount + 1) {
            // A deal: draw candidates until a card not yet dealt, then maybe a bid.
            int draws = 0, card;
            // Replays the dealer: draw (value % 15) + 1 until the card has not been dealt yet.
            // Every draw, rejected ones included, is counted.
            do {
                card = lcg.Next() % 15 + 1;
                ++draws;
            } while (prev.dealtCards >> card & 1);
            ASSERT_EQ(card, now.currentCard) << at;
            used += draws;
            orders.back().push_back(card);
            // randCalls counts every rand call up to this frame. The count is either just the
            // deal's draws, or those plus one for the computer's bid.
            ASSERT_TRUE(calls == used || calls == used + 1) << at;
            if (calls == used + 1) {
                drawnFor.back().push_back(card);
                // The computer's bid is the next value mod (marbles + 1), so it lies in
                // 0..marbles.
                EXPECT_EQ(now.computerBid, lcg.Next() % (now.computerMarbles + 1)) << at;
                ++used;
            } else {
                EXPECT_EQ(now.computerBid, 0) << at;
            }
            EXPECT_EQ(now.playerBid, 0) << at;
        } else {
            // Any frame that is not a deal must not call rand.
            ASSERT_EQ(calls, used) << "rand used outside a deal, " << at;
        }
        // A drop from 15 dealt cards to 0 marks a reset, so the next deals belong to a new match.
        if (now.dealtCount == 0 && prev.dealtCount == 15) {
            orders.emplace_back();
            drawnFor.emplace_back();
        }
        // Invariants between any two steps.
        EXPECT_GE(now.playerMarbles, 0) << at;
        EXPECT_LE(now.playerMarbles, 40) << at;
        EXPECT_GE(now.computerMarbles, 0) << at;
        EXPECT_LE(now.computerMarbles, 40) << at;
        EXPECT_EQ(now.playerCards & now.computerCards, 0u) << at;
        EXPECT_EQ((now.playerCards | now.computerCards) & ~now.dealtCards, 0u) << at;
        EXPECT_EQ(now.playerPoints, RunPoints(now.playerCards)) << at;
        EXPECT_EQ(now.computerPoints, RunPoints(now.computerCards)) << at;
        const bool bidding = now.state == BiddingState::Bid || now.state == BiddingState::Resolve;
        if (bidding) {
            // While bidding, the player's bid is already out of the pool and the computer's is
            // not. For example, 17 + 3 + 20 = 40.
            EXPECT_EQ(now.playerMarbles + now.playerBid + now.computerMarbles, 40) << at;
            EXPECT_LE(now.computerBid, now.computerMarbles) << at;
            // The card on the table does not belong to either side yet.
            EXPECT_EQ(now.playerCards | now.computerCards, now.dealtCards & ~(1u << now.currentCard)) << at;
        } else {
            EXPECT_EQ(now.playerMarbles + now.computerMarbles, 40) << at;
            EXPECT_EQ(now.playerCards | now.computerCards, now.dealtCards) << at;
        }
        if (prev.state == BiddingState::Resolve) {
            // The resolution of this frame: the lower bid, or the tie rule.
            const bool tie = prev.playerBid == prev.computerBid;
            // The lower bid takes the card. On a tie, the computer takes it only if the player
            // took the last one. For example, player 3 against computer 0: the computer takes the
            // card.
            const bool computerTakes = tie ? prev.computerTookLast == 0 : prev.playerBid > prev.computerBid;
            // Counts ties by who took the previous card, so both tie branches are shown to occur.
            if (tie) ++ties[prev.computerTookLast];
            const unsigned bit = 1u << prev.currentCard;
            EXPECT_EQ((now.computerCards & bit) != 0, computerTakes) << at;
            EXPECT_EQ(now.computerTookLast, computerTakes ? 1 : 0) << at;
            // The player gains the computer's bid, and the computer gains the player's bid minus
            // its own. In the example above, 17 + 0 = 17 and 20 + 3 - 0 = 23, which again sum to
            // 40.
            EXPECT_EQ(now.playerMarbles, prev.playerMarbles + prev.computerBid) << at;
            EXPECT_EQ(now.computerMarbles, prev.computerMarbles + prev.playerBid - prev.computerBid) << at;
        }
        prev = now;
    }
    // Four lists, because the reset after the third match opens a fourth, empty one.
    ASSERT_EQ(orders.size(), 4u);   // three matches and the fresh fourth
    const std::vector<int> expected[3] = {
        {12, 5, 15, 4, 8, 6, 2, 11, 3, 13, 7, 10, 9, 14, 1},
        {6, 11, 7, 4, 10, 9, 5, 2, 12, 14, 3, 13, 1, 15, 8},
        {1, 3, 13, 2, 12, 7, 5, 8, 6, 11, 4, 15, 9, 10, 14},
    };
    for (int m = 0; m < 3; ++m) EXPECT_EQ(orders[size_t(m)], expected[m]) << "match " << m + 1;
    // In the first match the computer drew a bid only when these five cards were dealt. For the
    // rest it bid 0 without calling rand.
    EXPECT_EQ(drawnFor[0], (std::vector<int>{12, 5, 15, 8, 2}));
    ASSERT_FALSE(drawnFor[2].empty());
    EXPECT_EQ(drawnFor[2][0], 1);
    // The bids above lead to ties both after the player's and the computer's card.
    EXPECT_GT(ties[0], 0);
    EXPECT_GT(ties[1], 0);
}

}  // namespace
