// The board under every screen of a match: both sides' held cards, numbers
// and marble pools, and the pile of cards still to come.
#include <cstdlib>

#include "bidding.h"

// A value as label, optional minus sign and exactly two digits.
static void DrawNumber(int value, int y, ImageHandle label)
{
    const BiddingImages& img = Yurarin.Images;
    const int magnitude = std::abs(value);
    DrawImageAt(10, y, label, 1);
    if (value < 0) DrawImageAt(110, y, img.Minus, 1);
    DrawImageAt(135, y, img.DigitImages[(magnitude / 10) % 10], 1);
    DrawImageAt(160, y, img.DigitImages[magnitude % 10], 1);
}

// A pool as fixed places for 10-, 5- and 1-marble pictures.
static void DrawPool(int marbles, int y)
{
    const BiddingImages& img = Yurarin.Images;
    for (int j = 0; j < marbles / 10; ++j) DrawImageAt(200 + 40 * j, y, img.Marble10, 1);
    if (marbles % 10 >= 5) DrawImageAt(360, y, img.Marble5, 1);
    for (int j = 0; j < marbles % 5; ++j) DrawImageAt(390 + 20 * j, y, img.Marble1, 1);
}

void DrawBiddingBoard()
{
    const BiddingImages& img = Yurarin.Images;
    const BiddingMatch& m = Yurarin.Match;

    DrawImageAt(0, 0, img.Background, 0);

    // The player's row from card 15 down, the computer's from card 1 up.
    for (int i = 0; i < CardCount; ++i) {
        if (m.PlayerCards[CardCount - i] == 1)
            DrawImageAt(487 - 20 * i, 248, img.CardImages[CardCount - i], 0);
        if (m.ComputerCards[i + 1] == 1)
            DrawImageAt(207 + 20 * i, 72, img.CardImages[i + 1], 0);
    }

    DrawImageAt(0, 0, img.Frame, 0);
    DrawImageAt(0, 330, img.Frame, 0);

    DrawNumber(m.PlayerCardPoints, 340, img.CardPointsLabel);
    DrawNumber(m.ComputerCardPoints, 10, img.CardPointsLabel);
    DrawNumber(m.PlayerMarbles, 380, img.MarblesLabel);
    DrawNumber(m.ComputerMarbles, 50, img.MarblesLabel);
    DrawNumber(m.PlayerMarbles - m.PlayerCardPoints, 440, img.TotalLabel);
    DrawNumber(m.ComputerMarbles - m.ComputerCardPoints, 110, img.TotalLabel);

    DrawPool(m.PlayerMarbles, 420);
    DrawPool(m.ComputerMarbles, 2);

    const int pile = CardCount - m.DealtCount;
    for (int j = 0; j < pile; ++j) DrawImageAt(10 + j, 175 - 2 * j, img.CardBack, 0);
}
