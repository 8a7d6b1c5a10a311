// Helpers for Pitchora's tests: input scripts, a probe that copies the
// running match out of the program, marker pictures and seed finding.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "baseball.h"
#include "kit.h"
#include "kit_driver.h"

namespace pitchtest {

// Colours of the marker pictures (MakeMarkerPictures). Screens fill the whole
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

// A fresh folder with every picture of the game as a marker picture
// (`ballOnly`: only the ball sheet, everything else missing).
std::string MakeMarkerPictures(bool ballOnly = false);
// A fresh empty folder: every picture missing.
std::string MakeEmptyFolder();
// The built game's folder with its real pictures.
std::string RealPicturesFolder();

// Frame-by-frame keyboard script.
class Script {
public:
    // One frame with these keys down.
    Script& Press(std::initializer_list<int> keys);
    // n frames with nothing down.
    Script& Idle(int n = 1);
    // n frames with these keys held down.
    Script& Hold(std::initializer_list<int> keys, int n);
    // The frame number the next entry will have.
    int Next() const { return int(frames.size()); }

    std::vector<kitdriver::FrameInput> frames;
};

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

// Draws made by RandomUpTo for a given seed, as the kit makes them.
class Draws {
public:
    explicit Draws(uint32_t seed);
    int UpTo(int max);
    long Count() const { return count_; }

private:
    std::mt19937 twister_;
    long count_ = 0;
};

// The draws of one computer pitch at `difficulty`: the type (drawn again
// while not allowed), then the square.
void DrawPitch(Draws& draws, int difficulty, int* type, int* square);

// The first seed (from `from` on) whose first computer pitch at `difficulty`
// is `type` at `square`; `then`, if given, must also accept the draws that
// follow the pitch.
uint32_t SeedForPitch(int difficulty, int type, int square,
                      std::function<bool(Draws&)> then = nullptr, uint32_t from = 1);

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
