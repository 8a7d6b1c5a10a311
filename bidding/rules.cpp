// The rules of a match: dealing with the computer's bid, the player's bid
// screen, resolving the bids and resetting the match.
#include <cstdlib>

#include "bidding.h"

static bool HasComeUp(const BiddingMatch& m, int card)
{
    return card >= 1 && card <= CardCount && m.DealtCards[card] == 1;
}

// The computer bids nothing for a card next to one already seen; otherwise
// it draws a bid from 0 to its whole pool.
int ComputerBidRule(const BiddingMatch& m, int card)
{
    if (HasComeUp(m, card + 1) || HasComeUp(m, card - 1)) return 0;
    return rand() % (m.ComputerMarbles + 1);
}

int DealCard()
{
    BiddingMatch& m = Yurarin.Match;
    int card;
    do {
        card = rand() % CardCount + 1;
        m.CurrentCard = card;
    } while (m.DealtCards[card] != 0);
    ++m.DealtCount;
    m.DealtCards[card] = 1;
    m.PlayerBid = 0;
    m.ComputerBid = ComputerBidRule(m, card);
    return BiddingState::Bid;
}

int RunBidScreen()
{
    const BiddingImages& img = Yurarin.Images;
    BiddingMatch& m = Yurarin.Match;

    DrawImageAt(250, 160, img.BidPanel, 0);
    DrawImageAt(255, 220, img.ArrowPlus, 1);
    DrawImageAt(255, 280, img.ArrowMinus, 1);
    DrawImageAt(330, 300, img.OkButton, 1);
    DrawMarbleRows(m.PlayerBid, 310);

    if (MouseIn(OkBox)) {
        DrawImageAt(330, 300, img.OkButtonLit, 1);
        if (LeftClicked()) return BiddingState::Resolve;
    }
    if (LeftClicked()) {
        if (MouseIn(PlusBox) && m.PlayerMarbles > 0) {
            ++m.PlayerBid;
            --m.PlayerMarbles;
        }
        if (MouseIn(MinusBox) && m.PlayerBid > 0) {
            --m.PlayerBid;
            ++m.PlayerMarbles;
        }
    }

    DrawImageAt(130, 175, img.CardImages[m.CurrentCard], 0);
    return BiddingState::Bid;
}

// Equal bids go to the side that did not take the previous card; the first
// tie of a match goes to the computer.
int TieBreakRule(const BiddingMatch& m)
{
    return m.ComputerTookLast == 0 ? 1 : 0;
}

// Books card c for its taker. Only the lowest card of each run of
// consecutive cards counts; card 1, the lowest of all, counts 1.
void RunScoring(int32_t cards[CardCount + 1], int32_t* cardPoints, int card)
{
    cards[card] = 1;
    if (cards[card - 1] != 1) *cardPoints += card;          // entry 0 is never set
    if (card < CardCount && cards[card + 1] == 1) *cardPoints -= card + 1;
}

// Each side's bid goes to the other, whoever took the card.
void BidExchange(BiddingMatch& m)
{
    m.PlayerMarbles += m.ComputerBid;
    m.ComputerMarbles += m.PlayerBid - m.ComputerBid;
}

int ResolveBids()
{
    BiddingMatch& m = Yurarin.Match;
    int computerTakes;
    if (m.PlayerBid > m.ComputerBid)
        computerTakes = 1;
    else if (m.PlayerBid < m.ComputerBid)
        computerTakes = 0;
    else
        computerTakes = TieBreakRule(m);

    if (computerTakes)
        RunScoring(m.ComputerCards, &m.ComputerCardPoints, m.CurrentCard);
    else
        RunScoring(m.PlayerCards, &m.PlayerCardPoints, m.CurrentCard);
    m.ComputerTookLast = computerTakes;
    BidExchange(m);
    return BiddingState::ResultDelay;
}

int ResetMatch()
{
    Yurarin.Match = BiddingMatch{};
    return BiddingState::Title;
}
