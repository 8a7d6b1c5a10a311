// Pitchora's shell: start-up, the frame loop and the title, difficulty,
// play and end screens.
#include "baseball.h"

#include "kit.h"

// WinMain sets this once the pictures are loaded and clears it after ShutdownKit.
const BaseballMatch* RunningMatch = nullptr;

// Clears only the play state. Difficulty, the images, the key counts, PitchType, TargetSquare and
// BaseballScreen are kept, and the caller sets the screen.
void ResetBaseballMatch(BaseballMatch& match)
{
    match.PlayPhase = PlayPhase::ComputerPitches;
    match.ChoosingPitchType = 1;
    match.BallOffsetX = 0;
    match.BallOffsetY = 0;
    match.BallInFlight = 0;
    match.FlightFrameCount = 0;
    match.StrikeCount = 0;
    match.OutCount = 0;
    match.HalfInning = 0;
    match.PlayerScore = 0;
    match.ComputerScore = 0;
    for (int32_t& runner : match.Runners) runner = 0;
    match.BatterUp = 0;
    for (int32_t& flag : match.SwingFlags) flag = 0;
    match.OutcomePending = 0;
}

void RunTitleScreen(BaseballMatch& match)
{
    DrawImageAt(0, 0, match.TitleImage, 1);
    if (match.KeyHoldCounts[DIK_RETURN] == 1) {
        // The difficulty screen runs in this same frame. Enter is not one of its keys, so this
        // press picks nothing there.
        match.BaseballScreen = BaseballScreen::Difficulty;
        RunDifficultyScreen(match);
    }
}

void RunDifficultyScreen(BaseballMatch& match)
{
    DrawImageAt(0, 0, match.DifficultyImage, 1);
    if (match.KeyHoldCounts[DIK_Z] == 1) {
        match.Difficulty = 0;
    } else if (match.KeyHoldCounts[DIK_X] == 1) {
        match.Difficulty = 1;
    } else if (match.KeyHoldCounts[DIK_C] == 1) {
        match.Difficulty = 2;
    } else {
        // With no choice this frame, the screen stays and is drawn again next frame.
        return;
    }
    match.BaseballScreen = BaseballScreen::Play;
    // The play screen starts in the frame the choice is made.
    RunPlayScreen(match);
}

void RunPlayScreen(BaseballMatch& match)
{
    // Drawing comes first because DrawPlayScreen fixes BallPosition from the offsets before
    // StepBallFlight moves them. The ball is then drawn and judged at where the frame began.
    DrawPlayScreen(match);
    RunPlayPhaseStep(match);
    // The Enter that ends the sixth half-inning shows the result at once.
    if (match.BaseballScreen == BaseballScreen::End) ShowEndScreen(match);
}

void DrawPlayScreen(BaseballMatch& match)
{
    match.BattingSide = match.HalfInning % 2;
    DrawImageAt(0, 0, match.PitcherImages[match.BattingSide], 1);
    DrawImageAt(570, 270, match.BatterImages[match.BattingSide], 1);
    DrawImageAt(0, 0, match.StrikeZoneImage, 1);
    DrawFormattedText(0, 100, match.BlackColor, "自分の得点 %d", match.PlayerScore);
    DrawFormattedText(0, 150, match.BlackColor, "相手の得点 %d", match.ComputerScore);
    // With zero offsets this is the release point: (12600 + 16) / 60 = 210 and (25800 + 16) / 60 =
    // 430.
    match.BallPositionY = match.BallOffsetY + ReleasePointY;
    match.BallPositionX = match.BallOffsetX + ReleasePointX;
}

void ShowEndScreen(BaseballMatch& match)
{
    if (match.PlayerScore > match.ComputerScore) {
        DrawImageAt(0, 0, match.VictoryImage, 1);
    } else if (match.PlayerScore == match.ComputerScore) {
        DrawImageAt(0, 0, match.TieImage, 1);
    } else {
        DrawImageAt(0, 0, match.DefeatImage, 1);
    }
    // F1 returns to the title with the chosen difficulty kept.
    if (match.KeyHoldCounts[DIK_F1] == 1) {
        ResetBaseballMatch(match);
        match.BaseballScreen = BaseballScreen::Title;
    }
}

static void RunScreenStep(BaseballMatch& match)
{
    switch (match.BaseballScreen) {
    case BaseballScreen::Title: RunTitleScreen(match); break;
    case BaseballScreen::Difficulty: RunDifficultyScreen(match); break;
    case BaseballScreen::Play: RunPlayScreen(match); break;
    case BaseballScreen::End: ShowEndScreen(match); break;
    }
}

static void LoadPictures(BaseballMatch& match)
{
    // The 16 cells of ball.png fill BallSheetHandles. Only cell 0 is drawn by the flight and
    // home-run code.
    LoadImageSheet("画像/ball.png", 16, 4, 4, BallCellSize, BallCellSize,
                   match.BallSheetHandles, 0);
    match.BatterImages[0] = LoadImageFile("画像/バッター赤左打ち.png", 0);
    match.BatterImages[1] = LoadImageFile("画像/バッター青左打ち.png", 0);
    match.StrikeZoneImage = LoadImageFile("画像/ストライクゾーン.png", 0);
    match.HomeRunImage = LoadImageFile("画像/ホームラン.png", 0);
    match.HomeRunCaptionImage = LoadImageFile("画像/HOMERUN.png", 0);
    match.ThreeBaseImage = LoadImageFile("画像/THREEBASE.png", 0);
    match.TwoBaseImage = LoadImageFile("画像/TWOBASE.png", 0);
    match.SingleHitImage = LoadImageFile("画像/SINGLEHIT.png", 0);
    match.OutImage = LoadImageFile("画像/OUT.png", 0);
    match.StrikeImage = LoadImageFile("画像/STRIKE.png", 0);
    match.ChangeImage = LoadImageFile("画像/change.png", 0);
    match.TitleImage = LoadImageFile("画像/title.png", 0);
    match.DifficultyImage = LoadImageFile("画像/難易度.png", 0);
    match.VictoryImage = LoadImageFile("画像/勝利.png", 0);
    match.DefeatImage = LoadImageFile("画像/敗北.png", 0);
    match.TieImage = LoadImageFile("画像/引き分け.png", 0);
    // The pitcher pictures are indexed by BattingSide like the batter pictures: index 1 is drawn
    // while the computer bats.
    match.PitcherImages[1] = LoadImageFile("画像/pitcher.png", 0);
    match.PitcherImages[0] = LoadImageFile("画像/pitcher2.png", 0);
}

int WinMain(void*, void*, char*, int)
{
    // Every field takes its start value here: play fields, pitch table,
    // key counters 0, ball cells -1.
    BaseballMatch match;
    match.BlackColor = ComposeColor(0, 0, 0);

    // The window mode and the 960 x 704 screen mode are set before InitializeKit. Any failure
    // returns -1 before a picture is loaded.
    if (ChangeWindowMode(1) != 0) return -1;
    if (SetScreenMode(960, 704, 32, 60) == -1) return -1;
    if (InitializeKit() == -1) return -1;

    match.BaseballScreen = BaseballScreen::Title;
    LoadPictures(match);
    RunningMatch = &match;

    // The loop ends on a failed clear or key update, on Escape, or when PumpWindowMessages returns
    // nonzero. All of these paths reach ShutdownKit.
    if (PumpWindowMessages() == 0) {
        for (;;) {
            if (ClearDrawTarget() != 0) break;
            if (UpdateKeyHoldCounts(match.KeyHoldCounts) != 0) break;
            // Any nonzero count counts, so Escape quits even while held from an earlier frame.
            if (match.KeyHoldCounts[DIK_ESCAPE] != 0) break;
            RunScreenStep(match);
            PresentScreen();
            if (PumpWindowMessages() != 0) break;
        }
    }

    ShutdownKit();
    RunningMatch = nullptr;
    return 0;
}
