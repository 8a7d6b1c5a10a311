/*
 * Sets up what Pitchora's tests share: temporary folders of flat-colour marker PNGs, run options
 * that record the match after each present, the replay of the computer's pitch draws used to
 * search for seeds, and script builders for whole innings. The folder helpers keep function-local
 * static TempDirs, so each folder is built on the first call and reused for the rest of the test
 * program. Options fills in the input, the working folder, seed 1 and the probe; RunPitchora runs
 * WinMain and checks how it exited; MatchAt then reads the recorded match of any presented frame.
 * SeedForPitch replays DrawPitch on a fresh RandomUpToModel for each candidate seed.
 */
#include "pitchora_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_pictures.h"

namespace fs = std::filesystem;

namespace pitchtest {

const char* const BallSheetPath = "\x89\xe6\x91\x9c/ball.png";

namespace {

// A half-open box: it covers x to x + w - 1 and y to y + h - 1.
struct Rect {
    int x, y, w, h;
};

// A w x h picture, transparent except `patch` filled with `color` (opaque).
void SavePicture(const fs::path& path, int w, int h, Rect patch, uint32_t color)
{
    // Pixels inside the patch get alpha 0xFF ORed onto the colour, and all others are 0, which is
    // fully transparent. For example, {300, 650, 20, 20} fills x 300..319 and y 650..669.
    const bool ok = support::SavePng(path.string(), w, h, [&](int x, int y) {
        const bool in = x >= patch.x && x < patch.x + patch.w && y >= patch.y && y < patch.y + patch.h;
        return in ? 0xFF000000u | color : 0u;
    }, true);
    // EXPECT rather than ASSERT, so a failed save is reported but the other pictures are still
    // written.
    EXPECT_TRUE(ok) << path;
}

void SaveScreen(const fs::path& path, uint32_t color)
{
    SavePicture(path, 960, 704, {0, 0, 960, 704}, color);
}

// An end screen: opaque but for a transparent hole (EndHole) through which
// whatever was drawn before it shows.
void SaveEndScreen(const fs::path& path, uint32_t color)
{
    const bool ok = support::SavePng(path.string(), 960, 704, [&](int x, int y) {
        // The hole is 10 x 10 pixels, covering x 900..909 and y 680..689, so EndHoleX/EndHoleY
        // sits inside it.
        const bool hole = x >= EndHoleX - 5 && x < EndHoleX + 5 && y >= EndHoleY - 5 && y < EndHoleY + 5;
        return hole ? 0u : 0xFF000000u | color;
    }, true);
    EXPECT_TRUE(ok) << path;
}

// The ball sheet: cell 0 in the ball's colour, the other cells in another.
void SaveBallSheet(const fs::path& path)
{
    const bool ok = support::SavePng(path.string(), 128, 128, [](int x, int y) {
        // Only the top-left 32 x 32 square of the 128 x 128 sheet is in BallColor. A frame showing
        // BallColor therefore shows cell 0.
        return 0xFF000000u | (x < 32 && y < 32 ? BallColor : OtherCellColor);
    }, true);
    EXPECT_TRUE(ok) << path;
}

support::TempDir MakeMarkerPictures(bool ballOnly)
{
    support::TempDir dir("pitchora");
    const fs::path pics = fs::path(dir.path()) / "画像";
    fs::create_directories(pics);
    SaveBallSheet(pics / "ball.png");
    // The ball-only folder stops here, so every other picture the game asks for is missing.
    if (ballOnly) return dir;
    SaveScreen(pics / "title.png", TitleColor);
    SaveScreen(pics / "難易度.png", DifficultyColor);
    SaveScreen(pics / "pitcher2.png", PlayerBatsColor);
    SaveScreen(pics / "pitcher.png", ComputerBatsColor);
    SaveEndScreen(pics / "勝利.png", VictoryColor);
    SaveEndScreen(pics / "敗北.png", DefeatColor);
    SaveEndScreen(pics / "引き分け.png", TieColor);
    SavePicture(pics / "バッター赤左打ち.png", 40, 40, {0, 0, 40, 40}, RedBatterColor);
    SavePicture(pics / "バッター青左打ち.png", 40, 40, {0, 0, 40, 40}, BlueBatterColor);
    // A full-screen transparent picture with one 20 x 20 patch, so only x 300..319, y 650..669
    // shows ZoneColor.
    SavePicture(pics / "ストライクゾーン.png", 960, 704, {300, 650, 20, 20}, ZoneColor);
    const std::pair<const char*, uint32_t> outcomes[] = {
        {"STRIKE.png", StrikeColor},       {"SINGLEHIT.png", SingleColor},
        {"TWOBASE.png", TwoBaseColor},     {"THREEBASE.png", ThreeBaseColor},
        {"ホームラン.png", HomeRunColor},  {"OUT.png", OutColor},
        {"change.png", ChangeColor},       {"HOMERUN.png", HomeRunCaptionColor},
    };
    for (const auto& [name, color] : outcomes) SavePicture(pics / name, 30, 30, {0, 0, 30, 30}, color);
    return dir;
}

}  // namespace

const std::string& MarkerPictures(bool ballOnly)
{
    // Both statics are set up the first time control passes through this function, whatever
    // `ballOnly` is. Later calls return the same paths.
    static const support::TempDir all = MakeMarkerPictures(false);
    static const support::TempDir ballSheet = MakeMarkerPictures(true);
    return ballOnly ? ballSheet.path() : all.path();
}

const std::string& EmptyFolder()
{
    static const support::TempDir empty("pitchora");
    return empty.path();
}

const std::string& RealPictures()
{
    static const support::TempDir copy = support::GameFolderCopy("Pitchora");
    return copy.path();
}

kitdriver::RunOptions Options(const std::string& folder, const Script& script,
                              std::function<bool(int)> capture)
{
    kitdriver::RunOptions options;
    options.input = script.frames;
    options.workDir = folder;
    // A fixed seed keeps the game's random draws the same from run to run.
    options.seed = 1;
    // A null capture is replaced by one that keeps no frames, so the driver always has a callable.
    options.capture = capture ? capture : [](int) { return false; };
    options.probe = support::RecordProbe(RunningMatch);
    options.timeoutSeconds = 240;
    return options;
}

kitdriver::RunResult RunPitchora(const kitdriver::RunOptions& options)
{
    kitdriver::RunResult result = kitdriver::Run(WinMain, options);
    // EXPECT, not ASSERT, so callers still get the result to inspect. The log is printed with the
    // failure.
    EXPECT_EQ(result.signal, 0) << result.log;
    EXPECT_EQ(result.exitCode, 0) << result.log;
    return result;
}

BaseballMatch MatchAt(const kitdriver::RunResult& result, int frame)
{
    return support::RecordAt<BaseballMatch>(result, frame);
}

Point FindBall(const kitdriver::PresentedFrame& frame)
{
    // Scans row by row, so the first hit is the topmost row of the marker and the leftmost pixel
    // in that row.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) == BallColor) {
                // The marker is a solid square: the first hit is its top-left
                // unless it was clipped at the left edge.
                return {x, y};
            }
    // Returns the default {-1, -1} when no pixel has BallColor.
    return {};
}

void DrawPitch(RandomUpToModel& draws, int difficulty, int* type, int* square)
{
    // One row per difficulty (0..2) and one column per pitch type (0..7). Difficulty 0 allows
    // types 5-7, difficulty 1 allows 0, 1 and 5-7, and difficulty 2 allows every type.
    static const int allowed[3][8] = {
        {0, 0, 0, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 0, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1},
    };
    // Each rejected type still uses up a draw, so where the square draw falls in the sequence
    // depends on how many types were rejected.
    do {
        *type = draws.UpTo(7);
    } while (!allowed[difficulty][*type]);
    *square = draws.UpTo(8);
}

uint32_t SeedForPitch(int difficulty, int type, int square,
                      std::function<bool(RandomUpToModel&)> then, uint32_t from)
{
    // Tries at most 2,000,000 seeds from `from` on. Each seed gets a fresh model, so every seed
    // replays from its first draw.
    for (uint32_t seed = from; seed < from + 2000000; ++seed) {
        RandomUpToModel draws(seed);
        int t, q;
        DrawPitch(draws, difficulty, &t, &q);
        if (t != type || q != square) continue;
        // `then` gets the model already past the type and square draws, so it checks whatever the
        // game draws next.
        if (then && !then(draws)) continue;
        return seed;
    }
    // Fails the test and returns 0 when no seed in the range matches.
    ADD_FAILURE() << "no seed found";
    return 0;
}

KitRun RunInKit(const std::string& folder, uint32_t seed, std::function<std::string()> body)
{
    support::FrameLoop loop;
    // The game's screen mode, drawing on the front screen as the game does.
    loop.start = [] {
        // All three kit calls must return 0 for the loop to start: windowed 960 x 704, 32-bit, 60.
        return ChangeWindowMode(1) == 0 && SetScreenMode(960, 704, 32, 60) == 0 && InitializeKit() == 0;
    };
    // `body` is captured by reference. This is fine because RunFrames returns before RunInKit
    // does.
    loop.frame = [&body](int) { return body(); };
    kitdriver::RunOptions options;
    options.workDir = folder;
    options.seed = seed;
    const kitdriver::RunResult result = support::RunFrames(loop, options);
    KitRun run;
    run.exitCode = result.exitCode;
    run.signal = result.signal;
    // With no presented frame, `text` stays empty and `frame` stays default-constructed.
    if (!result.presented.empty()) {
        run.text = result.presented.back().probe;
        run.frame = result.presented.back();
    }
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
    return run;
}

void StrikeOutPlayer(Script& script, int outs)
{
    for (int out = 0; out < outs; ++out) {
        for (int strike = 0; strike < 3; ++strike) {
            // Space pitches, 95 idle frames let the flight end, and a fresh Enter confirms the
            // strike.
            script.Press({DIK_SPACE}).Idle(95).Press({DIK_RETURN}).Idle();
        }
        script.Press({DIK_RETURN}).Idle();  // the out on the Out screen
    }
}

void StrikeOutComputer(Script& script, int outs, int typeKey, int squareKey, int wait)
{
    // A `typeKey` of 0 skips choosing the type, leaving whatever type the game already has.
    if (typeKey) script.Press({typeKey}).Idle();
    for (int out = 0; out < outs; ++out) {
        for (int strike = 0; strike < 3; ++strike) {
            script.Press({squareKey}).Idle(wait).Press({DIK_RETURN}).Idle();
        }
        script.Press({DIK_RETURN}).Idle();
    }
}

}  // namespace pitchtest
