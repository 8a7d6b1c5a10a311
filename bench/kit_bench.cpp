// Speed of the kit's drawing and start-up, and its heap use per frame.
// Drawing runs in this process on a headless kit; start-up runs a separate
// program per iteration, from process start to its first presented frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "alloc_count.h"
#include "kit.h"
#include "kit_internal.h"

// Passed to posix_spawn so the start-up program inherits this process's environment.
extern char** environ;

namespace {

// The size of both test pictures, and the area counted as processed bytes in each draw benchmark.
const int Width = 640, Height = 480;

// Drawing only: presenting shows nothing.
struct NullHost : kitimpl::Host {
    // A host with no window: pumping reports 0, the keyboard and mouse are always idle, Present
    // succeeds without showing anything, FixedSeed gives seed 1, and LockDir declines.
    int Pump() override { return 0; }
    void Keyboard(unsigned char keys[256]) override { std::memset(keys, 0, 256); }
    void Mouse(int* x, int* y, int* buttons) override { *x = *y = *buttons = 0; }
    bool Present(const uint32_t*, int, int) override { return true; }
    bool FixedSeed(uint32_t* seed) override { *seed = 1; return true; }
    bool LockDir(std::string*, std::string*) override { return false; }
} g_nullHost;

// The temporary directory made by main. It holds opaque.png, alpha.png and one folder per start-up
// set, and is removed at exit.
std::string g_dir;                   // pictures made for the run
ImageHandle g_opaque = -1, g_alpha = -1;

uint64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The start-up program prints its first-frame time, which is subtracted from a NowNs reading.
    // Both must come from the CLOCK_MONOTONIC clock.
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

// A picture like the games' art: soft gradients and a shape; with `grain`,
// the noise of a photograph too (much harder to decompress). With `alpha`,
// the alpha channel varies across the picture.
bool SavePicture(const std::string& path, int width, int height, int seed, bool alpha, bool jpeg,
                 bool grain = false)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // The noise is a linear congruential sequence started from seed, so a seed always yields the
    // same picture.
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits give 0..7, so grain shifts each channel by -4..3 before clamping.
            int noiseLevel = grain ? int(noise >> 29) - 4 : 0;
            double dx = x - width * 0.5, dy = y - height * 0.45;
            // The disc is centred at half the width and 45% of the height, with a radius of 30% of
            // the height. It is drawn in flat blue and is fully opaque in alpha pictures.
            bool disc = dx * dx + dy * dy < (height * 0.3) * (height * 0.3);
            int r = (x * 255 / width + seed * 37) % 256, g = (y * 255 / height + seed * 11) % 256;
            int b = disc ? 230 : 90 + (x + y) % 64;
            auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
            // Outside the disc, alpha ramps from 0 at the left edge toward 255. At width 640, x =
            // 320 gives 127.
            uint32_t a = alpha ? uint32_t(disc ? 255 : (x * 255 / width)) : 255u;
            row[x] = a << 24 | uint32_t(clamp(r + noiseLevel)) << 16 | uint32_t(clamp(g + noiseLevel)) << 8 |
                     uint32_t(clamp(b + noiseLevel));
        }
    }
    int status;
    // JPEG has no alpha channel, and opaque PNGs are also written as RGB24, so only alpha pictures
    // carry a fourth channel.
    if (jpeg) {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        status = rgb ? IMG_SaveJPG(rgb, path.c_str(), 90) : -1;
        SDL_FreeSurface(rgb);
    } else if (alpha) {
        status = IMG_SavePNG(s, path.c_str());
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        status = rgb ? IMG_SavePNG(rgb, path.c_str()) : -1;
        SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(s);
    // The SDL_image save calls return 0 on success.
    return status == 0;
}

bool WriteList(const std::string& dir, const std::string& list)
{
    FILE* f = std::fopen((dir + "/list.txt").c_str(), "w");
    if (!f) return false;
    std::fputs(list.c_str(), f);
    std::fclose(f);
    return true;
}

// 55 pictures of 640 x 480 or less, as a game loads at start-up: full
// screens, cards with alpha, JPEG photos.
bool MakeStartupPictures(const std::string& dir, bool grain)
{
    std::string list;
    // Indices 0..7 give 8 screens, 8..47 give 40 cards and 48..54 give 7 photos, 55 files in all,
    // listed by name in list.txt.
    for (int i = 0; i < 55; ++i) {
        std::string name;
        bool ok;
        if (i < 8) {
            name = "screen" + std::to_string(i) + ".png";
            ok = SavePicture(dir + "/" + name, 640, 480, i, false, false, grain);
        } else if (i < 48) {
            name = "card" + std::to_string(i) + ".png";
            ok = SavePicture(dir + "/" + name, 240, 400, i, true, false, grain);
        } else {
            name = "photo" + std::to_string(i) + ".jpg";
            ok = SavePicture(dir + "/" + name, 640, 480, i, false, true, grain);
        }
        if (!ok) return false;
        list += name + "\n";
    }
    return WriteList(dir, list);
}

// A file name of this system as the games pass it: code page 932.
std::string ToCp932(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // If the converter cannot be opened or the text cannot be converted, the UTF-8 name is
    // returned unchanged.
    if (cd == iconv_t(-1)) return utf8;
    // CP932 needs no more bytes per character than UTF-8, so twice the input leaves room.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* to = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1)) return utf8;
    // Trims the unused tail that iconv left in outLeft.
    out.resize(out.size() - outLeft);
    return out;
}

// The bidding game's own pictures (55 of them), where the source tree has them.
bool ListGamePictures(const std::string& dir)
{
    std::string list;
    std::error_code error;
    // The error_code form never throws. A missing GAME_PICTURES directory yields an empty list, no
    // list.txt, and a skipped "game" set. Full paths are listed, not bare names.
    for (const auto& entry : std::filesystem::directory_iterator(GAME_PICTURES, error))
        if (entry.is_regular_file()) list += ToCp932(entry.path().string()) + "\n";
    return !list.empty() && WriteList(dir, list);
}

void BM_MemcpyFullScreen(benchmark::State& state)
{
    std::vector<uint32_t> src(size_t(Width) * Height, 0x123456u), dst(src.size());
    for (auto _ : state) {
        // A plain full-screen copy, as a baseline for the draw benchmarks that follow.
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * 4));
}
BENCHMARK(BM_MemcpyFullScreen)->Repetitions(10);

void BM_DrawImageOpaque(benchmark::State& state)
{
    // The last argument of DrawImageAt is measured at both 0 and 1.
    int flag = int(state.range(0));
    for (auto _ : state) {
        DrawImageAt(0, 0, g_opaque, flag);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Width * Height * 4);
}
BENCHMARK(BM_DrawImageOpaque)->Arg(0)->Arg(1)->Repetitions(10);

void BM_DrawImageAlpha(benchmark::State& state)
{
    for (auto _ : state) {
        DrawImageAt(0, 0, g_alpha, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Width * Height * 4);
}
BENCHMARK(BM_DrawImageAlpha)->Repetitions(10);

// One frame as a game draws it: clear, a full-screen picture, ten lines of
// text, present. Counts the heap allocations made meanwhile.
void BM_HeadlessFrame(benchmark::State& state)
{
    ColorValue white = ComposeColor(255, 255, 255);
    int frame = 0;
    auto drawFrame = [&] {
        ClearDrawTarget();
        DrawImageAt(0, 0, g_opaque, 1);
        for (int line = 0; line < 10; ++line) {
            // Odd lines use Japanese text and even lines ASCII with the frame number, so the text
            // changes from frame to frame.
            if (line % 2) {
                DrawFormattedText(16, 40 + line * 24, white, "%d行目：今日の運勢は大吉、待ち人来る", line);
            } else {
                DrawFormattedText(16, 40 + line * 24, white, "Line %d of frame %d: the quick brown fox", line,
                                  frame);
            }
        }
        PresentScreen();
        ++frame;
    };
    drawFrame();   // the first use of each character renders it once
    // Snapshots taken after the warm-up frame. The count per frame sums new and malloc calls over
    // all timed frames and divides by the iterations.
    long news = alloccount::News(), mallocs = alloccount::Mallocs();
    for (auto _ : state) drawFrame();
    state.counters["allocs_per_frame"] = benchmark::Counter(
        double(alloccount::News() - news + alloccount::Mallocs() - mallocs) / double(state.iterations()));
}
BENCHMARK(BM_HeadlessFrame)->Repetitions(10)->Unit(benchmark::kMicrosecond);

// From starting the program to its first presented frame, 55 pictures loaded:
// 0 drawn art, 1 photographs (grain), 2 the bidding game's own pictures.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    static const char* const sets[] = {"art", "photo", "game"};
    std::string dir = g_dir + "/" + sets[state.range(0)];
    // A set without list.txt is reported as skipped rather than run.
    if (!std::filesystem::exists(dir + "/list.txt")) {
        state.SkipWithError("no pictures");
        return;
    }
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout goes to the pipe, its stderr to /dev/null, and it starts in the set's
        // directory. addchdir_np is a glibc extension.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not hold the read end, or the parent's read could not see the end of the
        // stream.
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        char* argv[] = {const_cast<char*>(STARTUP_PROGRAM), nullptr};
        // Taken just before spawning, so the time includes process creation.
        uint64_t start = NowNs();
        pid_t child = 0;
        int spawned = posix_spawn(&child, STARTUP_PROGRAM, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // Once the parent has closed its copy of the write end, read returns 0 if the child exits
        // without printing.
        close(out[1]);
        char text[64] = {};
        // A single read of up to 63 bytes, expected to hold the first-frame time in decimal
        // nanoseconds.
        ssize_t got = spawned == 0 ? read(out[0], text, sizeof text - 1) : -1;
        close(out[0]);
        int status = 0;
        if (spawned == 0) waitpid(child, &status, 0);
        // Any failed spawn, empty output or nonzero exit ends the benchmark with an error instead
        // of recording a time.
        if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up program failed");
            break;
        }
        uint64_t firstFrame = std::strtoull(text, nullptr, 10);
        // With UseManualTime only this interval counts, so waiting for the child to exit after its
        // first frame is excluded.
        state.SetIterationTime(double(firstFrame - start) * 1e-9);
    }
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(0)->Arg(1)->Arg(2)
    ->UseManualTime()->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the XXXXXX in place, which is why the name is built in a writable string.
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kitbench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    g_dir = pattern;
    for (const char* set : {"art", "photo", "game"}) std::filesystem::create_directory(g_dir + "/" + set);
    // The result is ignored: without the game's pictures only the "game" start-up set is skipped.
    ListGamePictures(g_dir + "/game");
    if (!SavePicture(g_dir + "/opaque.png", Width, Height, 1, false, false) ||
        !SavePicture(g_dir + "/alpha.png", Width, Height, 2, true, false) ||
        !MakeStartupPictures(g_dir + "/art", false) || !MakeStartupPictures(g_dir + "/photo", true)) {
        std::fprintf(stderr, "cannot write the pictures in %s\n", g_dir.c_str());
        return 1;
    }
    // The host is swapped in before InitializeKit, so the kit draws headless with no window.
    kitimpl::g_host = &g_nullHost;
    // Changing into the directory lets the relative picture names below load.
    if (chdir(g_dir.c_str()) != 0 || ChangeWindowMode(1) != 0 || InitializeKit() != 0) return 1;
    // Every draw benchmark then draws into the back screen.
    SelectDrawTarget(BackScreenTarget);
    g_opaque = LoadImageFile("opaque.png", 0);
    g_alpha = LoadImageFile("alpha.png", 0);
    if (g_opaque < 0 || g_alpha < 0) return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownKit();
    std::error_code ignored;
    // Failures while removing the temporary directory are ignored, since the results are already
    // written.
    std::filesystem::remove_all(g_dir, ignored);
    return 0;
}
