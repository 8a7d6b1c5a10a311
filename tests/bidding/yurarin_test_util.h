// Helpers for Yurarin's tests: input scripts, a probe of the game's record,
// stand-in pictures that each draw one known colour, and frame dumps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bidding.h"
#include "kit_driver.h"

namespace yt {

// Points inside the buttons.
constexpr int StartX = 300, StartY = 270;
constexpr int HelpX = 300, HelpY = 320;
constexpr int PlusX = 280, PlusY = 245;
constexpr int MinusX = 280, MinusY = 305;
constexpr int OkX = 370, OkY = 317;   // inside both the bid and the result OK boxes

// An input script; the cursor stays where the last frame put it.
struct Script {
    std::vector<kitdriver::FrameInput> input;
    int x = 0, y = 0;
};
void Idle(Script& s, int frames = 1);
void Hold(Script& s, int x, int y, int frames = 1);   // left button down
void MoveTo(Script& s, int x, int y, int frames = 1); // button up
void Click(Script& s, int x, int y);                  // press frame, then a release frame
void PressEnter(Script& s);                           // Enter frame, then a release frame

// From the title: Start, the Deal frame; ends with the first Bid frame next.
void StartMatch(Script& s);
// One card from its first Bid frame: `plus` clicks on plus, OK, the two
// board-only frames, OK on the result and the next Deal (or Verdict) frame.
void PlayCard(Script& s, int plus);

// The game's record as the probe reports it after each present: `state` is
// the state that the frame's step chose, the one the next frame runs.
struct Snapshot {
    int state = -1;
    int playerMarbles = 0, computerMarbles = 0, playerBid = 0, computerBid = 0;
    int playerPoints = 0, computerPoints = 0, computerTookLast = 0;
    int dealtCount = 0, currentCard = 0;
    unsigned playerCards = 0, computerCards = 0, dealtCards = 0;   // bit n = card n
    int leftCount = 0;
};
std::string Probe(int frame);
Snapshot Parse(const std::string& probe);
std::vector<Snapshot> Snapshots(const kitdriver::RunResult& result);

// Stand-in pictures: every picture of the game as a 1 x 1 image of its own
// colour (the card faces 30 x 1, so neighbouring cards overlap), written as
// BMP data under the game's file names (the loader reads the content).
// With `blackTail` every picture has one more column, black: a draw with
// transparency leaves it out, an opaque draw shows it.
struct Fixture {
    std::string dir;
};
Fixture MakeFixture(bool blackTail = false);
uint32_t Colour(const std::string& name);   // e.g. "marble_10.bmp", "card_3.jpg"
constexpr uint32_t White = 0xFFFFFF;

// Every non-white pixel of a frame whose colour names a stand-in picture,
// as "name@x,y", sorted by y, then x.
std::vector<std::string> Drawn(const kitdriver::PresentedFrame& frame);
bool Has(const std::vector<std::string>& drawn, const std::string& item);
int CountOf(const std::vector<std::string>& drawn, const std::string& name);

std::string RealPictures();   // the built game folder
std::string EmptyDir();       // a fresh folder without pictures

}  // namespace yt
