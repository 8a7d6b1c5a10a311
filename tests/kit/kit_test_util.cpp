/*
 * Runs test bodies through kitdriver::Run. The body pointer and the report text are kept per
 * thread, and BodyMain calls the body. Report text accumulates in g_report, and the default probe
 * copies it into each presented frame. Temp dirs are recorded together with the creating process's
 * pid and removed when that process exits. The picture savers fill an SDL surface pixel by pixel
 * before writing it out. CountNot and Bounds scan a presented frame for non-background pixels.
 */
#include "kit_test_util.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace kittest {

namespace {

// Per thread, so programs can be started from two threads at once; a child
// process keeps the copy of the thread that started it.
thread_local const std::function<int()>* g_body = nullptr;
thread_local std::string g_report;

// Temp dirs are removed when the test process that made them ends.
struct TempDirs {
    // Guards `dirs`, since MakeTempDir may be called from more than one thread.
    std::mutex mutex;
    std::vector<std::pair<pid_t, std::string>> dirs;
    // The pid check keeps a child process, which inherits a copy of this list, from deleting its
    // parent's folders when the child exits.
    ~TempDirs()
    {
        for (const auto& [owner, dir] : dirs) {
            std::error_code ignored;
            if (owner == getpid()) std::filesystem::remove_all(dir, ignored);
        }
    }
} g_tempDirs;

// The arguments are ignored. g_body must already be set, which RunProgram does before calling Run.
int BodyMain(void*, void*, char*, int)
{
    return (*g_body)();
}

// Makes a surface of the given format and fills it pixel by pixel.
SDL_Surface* MakeSurface(int width, int height, uint32_t format, const PixelFn& color)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are found through pitch, which can be larger than width times bytes per pixel.
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            uint32_t c = color(x, y);
            // The color is split as 0xAARRGGBB. For example, 0x80FF0000 gives a=0x80, r=0xFF, g=0
            // and b=0.
            uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
            uint32_t value = SDL_MapRGBA(surface->format, r, g, b, a);
            uint8_t* p = row + size_t(x) * surface->format->BytesPerPixel;
            // A 4-byte mapped value is copied in native byte order. The 3-byte format gets its
            // bytes written directly instead.
            if (surface->format->BytesPerPixel == 4) {
                std::memcpy(p, &value, 4);
            } else {   // RGB24: bytes in memory order R, G, B
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

}  // namespace

kitdriver::RunResult RunProgram(const std::function<int()>& body, kitdriver::RunOptions options)
{
    // An empty input list becomes one default frame, so the program runs for a single frame.
    if (options.input.empty()) options.input.resize(1);
    // A probe supplied by the caller replaces this default, and then the text from Report is not
    // carried by the frames.
    if (!options.probe) options.probe = [](int) { return g_report; };
    // The body is passed by reference and stays alive through Run. The pointer is cleared
    // afterwards so it cannot outlive the body.
    g_body = &body;
    g_report.clear();
    kitdriver::RunResult result = kitdriver::Run(BodyMain, options);
    g_body = nullptr;
    return result;
}

void Report(const char* format, ...)
{
    // vsnprintf cuts longer output to 4095 characters.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_report += buffer;
}

void ClearReport()
{
    g_report.clear();
}

std::string Reported(const kitdriver::RunResult& result)
{
    return result.presented.empty() ? std::string("(nothing presented)") : result.presented.back().probe;
}

bool StartKit()
{
    // Stops at the first step that fails; each step must return 0.
    return ChangeWindowMode(1) == 0 && InitializeKit() == 0 &&
           SelectDrawTarget(BackScreenTarget) == 0;
}

std::string MakeTempDir()
{
    std::string base = ::testing::TempDir();
    if (base.empty() || base.back() != '/') base += '/';
    std::string pattern = base + "kittest-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "cannot make a temp dir under " << base;
        // On failure the base dir itself is returned, and it is not registered for removal.
        return base;
    }
    std::lock_guard<std::mutex> lock(g_tempDirs.mutex);
    g_tempDirs.dirs.emplace_back(getpid(), buffer.data());
    return std::string(buffer.data());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Checking the stream after the write catches both a failed open and a failed write.
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool SavePng(const std::string& path, int width, int height, const PixelFn& color, bool alpha)
{
    // ARGB8888 keeps the alpha byte, while RGB24 drops it.
    SDL_Surface* surface = MakeSurface(width, height,
                                       alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool SaveJpg(const std::string& path, int width, int height, const PixelFn& color)
{
    SDL_Surface* surface = MakeSurface(width, height, SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    bool ok = IMG_SaveJPG(surface, path.c_str(), 100) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool SaveBmp(const std::string& path, int width, int height, const PixelFn& color)
{
    SDL_Surface* surface = MakeSurface(width, height, SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    bool ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

int CountNot(const kitdriver::PresentedFrame& frame, uint32_t background, int x0, int y0, int x1,
             int y1)
{
    int count = 0;
    // The rectangle is clamped to the frame. For example, x0=-5 and x1=10 scan x from 0 to 9, and
    // x1 <= x0 counts nothing.
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x)
            count += frame.At(x, y) != background;
    return count;
}

Box Bounds(const kitdriver::PresentedFrame& frame, uint32_t background)
{
    // The box starts inverted, so the first differing pixel sets all four sides. For example, a
    // lone pixel at (3,4) gives {3,4,4,5}.
    Box box{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // When no pixel differs, right is still 0, which is at most left (the width). The box is then
    // reset to all zeros.
    if (box.right <= box.left) box = Box{};
    return box;
}

}  // namespace kittest
