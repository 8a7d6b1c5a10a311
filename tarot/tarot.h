// Mekurin: a one-card tarot reading played with the keyboard.
#pragma once

#include <cstdint>

#include "key_hold.h"
#include "kit.h"

enum { CardCount = 44, CategoryCount = 5 };

// The five screens of the game, in the order a reading passes them.
enum class TarotScreen : int32_t {
    Title = 0,        // title picture; Enter goes on
    Explanation = 1,  // background and explanation; Z goes on
    Invitation = 2,   // invitation to draw; Enter goes on
    Reading = 3,      // the card and its fortune; Enter goes on
    End = 4,          // end picture; Enter goes back to the title
};

// Everything the program keeps between frames. WinMain starts from a fresh
// copy, so a run always begins on the title with every counter at 0.
struct TarotState {
    TarotScreen Screen = TarotScreen::Title;
    ColorValue WhiteColor = 0;                 // colour of every text
    ImageHandle CardImageHandles[CardCount] = {};
    ImageHandle TarotTitleImage = -1;
    ImageHandle TarotBackgroundImage = -1;
    ImageHandle TarotEndImage = -1;
    int32_t FortuneCategory = 0;               // only ever 0: the overall fortune
    int32_t KeyHoldCounts[KeyCount] = {};
    int32_t CardIndex = 0;                     // card of the current reading, 0..43
    int32_t CardDrawnFlag = 0;                 // 1 once this reading's card is drawn
};

extern TarotState Tarot;

// The reading screen (card_reading.cpp).
enum { FortuneLineBytes = 36 };  // most bytes drawn on one line of a fortune
int DrawCardReading();
int DrawFortuneText();

// One frame of the current screen (tarot_main.cpp).
void StepTarotScreen();
