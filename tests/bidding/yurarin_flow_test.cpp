// Yurarin through its real WinMain: start-up, the title and help pages, whole
// matches, the deal orders and the timing of the one-frame states.
#include <gtest/gtest.h>

#include "yurarin_test_util.h"

namespace {

using kitdriver::RunOptions;
using kitdriver::RunResult;
using yt::Script;
using yt::Snapshot;

RunResult RunGame(const Script& script, const std::string& dir,
                  std::function<bool(int)> capture = [](int) { return false; })
{
    RunOptions options;
    options.input = script.input;
    options.workDir = dir;
    options.capture = std::move(capture);
    options.probe = yt::Probe;
    RunResult result = kitdriver::Run(WinMain, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(int(result.presented.size()), int(script.input.size()));
    return result;
}

// Player bids for the fifteen cards of a match: a spread of small and large
// bids, ties with the computer's 0s included.
const int MatchBids[15] = {0, 3, 7, 0, 1, 12, 0, 2, 5, 0, 4, 9, 1, 0, 6};

TEST(YurarinMatch, WholeMatchToVerdictAndBackToTitle)
{
    Script s;
    yt::Idle(s);
    yt::StartMatch(s);
    for (int bid : MatchBids) yt::PlayCard(s, bid);
    const int verdictFrame = int(s.input.size()) - 1;
    yt::Idle(s, 3);
    yt::PressEnter(s);   // Verdict -> Reset; the release frame is the Reset frame
    yt::Idle(s, 2);

    RunResult r = RunGame(s, yt::RealPictures(), [](int) { return true; });
    std::vector<Snapshot> snaps = yt::Snapshots(r);
    const int n = int(snaps.size());

    EXPECT_EQ(snaps[verdictFrame].state, BiddingState::Verdict);
    EXPECT_EQ(snaps[verdictFrame].dealtCount, 15);
    EXPECT_EQ(snaps[verdictFrame].dealtCards, 0xFFFEu);
    EXPECT_EQ(snaps[verdictFrame].playerCards | snaps[verdictFrame].computerCards, 0xFFFEu);
    EXPECT_EQ(snaps[verdictFrame].playerCards & snaps[verdictFrame].computerCards, 0u);
    EXPECT_EQ(snaps[n - 5].state, BiddingState::Verdict);   // still there until Enter
    EXPECT_EQ(snaps[n - 4].state, BiddingState::Reset);     // Enter
    EXPECT_EQ(snaps[n - 3].state, BiddingState::Title);     // the Reset frame
    EXPECT_EQ(snaps[n - 3].dealtCount, 0);
    const Snapshot& fresh = snaps[n - 1];
    EXPECT_EQ(fresh.playerMarbles, 20);
    EXPECT_EQ(fresh.computerMarbles, 20);
    EXPECT_EQ(fresh.dealtCount, 0);
    EXPECT_EQ(fresh.currentCard, 0);
    EXPECT_EQ(fresh.dealtCards | fresh.playerCards | fresh.computerCards, 0u);
    EXPECT_EQ(fresh.playerPoints + fresh.computerPoints + fresh.computerTookLast, 0);
    EXPECT_EQ(fresh.playerBid + fresh.computerBid, 0);

    // Frames for looking at: the title, a bid, a result, the verdict.
    yt::Dump(r.presented[0], "title");
    for (int f = 0; f < n; ++f) {
        if (snaps[f].state == BiddingState::Bid && snaps[f].dealtCount == 9 && snaps[f].playerBid == 5)
            yt::Dump(r.presented[f], "bid");
        if (snaps[f].state == BiddingState::BidResult && snaps[f].dealtCount == 12)
            yt::Dump(r.presented[f], "result");
    }
    yt::Dump(r.presented[verdictFrame + 1], "verdict");
}

}  // namespace
