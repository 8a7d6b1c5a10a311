// Choosing and launching a pitch, and the ball's flight one step a frame.
#include "baseball.h"

#include "kit.h"

namespace {

// A row the ball never reaches: the straight pitches never break.
constexpr int32_t Straight = 100000;

}  // namespace

// Steps in 1/60 px per frame: {first dx, first dy, break row, second dx,
// second dy, row test without rounding}, by pitch type and target square.
const FlightStep FlightStepTable[8][9] = {
    // Type 0 (A): straight; dx by column, dy by row.
    {
        {-50, 520, Straight, -50, 520, false},
        {80, 520, Straight, 80, 520, false},
        {210, 520, Straight, 210, 520, false},
        {-50, 650, Straight, -50, 650, false},
        {80, 650, Straight, 80, 650, false},
        {210, 650, Straight, 210, 650, false},
        {-50, 780, Straight, -50, 780, false},
        {80, 780, Straight, 80, 780, false},
        {210, 780, Straight, 210, 780, false},
    },
    // Type 1 (S).
    {
        {-300, 310, 300, 130, 310, false},
        {-100, 320, 320, 200, 320, false},
        {-80, 320, 300, 250, 320, false},
        {-300, 400, 300, 90, 390, false},
        {-60, 400, 400, 220, 400, false},
        {-80, 410, 300, 250, 390, false},
        {-200, 460, 400, 150, 460, false},
        {-100, 430, 400, 200, 430, false},
        {-40, 460, 400, 300, 460, false},
    },
    // Type 2 (D).
    {
        {160, 280, 300, -140, 280, false},
        {250, 280, 300, -100, 280, false},
        {280, 280, 350, -100, 280, false},
        {150, 360, 350, -170, 360, false},
        {220, 360, 350, -130, 360, false},
        {260, 360, 400, -130, 360, false},
        {150, 430, 400, -210, 430, false},
        {220, 430, 400, -180, 430, false},
        {260, 430, 450, -180, 430, false},
    },
    // Type 3 (F).
    {
        {-120, 320, 415, 250, 150, false},
        {-10, 320, 415, 250, 130, false},
        {80, 320, 415, 250, 140, false},
        {-120, 400, 480, 250, 160, false},
        {-10, 400, 480, 250, 200, false},
        {70, 400, 480, 250, 180, false},
        {-80, 450, 540, 250, 240, false},
        {-10, 450, 540, 250, 250, false},
        {70, 450, 540, 250, 250, false},
    },
    // Type 4 (Z).
    {
        {70, 350, 400, -250, 150, false},
        {170, 350, 400, -200, 150, false},
        {270, 350, 400, -160, 150, false},
        {60, 400, 470, -250, 200, false},
        {170, 400, 470, -300, 200, false},
        {250, 400, 470, -250, 200, false},
        {30, 450, 540, -300, 250, false},
        {100, 450, 540, -250, 250, false},
        {180, 450, 540, -250, 250, false},
    },
    // Type 5 (X).
    {
        {-60, 300, 360, 0, 200, false},
        {60, 300, 360, 0, 200, false},
        {200, 300, 360, 0, 200, false},
        {-60, 350, 420, 0, 300, false},
        {60, 350, 420, 0, 300, false},
        {170, 350, 420, 0, 300, false},
        {-40, 400, 500, 0, 400, false},
        {40, 400, 500, 0, 400, false},
        {140, 400, 500, 0, 400, false},
    },
    // Type 6 (C): straight.
    {
        {-25, 250, Straight, -25, 250, false},
        {40, 250, Straight, 40, 250, false},
        {105, 250, Straight, 105, 250, false},
        {-25, 315, Straight, -25, 315, false},
        {40, 315, Straight, 40, 315, false},
        {105, 315, Straight, 105, 315, false},
        {-25, 380, Straight, -25, 380, false},
        {40, 380, Straight, 40, 380, false},
        {105, 380, Straight, 105, 380, false},
    },
    // Type 7 (7); the bottom row tests the unrounded row.
    {
        {-90, 160, 350, 80, 160, false},
        {-20, 160, 350, 80, 160, false},
        {-15, 160, 300, 110, 160, false},
        {-100, 200, 400, 110, 200, false},
        {-30, 200, 400, 110, 200, false},
        {-20, 200, 350, 130, 200, false},
        {-100, 240, 450, 150, 240, true},
        {-40, 240, 450, 150, 240, true},
        {-20, 240, 400, 150, 240, true},
    },
};

// A pitch ends as a strike in the first flight frame n with n * 60 > limit.
const int32_t PitchFrameLimit[8] = {1700, 2700, 3000, 3000, 3100, 3300, 3320, 5400};

int32_t BallPixelX(const BaseballMatch& match)
{
    // Adding 16 before dividing makes a remainder of 44 or more round up. For example, 25843 gives
    // 430 and 25844 gives 431. Negative positions truncate toward zero.
    return (match.BallPositionX + 16) / 60;
}

int32_t BallPixelY(const BaseballMatch& match)
{
    return (match.BallPositionY + 16) / 60;
}

void RunPlayPhaseStep(BaseballMatch& match)
{
    // Only the pitching phases move the ball. Every phase still reaches HandleOutcome, which runs
    // the outcome screens.
    if (match.PlayPhase == PlayPhase::ComputerPitches) {
        RunComputerPitchesStep(match);
    } else if (match.PlayPhase == PlayPhase::PlayerPitches) {
        RunPlayerPitchesStep(match);
    }
    HandleOutcome(match);
}

// The flight step of a pitching phase, with the swing that follows it.
static void FlyOneFrame(BaseballMatch& match)
{
    StepBallFlight(match);
    RunSwingStep(match);
}

void RunComputerPitchesStep(BaseballMatch& match)
{
    if (match.BallInFlight == 0) {
        // With no ball in flight, the computer waits for Space. The pitch is chosen and flies its
        // first step in that same frame.
        if (match.KeyHoldCounts[DIK_SPACE] != 1) return;
        ChooseComputerPitch(match);
    }
    FlyOneFrame(match);
}

void RunPlayerPitchesStep(BaseballMatch& match)
{
    // Indexed by pitch type, so the keys follow the letters in FlightStepTable's comments.
    static const int typeKeys[8] = {DIK_A, DIK_S, DIK_D, DIK_F, DIK_Z, DIK_X, DIK_C, DIK_7};

    DrawTextAt(400, 300, "何を投げるか選んでね", match.BlackColor, 0);
    // Only DecideComputerSwing and ResetBaseballMatch set this back to 1. After a pitch the
    // computer lets go by, the type is kept, and only a square is asked for.
    if (match.ChoosingPitchType == 1) {
        for (int type = 0; type < 8; ++type) {
            if (match.KeyHoldCounts[typeKeys[type]] == 1) {
                match.PitchType = type;
                match.ChoosingPitchType = 0;
                break;
            }
        }
    } else {
        DrawTextAt(380, 400, "どこに投げるか選んでね", match.BlackColor, 0);
        for (int square = 0; square < 9; ++square) {
            if (match.KeyHoldCounts[DIK_1 + square] == 1) {
                // Re-aiming during flight switches StepBallFlight to the new square's row of steps
                // from the next step on.
                match.TargetSquare = square;
                if (match.BallInFlight == 0) {  // launch; in flight it re-aims
                    match.FlightFrameCount = 0;
                    match.BallInFlight = 1;
                }
                break;
            }
        }
    }
    if (match.BallInFlight == 1) FlyOneFrame(match);
}

void ChooseComputerPitch(BaseballMatch& match)
{
    // Redraws until the type is allowed at this difficulty. At difficulty 0 only types 5, 6 and 7
    // pass.
    do {
        match.PitchType = RandomUpTo(7);
    } while (match.PitchAvailability[match.Difficulty][match.PitchType] == 0);
    match.TargetSquare = RandomUpTo(8);
    match.BallInFlight = 1;
    match.FlightFrameCount = 0;
}

void StepBallFlight(BaseballMatch& match)
{
    const FlightStep& step = FlightStepTable[match.PitchType][match.TargetSquare];
    // BallPositionY is the frame-start position set by DrawPlayScreen, so the break is tested
    // where the ball was before this step.
    const int32_t unroundedRow = match.BallPositionY / 60;
    // The two rows can differ by one. Position 26990 gives 449 unrounded but (27006) / 60 = 450
    // rounded, so against a break row of 450 the rounded test breaks one frame sooner.
    const int32_t breakTestRow = step.unroundedRow ? unroundedRow : BallPixelY(match);
    // Example: type 1 at square 0 starts at row 210 and steps 310 per frame. In frame 18 it starts
    // at offset 5270 and row (17870 + 16) / 60 = 298, so it still takes the first step. In frame
    // 19 it starts at offset 5580 and row 303, so it takes the second step from then on.
    if (breakTestRow >= step.breakRow) {
        match.BallOffsetX += step.secondDx;
        match.BallOffsetY += step.secondDy;
    } else {
        match.BallOffsetX += step.firstDx;
        match.BallOffsetY += step.firstDy;
    }

    // Drawn where the frame began; type 7 at the row without rounding.
    const int32_t drawnRow = match.PitchType == 7 ? unroundedRow : BallPixelY(match);
    // The position drawn is the frame-start one, so the picture lags the offsets by one step.
    DrawImageAt(BallPixelX(match), drawnRow, match.BallSheetHandles[0], 1);

    match.FlightFrameCount += 1;
    // Type 0's limit of 1700 ends it on flight frame 29 (29 * 60 = 1740, while 28 * 60 = 1680).
    // RunSwingStep still runs after this, and a swing resolved in this frame can replace Strike
    // with a hit.
    if (match.FlightFrameCount * 60 > PitchFrameLimit[match.PitchType]) {
        match.BallInFlight = 0;
        match.PlayPhase = PlayPhase::Strike;
    }
}
