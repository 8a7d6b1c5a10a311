// Helpers for Mekurin's tests: steps from screen to screen, the game's state
// after each frame, seeds that draw a chosen card and reference text frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarot.h"
#include "test_pictures.h"
#include "test_support.h"

namespace mt {

using support::Script;

constexpr uint32_t White = 0xFFFFFF;

// From a fresh start to the first frame of each screen:
// Title -> Enter -> Explanation -> Z -> Invitation -> Enter -> Reading -> Enter -> End.
// Each presses the key in one frame (the old screen's last) and leaves the
// next frame, the new screen's first, without keys.
void ToExplanation(Script& s);   // from the title
void ToInvitation(Script& s);    // from the explanation
void ToReading(Script& s);       // from the invitation
void ToEnd(Script& s);           // from the reading
void ToTitle(Script& s);         // from the end screen

// The game's state after a frame was presented: `screen` is the screen that
// the next frame runs.
struct Snapshot {
    int screen = -1, cardIndex = -1, cardDrawn = -1, category = -1;
};
Snapshot StateOf(const kitdriver::PresentedFrame& frame);
// Fails the test when the frame was not presented.
Snapshot StateAfter(const kitdriver::RunResult& result, int frame);

// Where the game runs: a folder with the built game's pictures, or one
// without any. Each is made once per test program and removed at its end.
const std::string& RealPictures();
const std::string& EmptyDir();

// Runs the game (or `entry`, a wrapper of its WinMain) in `workDir`.
kitdriver::RunResult RunMekurin(const Script& script, const std::string& workDir,
                                uint32_t seed = 1, kitdriver::EntryPoint entry = WinMain);

// The card that the n-th reading (from 1) of a run draws with this seed.
int CardOfReading(uint32_t seed, int n);
// The smallest seed whose first reading draws `card`.
uint32_t SeedForCard(int card);

// A frame of white texts on black, drawn by the kit itself.
struct TextAt {
    int x, y;
    std::string text;
};
kitdriver::PresentedFrame ReferenceFrame(const std::vector<TextAt>& texts);

}  // namespace mt
