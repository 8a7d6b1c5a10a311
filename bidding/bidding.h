// Yurarin: a marble bidding game for one player against the computer.
// Fifteen cards come up one at a time; both sides bid marbles, each bid goes
// to the other side and the lower bid takes the card. Held cards count
// against their holder (the lowest card of each run); after the fifteenth
// card the higher total of marbles less card points wins.
#pragma once

#include <cstdint>

#include "key_hold.h"
#include "kit.h"

enum {
    CardCount = 15,
    StartingMarbles = 20,
    TotalMarbles = 2 * StartingMarbles,
};

// Screen states. Each state step returns the next one as an int.
namespace BiddingState {
enum : int {
    Title = 0,
    Deal = 1,
    Bid = 2,
    Resolve = 3,
    BidResult = 4,
    Verdict = 5,
    Reset = 6,
    ResultDelay = 7,
    Help1 = 8,
    Help2 = 9,
    Help3 = 10,
};
}

// One match. Card flags are indexed by card number 1..15; entry 0 is never
// set, so "holds card c-1" is simply false for card 1.
struct BiddingMatch {
    int32_t PlayerMarbles = StartingMarbles;
    int32_t ComputerMarbles = StartingMarbles;
    int32_t PlayerBid = 0;
    int32_t ComputerBid = 0;
    int32_t PlayerCards[CardCount + 1] = {};
    int32_t ComputerCards[CardCount + 1] = {};
    int32_t PlayerCardPoints = 0;
    int32_t ComputerCardPoints = 0;
    int32_t ComputerTookLast = 0;   // 1 when the computer took the last card
    int32_t DealtCards[CardCount + 1] = {};
    int32_t DealtCount = 0;
    int32_t CurrentCard = 0;        // 0 before the first deal of a match
};

// Every picture, loaded once at start-up.
struct BiddingImages {
    ImageHandle Title = -1;
    ImageHandle StartButton = -1, StartButtonLit = -1;
    ImageHandle HelpButton = -1, HelpButtonLit = -1;
    ImageHandle Frame = -1;
    ImageHandle OkButton = -1, OkButtonLit = -1;
    ImageHandle Background = -1;
    ImageHandle CardImages[CardCount + 1] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1};
    ImageHandle DigitImages[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ImageHandle Minus = -1;
    ImageHandle CardPointsLabel = -1, MarblesLabel = -1, TotalLabel = -1;
    ImageHandle CardBack = -1;
    ImageHandle BidPanel = -1;
    ImageHandle Marble10 = -1, Marble5 = -1, Marble1 = -1;
    ImageHandle ArrowPlus = -1, ArrowMinus = -1;
    ImageHandle Player = -1, Computer = -1;
    ImageHandle ComputerSmaller = -1, BidsEqual = -1, ComputerLarger = -1;
    ImageHandle HelpPages[3] = {-1, -1, -1};
    ImageHandle PlayerWins = -1, ComputerWins = -1;
};

// The whole program state, at its start values.
struct BiddingGlobals {
    int State = BiddingState::Title;
    int32_t KeyHoldCounts[KeyCount] = {};
    int MouseX = 0, MouseY = 0;
    int32_t MouseHoldCounts[1] = {};   // entry 0: the left button, the only one counted
    BiddingImages Images;
    BiddingMatch Match;
};

extern BiddingGlobals Yurarin;

// A screen rectangle whose edges lie outside: left < x < right, top < y < bottom.
struct HitBox {
    int Left, Top, Right, Bottom;
};
bool InBox(const HitBox& box, int x, int y);
bool MouseIn(const HitBox& box);
bool LeftClicked();          // the left button went down in this frame
bool EnterPressed();         // Enter went down in this frame

constexpr HitBox StartBox = {220, 250, 420, 290};
constexpr HitBox HelpBox = {220, 300, 420, 340};
constexpr HitBox OkBox = {330, 300, 410, 335};
constexpr HitBox PlusBox = {255, 220, 305, 270};
constexpr HitBox MinusBox = {255, 280, 305, 330};
constexpr HitBox ResultOkBox = {315, 300, 395, 335};

// Program frame (main.cpp); WinMain is declared in kit.h.
int InitBiddingGame();
int UpdateMouseState();
int RunBiddingTitle();
int RunHelpPage(int page);   // page 0..2
int RunBiddingStep(int state);

// Board (board.cpp).
void DrawBiddingBoard();

// Rules (rules.cpp).
int DealCard();
int ComputerBidRule(const BiddingMatch& match, int card);
int RunBidScreen();
int ResolveBids();
int TieBreakRule(const BiddingMatch& match);   // 1: the computer takes a tied card
void RunScoring(int32_t cards[CardCount + 1], int32_t* cardPoints, int card);
void BidExchange(BiddingMatch& match);
int ResetMatch();

// Bid result and verdict (result.cpp).
int ShowBidResult();
int ShowVerdict();

// Marble rows (marbles.cpp).
int DrawMarbleRows(int n, int x);
