// The bidding rules called directly on the match record: run scoring, the
// taker of a card, the exchange of the bids, the computer's bid and the reset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bidding.h"

namespace {

BiddingMatch& FreshMatch()
{
    Yurarin = BiddingGlobals{};
    return Yurarin.Match;
}

struct ScoringCase {
    std::vector<int> held;
    int points;   // of the held cards
    int take;
    int after;
};

TEST(YurarinRules, RunScoringCountsTheLowestCardOfEachRun)
{
    const std::vector<ScoringCase> cases = {
        {{}, 0, 9, 9},                 // a run of its own
        {{8}, 8, 9, 8},                // extends a run upward
        {{10}, 10, 9, 9},              // the run now begins one lower
        {{5, 7}, 12, 6, 5},            // two runs join
        {{6}, 6, 5, 5},
        {{14}, 14, 15, 14},
        {{}, 0, 15, 15},
        {{}, 0, 1, 1},                 // card 1 counts 1
        {{2}, 2, 1, 1},                // and takes over its run
        {{2, 3, 4, 6}, 8, 5, 2},
        {{1, 3, 5, 7, 9, 11, 13, 15}, 64, 2, 61},
    };
    for (const auto& c : cases) {
        int32_t cards[CardCount + 1] = {};
        int32_t points = c.points;
        for (int h : c.held) cards[h] = 1;
        RunScoring(cards, &points, c.take);
        EXPECT_EQ(points, c.after) << "taking " << c.take << " onto " << c.points << " points";
        EXPECT_EQ(cards[c.take], 1);
        EXPECT_EQ(cards[0], 0);
    }
}

TEST(YurarinRules, AllFifteenCardsInAnyOrderScoreOne)
{
    const int orders[2][15] = {{12, 5, 15, 4, 8, 6, 2, 11, 3, 13, 7, 10, 9, 14, 1},
                               {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}};
    for (const auto& order : orders) {
        int32_t cards[CardCount + 1] = {};
        int32_t points = 0;
        for (int c : order) RunScoring(cards, &points, c);
        EXPECT_EQ(points, 1);
    }
}

struct TakerCase {
    int playerBid, computerBid, computerTookLast;
    bool computerTakes;
};

TEST(YurarinRules, LowerBidTakesTheCardAndTiesAlternate)
{
    const std::vector<TakerCase> cases = {
        {3, 5, 0, false}, {3, 5, 1, false}, {5, 3, 0, true}, {5, 3, 1, true},
        {0, 0, 0, true},     // first tie of a match: the computer
        {4, 4, 1, false},    // after the computer took the last card: the player
        {4, 4, 0, true},     // after the player took it: the computer
    };
    for (const auto& c : cases) {
        BiddingMatch& m = FreshMatch();
        m.CurrentCard = 7;
        m.DealtCards[7] = 1;
        m.DealtCount = 1;
        m.PlayerBid = c.playerBid;
        m.PlayerMarbles = 20 - c.playerBid;
        m.ComputerBid = c.computerBid;
        m.ComputerTookLast = c.computerTookLast;
        EXPECT_EQ(ResolveBids(), BiddingState::ResultDelay);
        const std::string what = std::to_string(c.playerBid) + " against " +
                                 std::to_string(c.computerBid) + ", last " +
                                 std::to_string(c.computerTookLast);
        EXPECT_EQ(m.ComputerCards[7], c.computerTakes ? 1 : 0) << what;
        EXPECT_EQ(m.PlayerCards[7], c.computerTakes ? 0 : 1) << what;
        EXPECT_EQ(m.ComputerCardPoints, c.computerTakes ? 7 : 0) << what;
        EXPECT_EQ(m.PlayerCardPoints, c.computerTakes ? 0 : 7) << what;
        EXPECT_EQ(m.ComputerTookLast, c.computerTakes ? 1 : 0) << what;
        // each bid went to the other side; the bids stay for the result screen
        EXPECT_EQ(m.PlayerMarbles, 20 - c.playerBid + c.computerBid) << what;
        EXPECT_EQ(m.ComputerMarbles, 20 + c.playerBid - c.computerBid) << what;
        EXPECT_EQ(m.PlayerMarbles + m.ComputerMarbles, TotalMarbles) << what;
        EXPECT_EQ(m.PlayerBid, c.playerBid);
        EXPECT_EQ(m.ComputerBid, c.computerBid);
    }
}

TEST(YurarinRules, TieBreakFollowsTheLastTaker)
{
    BiddingMatch& m = FreshMatch();
    EXPECT_EQ(TieBreakRule(m), 1);
    m.ComputerTookLast = 1;
    EXPECT_EQ(TieBreakRule(m), 0);
}

// The next value of the generator after `calls` calls from the start state.
int RandAfter(int calls)
{
    srand(1);
    for (int i = 0; i < calls; ++i) rand();
    return rand();
}

TEST(YurarinRules, ComputerBidsNothingNextToACardSeenAndDrawsOtherwise)
{
    struct BidCase {
        std::vector<int> dealt;
        int card;
        bool draws;
    };
    const std::vector<BidCase> cases = {
        {{}, 1, true},          // no card below 1, card 2 not seen
        {{2}, 1, false},
        {{}, 15, true},         // no card above 15
        {{14}, 15, false},
        {{8}, 9, false}, {{10}, 9, false}, {{7, 11}, 9, true},
    };
    for (const auto& c : cases) {
        BiddingMatch& m = FreshMatch();
        for (int d : c.dealt) m.DealtCards[d] = 1;
        m.ComputerMarbles = 13;
        srand(1);
        const int bid = ComputerBidRule(m, c.card);
        const int next = rand();
        if (c.draws) {
            EXPECT_EQ(bid, RandAfter(0) % 14) << "card " << c.card;
            EXPECT_EQ(next, RandAfter(1)) << "card " << c.card;
        } else {
            EXPECT_EQ(bid, 0) << "card " << c.card;
            EXPECT_EQ(next, RandAfter(0)) << "no value drawn for card " << c.card;
        }
    }
    // An empty pool still draws a value, and bids 0.
    BiddingMatch& m = FreshMatch();
    m.ComputerMarbles = 0;
    srand(1);
    EXPECT_EQ(ComputerBidRule(m, 5), 0);
    const int after = rand();
    EXPECT_EQ(after, RandAfter(1));
}

TEST(YurarinRules, DealCardNeverDealsACardTwice)
{
    BiddingMatch& m = FreshMatch();
    srand(1);
    for (int i = 1; i <= CardCount; ++i) {
        m.PlayerBid = 4;
        EXPECT_EQ(DealCard(), BiddingState::Bid);
        EXPECT_EQ(m.DealtCount, i);
        EXPECT_EQ(m.DealtCards[m.CurrentCard], 1);
        EXPECT_EQ(m.PlayerBid, 0);
        EXPECT_GE(m.ComputerBid, 0);
        EXPECT_LE(m.ComputerBid, m.ComputerMarbles);
    }
    for (int c = 1; c <= CardCount; ++c) EXPECT_EQ(m.DealtCards[c], 1) << c;
}

TEST(YurarinRules, ResetMatchRestoresTheStartValues)
{
    BiddingMatch& m = FreshMatch();
    m.PlayerMarbles = 3, m.ComputerMarbles = 37, m.PlayerBid = 2, m.ComputerBid = 9;
    m.PlayerCards[4] = m.ComputerCards[5] = m.DealtCards[4] = m.DealtCards[5] = 1;
    m.PlayerCardPoints = 4, m.ComputerCardPoints = 5, m.ComputerTookLast = 1;
    m.DealtCount = 15, m.CurrentCard = 5;
    srand(1);
    EXPECT_EQ(ResetMatch(), BiddingState::Title);
    const int next = rand();
    EXPECT_EQ(next, RandAfter(0));   // the sequence runs on untouched
    EXPECT_EQ(m.PlayerMarbles, 20);
    EXPECT_EQ(m.ComputerMarbles, 20);
    EXPECT_EQ(m.PlayerBid + m.ComputerBid + m.PlayerCardPoints + m.ComputerCardPoints, 0);
    EXPECT_EQ(m.ComputerTookLast + m.DealtCount + m.CurrentCard, 0);
    for (int c = 0; c <= CardCount; ++c)
        EXPECT_EQ(m.PlayerCards[c] + m.ComputerCards[c] + m.DealtCards[c], 0) << c;
}

}  // namespace
