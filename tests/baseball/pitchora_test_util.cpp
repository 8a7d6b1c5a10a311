#include "pitchora_test_util.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pitchtest {

const char* const BallSheetPath = "\x89\xe6\x91\x9c/ball.png";

namespace {

std::string FreshFolder(const char* stem)
{
    static std::atomic<int> counter{0};
    fs::path dir = fs::path(::testing::TempDir()) /
                   (std::string(stem) + "-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

struct Rect {
    int x, y, w, h;
};

// A w x h picture, transparent except `patch` filled with `color` (opaque).
void SavePicture(const fs::path& path, int w, int h, Rect patch, uint32_t color)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0x00000000);
    SDL_Rect r{patch.x, patch.y, patch.w, patch.h};
    SDL_FillRect(s, &r, 0xFF000000u | color);
    EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << path;
    SDL_FreeSurface(s);
}

void SaveScreen(const fs::path& path, uint32_t color)
{
    SavePicture(path, 960, 704, {0, 0, 960, 704}, color);
}

// An end screen: opaque but for a transparent hole (EndHole) through which
// whatever was drawn before it shows.
void SaveEndScreen(const fs::path& path, uint32_t color)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 704, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFF000000u | color);
    SDL_Rect hole{EndHoleX - 5, EndHoleY - 5, 10, 10};
    SDL_FillRect(s, &hole, 0);
    EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
}

void SaveBallSheet(const fs::path& path)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFF000000u | OtherCellColor);
    SDL_Rect cell0{0, 0, 32, 32};
    SDL_FillRect(s, &cell0, 0xFF000000u | BallColor);
    EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
}

std::function<std::string()> g_body;
std::string g_text;

int KitBodyMain(void*, void*, char*, int)
{
    if (ChangeWindowMode(1) != 0 || SetScreenMode(960, 704, 32, 60) != 0) return -1;
    if (InitializeKit() != 0) return -1;
    while (PumpWindowMessages() == 0) {
        ClearDrawTarget();
        g_text = g_body();
        PresentScreen();
    }
    ShutdownKit();
    return 0;
}

}  // namespace

std::string MakeMarkerPictures(bool ballOnly)
{
    std::string dir = FreshFolder("pitchora");
    fs::path pics = fs::path(dir) / "画像";
    fs::create_directories(pics);
    SaveBallSheet(pics / "ball.png");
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

std::string MakeEmptyFolder()
{
    return FreshFolder("pitchora-empty");
}

std::string RealPicturesFolder()
{
    // The game writes its log where it runs; keep the build folder clean by
    // running from a copy of its pictures.
    std::string dir = FreshFolder("pitchora-real");
    fs::copy(fs::path(GAMES_DIR) / "Pitchora" / "画像", fs::path(dir) / "画像",
             fs::copy_options::recursive);
    return dir;
}

Script& Script::Press(std::initializer_list<int> keys)
{
    frames.push_back(kitdriver::Keys(keys));
    return *this;
}

Script& Script::Idle(int n)
{
    kitdriver::Append(frames, kitdriver::FrameInput{}, n);
    return *this;
}

Script& Script::Hold(std::initializer_list<int> keys, int n)
{
    kitdriver::Append(frames, kitdriver::Keys(keys), n);
    return *this;
}

kitdriver::RunOptions Options(const std::string& folder, const Script& script,
                              std::function<bool(int)> capture)
{
    kitdriver::RunOptions options;
    options.input = script.frames;
    options.workDir = folder;
    options.seed = 1;
    options.capture = capture ? capture : [](int) { return false; };
    options.probe = [](int) {
        if (!RunningMatch) return std::string();
        return std::string(reinterpret_cast<const char*>(RunningMatch), sizeof(BaseballMatch));
    };
    options.timeoutSeconds = 240;
    return options;
}

kitdriver::RunResult RunPitchora(const kitdriver::RunOptions& options)
{
    kitdriver::RunResult result = kitdriver::Run(WinMain, options);
    EXPECT_EQ(result.signal, 0) << result.log;
    EXPECT_EQ(result.exitCode, 0) << result.log;
    return result;
}

BaseballMatch MatchAt(const kitdriver::RunResult& result, int frame)
{
    BaseballMatch match;
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f || f->probe.size() != sizeof(BaseballMatch)) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        return match;
    }
    std::memcpy(static_cast<void*>(&match), f->probe.data(), sizeof match);
    return match;
}

Point FindBall(const kitdriver::PresentedFrame& frame)
{
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) == BallColor) {
                // The marker is a solid square: the first hit is its top-left
                // unless it was clipped at the left edge.
                return {x, y};
            }
    return {};
}

Draws::Draws(uint32_t seed) : twister_(seed) {}

int Draws::UpTo(int max)
{
    ++count_;
    uint64_t range = uint64_t(uint32_t(max)) + 1;
    return int((uint64_t(twister_()) * range) >> 32);
}

void DrawPitch(Draws& draws, int difficulty, int* type, int* square)
{
    static const int allowed[3][8] = {
        {0, 0, 0, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 0, 1, 1, 1},
        {1, 1, 1, 1, 1, 1, 1, 1},
    };
    do {
        *type = draws.UpTo(7);
    } while (!allowed[difficulty][*type]);
    *square = draws.UpTo(8);
}

uint32_t SeedForPitch(int difficulty, int type, int square, std::function<bool(Draws&)> then,
                      uint32_t from)
{
    for (uint32_t seed = from; seed < from + 2000000; ++seed) {
        Draws draws(seed);
        int t, q;
        DrawPitch(draws, difficulty, &t, &q);
        if (t != type || q != square) continue;
        if (then && !then(draws)) continue;
        return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

KitRun RunInKit(const std::string& folder, uint32_t seed, std::function<std::string()> body)
{
    g_body = std::move(body);
    kitdriver::RunOptions options;
    options.workDir = folder;
    options.seed = seed;
    options.input.resize(1);
    options.probe = [](int) { return g_text; };
    kitdriver::RunResult result = kitdriver::Run(KitBodyMain, options);
    KitRun run;
    run.exitCode = result.exitCode;
    run.signal = result.signal;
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
            script.Press({DIK_SPACE}).Idle(95).Press({DIK_RETURN}).Idle();
        }
        script.Press({DIK_RETURN}).Idle();  // the out on the Out screen
    }
}

void StrikeOutComputer(Script& script, int outs, int typeKey, int squareKey, int wait)
{
    if (typeKey) script.Press({typeKey}).Idle();
    for (int out = 0; out < outs; ++out) {
        for (int strike = 0; strike < 3; ++strike) {
            script.Press({squareKey}).Idle(wait).Press({DIK_RETURN}).Idle();
        }
        script.Press({DIK_RETURN}).Idle();
    }
}

}  // namespace pitchtest
