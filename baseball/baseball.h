// Pitchora: a baseball duel against the computer on one 960 x 704 screen.
// The whole game state lives in one BaseballMatch owned by WinMain; the
// steps below work on it in place, once per frame.
#pragma once

#include <cstdint>

#include "key_hold.h"

// Screen modes (BaseballMatch::BaseballScreen).
namespace BaseballScreen {
enum : int32_t { Play = 0, Title = 1, End = 2, Difficulty = 3 };
}

// Phases of play inside the play screen (BaseballMatch::PlayPhase).
namespace PlayPhase {
enum : int32_t {
    ComputerPitches = 0,  // the player bats
    PlayerPitches = 1,    // the computer bats
    Strike = 2,
    SingleHit = 3,
    TwoBase = 4,
    ThreeBase = 5,
    HomeRun = 6,
    Out = 7,
    Change = 8,
};
}

// Ball arithmetic is in 1/60 pixel; the release point is pixel (430, 210).
enum : int32_t { ReleasePointX = 25800, ReleasePointY = 12600 };

// The ball sheet's cells are this many pixels square.
enum : int32_t { BallCellSize = 32 };

struct BaseballMatch {
    // Screen and play state.
    int32_t BaseballScreen = BaseballScreen::Title;
    int32_t PlayPhase = PlayPhase::ComputerPitches;
    int32_t Difficulty = 0;          // chosen on the difficulty screen

    // Pitch and ball.
    int32_t PitchType = 0;           // 0..7
    int32_t TargetSquare = 0;        // 0..8, row by row from the top left
    int32_t ChoosingPitchType = 1;   // 1: the player's next key picks the type
    int32_t BallOffsetX = 0;         // from the release point, 1/60 px
    int32_t BallOffsetY = 0;
    int32_t BallPositionX = 0;       // frame-start position, 1/60 px
    int32_t BallPositionY = 0;
    int32_t BallInFlight = 0;
    int32_t FlightFrameCount = 0;

    // Count, innings and score.
    int32_t StrikeCount = 0;
    int32_t OutCount = 0;
    int32_t HalfInning = 0;          // even: the player bats; 6 ends the match
    int32_t BattingSide = 0;         // HalfInning % 2, taken every play frame
    int32_t PlayerScore = 0;
    int32_t ComputerScore = 0;
    int32_t Runners[3] = {0, 0, 0};  // first, second, third base
    int32_t BatterUp = 0;
    int32_t SwingFlags[9] = {};
    int32_t OutcomePending = 0;

    // Which pitch types the computer may throw, by difficulty.
    int32_t PitchAvailability[3][8] = {
        {0, 0, 0, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 0, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1},
    };

    // Images; -1 where a file could not be loaded.
    int32_t BallSheetHandles[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t PitcherImages[2] = {-1, -1};  // by BattingSide
    int32_t BatterImages[2] = {-1, -1};   // by BattingSide
    int32_t StrikeZoneImage = -1;
    int32_t HomeRunImage = -1;
    int32_t HomeRunCaptionImage = -1;
    int32_t ThreeBaseImage = -1;
    int32_t TwoBaseImage = -1;
    int32_t SingleHitImage = -1;
    int32_t OutImage = -1;
    int32_t StrikeImage = -1;
    int32_t ChangeImage = -1;
    int32_t TitleImage = -1;
    int32_t DifficultyImage = -1;
    int32_t VictoryImage = -1;
    int32_t DefeatImage = -1;
    int32_t TieImage = -1;

    int32_t BlackColor = 0;
    int32_t KeyHoldCounts[KeyCount] = {};
};

// The match WinMain is running, while it runs (null otherwise); lets a
// debugger or a test harness look at the state between frames.
extern const BaseballMatch* RunningMatch;

// A screen rectangle; a point is inside when left < x < right and top < y < bottom.
struct HitBox {
    int32_t left, right, top, bottom;
};
bool InsideHitBox(const HitBox& box, int32_t x, int32_t y);

// One row of FlightStepTable: the step before the break, the break row and
// the step from the break row on. Rows marked unroundedRow test the row
// BallPositionY / 60 against the break row instead of BallPixelY.
struct FlightStep {
    int32_t firstDx, firstDy, breakRow, secondDx, secondDy;
    bool unroundedRow;
};

// A draw of r in SwingOutcomeTable that leaves the phase as it is.
enum : int32_t { NoResult = -1 };

struct SwingOutcome {
    int32_t range;         // RandomUpTo(range)
    int32_t outcome[11];   // PlayPhase by draw, or NoResult
};

extern const FlightStep FlightStepTable[8][9];
extern const int32_t PitchFrameLimit[8];
extern const HitBox SwingBox[9];
extern const HitBox ComputerSwingBox[9];
extern const SwingOutcome SwingOutcomeTable[9];

// Program shell (main.cpp).
void ResetBaseballMatch(BaseballMatch& match);
void RunTitleScreen(BaseballMatch& match);
void RunDifficultyScreen(BaseballMatch& match);
void RunPlayScreen(BaseballMatch& match);
void DrawPlayScreen(BaseballMatch& match);
void ShowEndScreen(BaseballMatch& match);

// Pitching and flight (pitch.cpp).
int32_t BallPixelX(const BaseballMatch& match);
int32_t BallPixelY(const BaseballMatch& match);
void RunPlayPhaseStep(BaseballMatch& match);
void RunComputerPitchesStep(BaseballMatch& match);
void RunPlayerPitchesStep(BaseballMatch& match);
void ChooseComputerPitch(BaseballMatch& match);
void StepBallFlight(BaseballMatch& match);

// Batting and innings (batting.cpp).
void RunSwingStep(BaseballMatch& match);
void ReadSwingKeys(BaseballMatch& match);
void DecideComputerSwing(BaseballMatch& match);
void ResolveSwing(BaseballMatch& match);
void HandleOutcome(BaseballMatch& match);
void AdvanceRunners(BaseballMatch& match);
void PrepareNextPitch(BaseballMatch& match, bool keepStrikeCount);
void ChangeSides(BaseballMatch& match);
