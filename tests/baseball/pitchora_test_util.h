// Helpers for Pitchora's tests: folders of marker pictures, runs of the game
// with its match copied out after every frame, the ball's place and seed finding.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "baseball.h"
#include "test_support.h"

namespace pitchtest {

// Colours of the marker pictures (MarkerPictures). Screens fill the whole
// screen; overlays are small opaque patches on a transparent picture.
enum : uint32_t {
    TitleColor = 0x101060,
    DifficultyColor = 0x106010,
    PlayerBatsColor = 0xC0C0C0,    // pitcher2.png
    ComputerBatsColor = 0xA0A0A0,  // pitcher.png
    VictoryColor = 0xF0D000,
    DefeatColor = 0x0030F0,
    TieColor = 0x00F0F0,
    BallColor = 0xFF00FF,          // cell 0 of ball.png
    OtherCellColor = 0x00FF00,
    RedBatterColor = 0xE00000,     // 40 x 40 patch, drawn at (570, 270)
    BlueBatterColor = 0x0000E0,
    ZoneColor = 0x808000,          // patch at (300, 650)
    StrikeColor = 0xFF8000,        // outcome patches, 30 x 30 at (0, 0)
    SingleColor = 0x80FF80,
    TwoBaseColor = 0x40C040,
    ThreeBaseColor = 0x208020,
    HomeRunColor = 0xFFFF80,
    OutColor = 0x800000,
    ChangeColor = 0x000080,
    HomeRunCaptionColor = 0xFFC0C0,  // 30 x 30 patch, drawn at (280, 202)
};
// The end screens have a transparent hole around this pixel.
enum { EndHoleX = 905, EndHoleY = 685 };

// "画像/ball.png" as the game names it (code page 932).
extern const char* const BallSheetPath;

// Flight frame in which each pitch type ends as a strike.
constexpr int LimitFrame[8] = {29, 46, 51, 51, 52, 56, 56, 91};

// Folders to run the game in, each made once per test program and removed
// at its end: every picture of the game as a marker picture (`ballOnly`:
// only the ball sheet, everything else missing), no picture at all, or the
// built game's real pictures.
const std::string& MarkerPictures(bool ballOnly = false);
const std::string& EmptyFolder();
const std::string& RealPictures();

using support::RandomUpToModel;
using support::Script;

// Options for a run of Pitchora's WinMain in `folder`, probing the match
// after every present and keeping pixels of the frames `capture` accepts
// (none by default).
kitdriver::RunOptions Options(const std::string& folder, const Script& script,
                              std::function<bool(int)> capture = nullptr);
kitdriver::RunResult RunPitchora(const kitdriver::RunOptions& options);

// The match as it stood after frame `frame` was presented; fails the test
// (and returns a default match) when that frame was not presented.
BaseballMatch MatchAt(const kitdriver::RunResult& result, int frame);

// Top-left of the ball marker in a captured frame, {-1, -1} when absent.
struct Point {
    int x = -1, y = -1;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
Point FindBall(const kitdriver::PresentedFrame& frame);

// The draws of one computer pitch at `difficulty`: the type (drawn again
// while not allowed), then the square.
void DrawPitch(RandomUpToModel& draws, int difficulty, int* type, int* square);

// The first seed (from `from` on) whose first computer pitch at `difficulty`
// is `type` at `square`; `then`, if given, must also accept the draws that
// follow the pitch.
uint32_t SeedForPitch(int difficulty, int type, int square,
                      std::function<bool(RandomUpToModel&)> then = nullptr, uint32_t from = 1);

// Runs `body` inside a started kit (960 x 704, fixed seed) in a child
// process, with the working directory `folder`; `body` draws into one frame
// and returns a text that comes back as the frame's probe.
struct KitRun {
    std::string text;
    kitdriver::PresentedFrame frame;
    int exitCode = 0, signal = 0;
};
KitRun RunInKit(const std::string& folder, uint32_t seed, std::function<std::string()> body);

// Script helpers for whole innings.
// The player bats and strikes out `outs` times without swinging (the
// computer's pitches end as strikes; each screen gets a fresh Enter).
void StrikeOutPlayer(Script& script, int outs);
// The computer bats; the player throws every pitch at `squareKey` (and first
// picks the type with `typeKey` when it is not 0); `wait` frames per pitch.
void StrikeOutComputer(Script& script, int outs, int typeKey, int squareKey, int wait);

}  // namespace pitchtest
