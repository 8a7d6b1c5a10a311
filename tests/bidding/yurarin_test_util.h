// Helpers for Yurarin's tests: mouse steps through a match, the game's record
// after each frame, stand-in pictures that each draw one known colour, and
// what a frame drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bidding.h"
#include "test_support.h"

namespace yt {

using support::Script;

// Points inside the buttons.
constexpr int StartX = 300, StartY = 270;
constexpr int HelpX = 300, HelpY = 320;
constexpr int PlusX = 280, PlusY = 245;
constexpr int MinusX = 280, MinusY = 305;
constexpr int OkX = 370, OkY = 317;   // inside both the bid and the result OK boxes

// From the title: Start, the Deal frame; ends with the first Bid frame next.
void StartMatch(Script& s);
// One card from its first Bid frame: `plus` clicks on plus, OK, the two
// board-only frames, OK on the result and the next Deal (or Verdict) frame.
void PlayCard(Script& s, int plus);

// The game's record after a frame was presented: `state` is the state that
// the frame's step chose, the one the next frame runs.
struct Snapshot {
    int state = -1;
    int playerMarbles = 0, computerMarbles = 0, playerBid = 0, computerBid = 0;
    int playerPoints = 0, computerPoints = 0, computerTookLast = 0;
    int dealtCount = 0, currentCard = 0;
    unsigned playerCards = 0, computerCards = 0, dealtCards = 0;   // bit n = card n
    int leftCount = 0;
};
Snapshot StateOf(const kitdriver::PresentedFrame& frame);
std::vector<Snapshot> Snapshots(const kitdriver::RunResult& result);

// Options for a run of the game's WinMain in `dir`, probing its record after
// every present.
kitdriver::RunOptions Options(const std::string& dir);

// Every picture the game loads, in its order, named as the game names them
// (code page 932, without the folder).
const std::vector<std::string>& PictureNames();

// Stand-in pictures: every picture of the game as a 1 x 1 image of its own
// colour (the card faces 30 x 1, so neighbouring cards overlap), written as
// BMP data under the game's file names (the loader reads the content).
// With `blackTail` every picture has one more column, black: a draw with
// transparency leaves it out, an opaque draw shows it.
const std::string& StandIns(bool blackTail = false);
uint32_t Colour(const std::string& name);   // e.g. "marble_10.bmp", "card_3.jpg"
constexpr uint32_t White = 0xFFFFFF;

// Every non-white pixel of a frame whose colour names a stand-in picture,
// as "name@x,y", sorted by y, then x.
std::vector<std::string> Drawn(const kitdriver::PresentedFrame& frame);
bool Has(const std::vector<std::string>& drawn, const std::string& item);
int CountOf(const std::vector<std::string>& drawn, const std::string& name);

// The built game's pictures, and a folder without any; each made once per
// test program and removed at its end.
const std::string& RealPictures();
const std::string& EmptyDir();

}  // namespace yt
