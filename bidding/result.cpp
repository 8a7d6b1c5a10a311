// The bid result screen after each card and the verdict after the last.
#include "bidding.h"

int ShowBidResult()
{
    const BiddingImages& img = Yurarin.Images;
    const BiddingMatch& m = Yurarin.Match;

    DrawFormattedText(112, 32, ComposeColor(0, 0, 0), "START");
    DrawImageAt(125, 160, img.Computer, 0);
    DrawMarbleRows(m.ComputerBid, 170);
    DrawImageAt(375, 160, img.Player, 0);
    DrawMarbleRows(m.PlayerBid, 440);
    DrawImageAt(315, 300, img.OkButton, 1);

    // Compares the computer's bid with the player's. The lower bid took the card, and equal bids
    // went by TieBreakRule.
    if (m.ComputerBid < m.PlayerBid)
        DrawImageAt(328, 210, img.ComputerSmaller, 1);
    else if (m.ComputerBid == m.PlayerBid)
        DrawImageAt(325, 210, img.BidsEqual, 1);
    else
        DrawImageAt(322, 210, img.ComputerLarger, 1);

    if (MouseIn(ResultOkBox)) {
        DrawImageAt(315, 300, img.OkButtonLit, 1);
        // After the fifteenth card DealtCount is 15, so the verdict follows; before that, DealCard
        // deals the next card.
        if (LeftClicked())
            return m.DealtCount == CardCount ? BiddingState::Verdict : BiddingState::Deal;
    }
    return BiddingState::BidResult;
}

int ShowVerdict()
{
    const BiddingImages& img = Yurarin.Images;
    const BiddingMatch& m = Yurarin.Match;
    const int playerTotal = m.PlayerMarbles - m.PlayerCardPoints;
    const int computerTotal = m.ComputerMarbles - m.ComputerCardPoints;

    // The totals are marbles less card points, as the board shows. When the totals are equal,
    // neither picture is drawn and only the board shows.
    if (playerTotal < computerTotal)
        DrawImageAt(0, 0, img.ComputerWins, 0);
    else if (playerTotal > computerTotal)
        DrawImageAt(0, 0, img.PlayerWins, 0);

    // Enter leads to Reset, which clears the match and returns to the title.
    return EnterPressed() ? BiddingState::Reset : BiddingState::Verdict;
}
