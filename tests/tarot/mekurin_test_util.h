// Helpers for Mekurin's tests: key scripts, a probe of the game's state,
// seeds that draw a chosen card, reference text frames and frame checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit_driver.h"
#include "tarot.h"

namespace mt {

constexpr uint32_t White = 0xFFFFFF;

// An input script, one entry a frame.
struct Script {
    std::vector<kitdriver::FrameInput> input;
    int Frame() const { return int(input.size()); }   // the next frame's number
};
void Idle(Script& s, int frames = 1);
void Hold(Script& s, std::initializer_list<int> keys, int frames = 1);
// A key down for one frame and up in the next.
void Press(Script& s, int key);
// From a fresh start to the first frame of each screen:
// Title -> Enter -> Explanation -> Z -> Invitation -> Enter -> Reading -> Enter -> End.
void ToExplanation(Script& s);   // from the title
void ToInvitation(Script& s);    // from the explanation
void ToReading(Script& s);       // from the invitation
void ToEnd(Script& s);           // from the reading
void ToTitle(Script& s);         // from the end screen

// The game's state as the probe reports it after each present: `screen` is
// the screen that the next frame runs.
struct Snapshot {
    int screen = -1, cardIndex = -1, cardDrawn = -1, category = -1;
};
std::string Probe(int frame);
Snapshot Parse(const std::string& probe);
// Snapshot of a presented frame; fails the test when the frame is missing.
Snapshot StateAfter(const kitdriver::RunResult& result, int frame);
const kitdriver::PresentedFrame& FrameOf(const kitdriver::RunResult& result, int frame);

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

// Pixels in [x0, x1) x [y0, y1) that differ between two frames.
int Differences(const kitdriver::PresentedFrame& a, const kitdriver::PresentedFrame& b,
                int x0 = 0, int y0 = 0, int x1 = 640, int y1 = 480);
// Pixels in [x0, x1) x [y0, y1) that are not black.
int Lit(const kitdriver::PresentedFrame& f, int x0, int y0, int x1, int y1);
// The rightmost non-black column in [x0, 640) x [y0, y1), or -1.
int RightmostLit(const kitdriver::PresentedFrame& f, int x0, int y0, int y1);

std::string RealPictures();   // the built game folder
std::string EmptyDir();       // a fresh folder without pictures

}  // namespace mt
