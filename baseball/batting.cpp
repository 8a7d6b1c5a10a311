// Swings, their outcomes, runners and runs, and the change of sides.
#include "baseball.h"

#include "kit.h"

// Where a swing at each square is judged, against the ball's frame-start pixel.
const HitBox SwingBox[9] = {
    {370, 460, 400, 520}, {440, 530, 400, 520}, {500, 590, 400, 520},
    {370, 460, 460, 580}, {440, 530, 460, 580}, {500, 590, 460, 580},
    {370, 460, 520, 640}, {454, 508, 520, 640}, {500, 590, 520, 640},
};

// Where the computer may swing at a pitch aimed at each square.
const HitBox ComputerSwingBox[9] = {
    {390, 442, 420, 490}, {454, 508, 420, 490}, {520, 572, 420, 490},
    {390, 442, 480, 553}, {454, 508, 480, 553}, {520, 572, 480, 553},
    {390, 442, 540, 617}, {454, 508, 540, 617}, {520, 572, 540, 617},
};

namespace {
// Single-letter aliases keep each SwingOutcomeTable row on one line. N is the draw that leaves the
// phase as it is, so the swing is spent without a result.
constexpr int32_t S = PlayPhase::SingleHit;
constexpr int32_t D = PlayPhase::TwoBase;
constexpr int32_t T = PlayPhase::ThreeBase;
constexpr int32_t H = PlayPhase::HomeRun;
constexpr int32_t O = PlayPhase::Out;
constexpr int32_t N = NoResult;
}  // namespace

// RandomUpTo(range) picks the outcome of a swing inside the square's box.
const SwingOutcome SwingOutcomeTable[9] = {
    {3, {D, O, S, S}},
    {5, {T, D, O, O, N, N}},
    {1, {S, O}},
    {3, {H, D, S, O}},
    {10, {H, T, T, S, S, O, O, D, D, D, D}},
    {4, {H, D, S, O, O}},
    {6, {D, O, O, S, S, S, S}},
    {4, {D, O, O, S, S}},
    {1, {S, O}},
};

// The bounds are strict, so a ball exactly on an edge is outside. Neighbouring boxes overlap: a
// ball at x = 450 with y = 450 is inside both SwingBox[0] (370..460) and SwingBox[1] (440..530).
bool InsideHitBox(const HitBox& box, int32_t x, int32_t y)
{
    return box.left < x && x < box.right && box.top < y && y < box.bottom;
}

// Runs only from FlyOneFrame, after StepBallFlight has moved the ball. If that step just ended the
// pitch, the phase is already Strike. Then neither branch reads a new swing, but ResolveSwing
// still handles any flag set earlier.
void RunSwingStep(BaseballMatch& match)
{
    if (match.PlayPhase == PlayPhase::ComputerPitches) {
        ReadSwingKeys(match);
    } else if (match.PlayPhase == PlayPhase::PlayerPitches) {
        DecideComputerSwing(match);
    }
    ResolveSwing(match);
}

// BatterUp is set on every frame the player bats, so a hit in this pitch can put the batter on
// base. Keys 1 to 9 map to squares 0 to 8 through the consecutive DIK_1..DIK_9 codes. A key counts
// only while its hold count is exactly 1.
void ReadSwingKeys(BaseballMatch& match)
{
    match.BatterUp = 1;
    for (int square = 0; square < 9; ++square) {
        if (match.KeyHoldCounts[DIK_1 + square] == 1) match.SwingFlags[square] = 1;
    }
}

// The computer swings only at the square it was aimed at. It swings only when the draw is below 2
// and the ball's frame-start pixel lies inside that square's ComputerSwingBox. After a swing,
// ChoosingPitchType goes back to 1, so the player picks a pitch type again.
void DecideComputerSwing(BaseballMatch& match)
{
    match.BatterUp = 1;
    const int r = RandomUpTo(3);
    if (r < 2 && InsideHitBox(ComputerSwingBox[match.TargetSquare], BallPixelX(match),
                              BallPixelY(match))) {
        match.SwingFlags[match.TargetSquare] = 1;
        match.ChoosingPitchType = 1;
    }
}

// Every flagged square draws its own r. Where several squares are flagged, the last one with a
// result decides the phase. Each flag is cleared here, so a swing is resolved only once. Example:
// square 4 with the ball at pixel (480, 500) is inside {440, 530, 460, 580}, and r = 0 gives
// HomeRun.
void ResolveSwing(BaseballMatch& match)
{
    for (int square = 0; square < 9; ++square) {
        if (match.SwingFlags[square] != 1) continue;
        const SwingOutcome& row = SwingOutcomeTable[square];
        const int r = RandomUpTo(row.range);
        // This is set even for a swing that misses or draws N. HandleOutcome then sees no hit
        // phase and just runs the outcome screen.
        match.OutcomePending = 1;
        if (InsideHitBox(SwingBox[square], BallPixelX(match), BallPixelY(match)) &&
            row.outcome[r] != NoResult) {
            match.PlayPhase = row.outcome[r];
        }
        match.SwingFlags[square] = 0;
    }
}

// BattingSide is copied from HalfInning by DrawPlayScreen earlier in the same frame, so the run
// goes to the side now at bat.
static void ScoreRun(BaseballMatch& match)
{
    if (match.BattingSide == 0) {
        match.PlayerScore += 1;
    } else {
        match.ComputerScore += 1;
    }
}

// Bases are moved from third down, so each runner steps into a base that has already been emptied.
// Example: a single with runners on first and third scores the third-base runner, sends first to
// second and puts the batter on first. Any other phase moves nobody and only stops the flight.
void AdvanceRunners(BaseballMatch& match)
{
    int32_t* base = match.Runners;  // [0] first, [1] second, [2] third
    switch (match.PlayPhase) {
    case PlayPhase::SingleHit:
        if (base[2]) { ScoreRun(match); base[2] = 0; }
        if (base[1]) { base[2] = 1; base[1] = 0; }
        if (base[0]) { base[1] = 1; base[0] = 0; }
        if (match.BatterUp) { base[0] = 1; match.BatterUp = 0; }
        break;
    case PlayPhase::TwoBase:
        if (base[2]) { ScoreRun(match); base[2] = 0; }
        if (base[1]) { ScoreRun(match); base[1] = 0; }
        if (base[0]) { base[2] = 1; base[0] = 0; }
        if (match.BatterUp) { base[1] = 1; match.BatterUp = 0; }
        break;
    case PlayPhase::ThreeBase:
    case PlayPhase::HomeRun:
        // On a triple or a home run every runner scores, and all three bases end empty before the
        // batter is placed.
        for (int b = 2; b >= 0; --b) {
            if (base[b]) { ScoreRun(match); base[b] = 0; }
        }
        if (match.BatterUp) {
            if (match.PlayPhase == PlayPhase::ThreeBase) {
                base[2] = 1;
            } else {
                ScoreRun(match);
            }
            match.BatterUp = 0;
        }
        break;
    }
    match.BallInFlight = 0;
}

// Returns to the pitching phase of the side at bat, keeping bases, outs and score. keepStrikeCount
// is true only after a strike that is not the third. ChoosingPitchType and FlightFrameCount are
// left as they are.
void PrepareNextPitch(BaseballMatch& match, bool keepStrikeCount)
{
    for (int32_t& flag : match.SwingFlags) flag = 0;
    match.PlayPhase = match.BattingSide == 0 ? PlayPhase::ComputerPitches : PlayPhase::PlayerPitches;
    match.BallOffsetX = 0;
    match.BallOffsetY = 0;
    match.BallInFlight = 0;
    if (!keepStrikeCount) match.StrikeCount = 0;
}

// The end screen is chosen when HalfInning reaches 6, but the rest still resets. Its pitching
// phase comes from the new HalfInning's parity, which DrawPlayScreen copies into BattingSide on
// the next frame.
void ChangeSides(BaseballMatch& match)
{
    match.HalfInning += 1;
    for (int32_t& flag : match.SwingFlags) flag = 0;
    if (match.HalfInning == 6) match.BaseballScreen = BaseballScreen::End;
    match.PlayPhase = match.HalfInning % 2 == 0 ? PlayPhase::ComputerPitches : PlayPhase::PlayerPitches;
    match.BallOffsetX = 0;
    match.BallOffsetY = 0;
    match.BallInFlight = 0;
    match.StrikeCount = 0;
    match.OutCount = 0;
    // The side coming to bat starts with empty bases: runners left on by the
    // side that just batted are not theirs to bring home.
    for (int32_t& runner : match.Runners) runner = 0;
}

// The screen of an outcome phase, run in every frame of that phase.
static void RunOutcomeScreen(BaseballMatch& match)
{
    // Each outcome screen is redrawn every frame and moves on only on a frame where Enter's hold
    // count is 1.
    const bool enter = match.KeyHoldCounts[DIK_RETURN] == 1;
    switch (match.PlayPhase) {
    case PlayPhase::Strike:
        DrawImageAt(0, 0, match.StrikeImage, 1);
        match.BallInFlight = 0;
        if (enter) {
            match.StrikeCount += 1;
            // A third strike does not count an out here. It becomes the Out phase, whose screen
            // needs another Enter to add the out.
            if (match.StrikeCount == 3) {
                match.StrikeCount = 0;
                match.PlayPhase = PlayPhase::Out;
            } else {
                PrepareNextPitch(match, true);
            }
        }
        break;
    case PlayPhase::SingleHit:
    case PlayPhase::TwoBase:
    case PlayPhase::ThreeBase:
        DrawImageAt(0, 0,
                    match.PlayPhase == PlayPhase::SingleHit ? match.SingleHitImage
                    : match.PlayPhase == PlayPhase::TwoBase ? match.TwoBaseImage
                                                            : match.ThreeBaseImage,
                    1);
        match.BallInFlight = 0;
        if (enter) PrepareNextPitch(match, false);
        break;
    case PlayPhase::HomeRun: {
        // The ball sails away over the screen until Enter.
        const int32_t ballY = (match.BallOffsetY + 21016) / 60;
        DrawImageAt(0, 0, match.HomeRunImage, 1);
        DrawImageAt((match.BallOffsetX + 27016) / 60, ballY, match.BallSheetHandles[0], 1);
        DrawImageAt(280, 202, match.HomeRunCaptionImage, 1);
        // It only climbs, so once it is wholly above the screen it stays
        // there: the offsets stop, and cannot overflow however long the
        // screen is left open.
        if (ballY + BallCellSize > 0) {
            // At 100 per frame the ball climbs 100 / 60 of a pixel each frame and drifts right by
            // 10 / 60.
            match.BallOffsetX += 10;
            match.BallOffsetY -= 100;
        }
        match.BallInFlight = 0;
        if (enter) PrepareNextPitch(match, false);
        break;
    }
    case PlayPhase::Out:
        DrawImageAt(0, 0, match.OutImage, 1);
        match.BallInFlight = 0;
        if (enter) {
            match.OutCount += 1;
            // A third out goes to the Change screen, and a further Enter there calls ChangeSides.
            if (match.OutCount == 3) {
                match.OutCount = 0;
                match.StrikeCount = 0;
                match.PlayPhase = PlayPhase::Change;
            } else {
                PrepareNextPitch(match, false);
            }
        }
        break;
    case PlayPhase::Change:
        DrawImageAt(0, 0, match.ChangeImage, 1);
        if (enter) ChangeSides(match);
        break;
    }
}

// Runs on every play frame after the pitching step. In the two pitching phases, RunOutcomeScreen
// matches no case and does nothing. On the frame a swing yields a hit, only the runners move. The
// next frame has OutcomePending 0 and shows the hit's screen.
void HandleOutcome(BaseballMatch& match)
{
    const int32_t phase = match.PlayPhase;
    const bool hit = phase == PlayPhase::SingleHit || phase == PlayPhase::TwoBase ||
                     phase == PlayPhase::ThreeBase || phase == PlayPhase::HomeRun;
    if (match.OutcomePending == 1 && hit) {
        AdvanceRunners(match);  // its screen shows from the next frame on
    } else {
        RunOutcomeScreen(match);
    }
    match.OutcomePending = 0;
}
