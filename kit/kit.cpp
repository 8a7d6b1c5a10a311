// Kit start-up and shut-down, the window, input, presenting and random numbers.
#include "kit.h"

#include <fcntl.h>
#include <cstring>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

// Shared state of the kit: the window, renderer, texture, both surfaces, log, lock descriptor,
// title, screen mode and the pacing and window flags. Each exported function below reads or
// changes it.
KitState g_kit;
// When set, a test driver stands in for the desktop: the window is hidden on the offscreen video
// driver, and frames, keys, mouse, the seed and the lock folder all go through it instead of SDL.
Host* g_host = nullptr;

namespace {

// Feeds RandomUpTo. It stays default-seeded until InitializeKit seeds it, and ResetForNewProgram
// puts it back to that default.
std::mt19937 g_twister;
// State of the rand/srand replacements below. Starting at 1, rand before any srand gives the same
// sequence as after srand(1).
uint32_t g_randState = 1;
// Both counters only ever grow; RandCalls and RandomUpToCalls read them, and only
// ResetForNewProgram sets them back to zero.
long g_randCalls = 0;
long g_randomUpToCalls = 0;

// Integer division gives 16666666 ns, so 60 periods come to 999999960 ns, about 40 ns short of a
// second.
const uint64_t FramePeriodNs = 1000000000ull / 60;

// The monotonic clock keeps pacing unaffected by changes to the wall-clock time.
uint64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

// The deadline is absolute on the same clock as NowNs, so retrying after any nonzero return, such
// as an interruption by a signal, still wakes at the same moment.
void SleepUntilNs(uint64_t deadline)
{
    timespec ts;
    ts.tv_sec = time_t(deadline / 1000000000ull);
    ts.tv_nsec = long(deadline % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

// SDL scan code -> DirectInput scan code.
struct KeyPair { SDL_Scancode sdl; uint8_t dik; };
// ReadKeyboardSnapshot sets keys[dik] for each pressed SDL key listed here; keys not listed are
// never reported. All dik values are below 256.
const KeyPair KeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
};

// Empties or creates Log.txt in the working folder. On failure g_kit.log stays null and Log writes
// nothing.
void OpenLog()
{
    g_kit.log = std::fopen("Log.txt", "w");   // a log that cannot be written stops nothing
}

void CloseLog()
{
    if (g_kit.log) std::fclose(g_kit.log);
    g_kit.log = nullptr;
}

// Only one program of the set runs at a time for a user. The lock is a file
// lock, so the system drops it when the holder dies.
bool TakeInstanceLock()
{
    // Without a host, an unset or empty XDG_RUNTIME_DIR falls back to /tmp. When the host's
    // LockDir returns false, the program runs with no lock at all.
    std::string dir;
    if (g_host) {
        if (!g_host->LockDir(&dir)) return true;
    } else {
        const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
        dir = runtime && runtime[0] ? runtime : "/tmp";
    }
    // One lock per real user id, so different users do not block each other.
    std::string path = dir + "/gamekit-" + std::to_string(getuid()) + ".lock";
    // O_NOFOLLOW makes the open fail when the final name is a symbolic link; a new file is made
    // with mode 0600.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log("Cannot open the instance lock %s: going on without it\n", path.c_str());
        return true;
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. Any failure here is
    // reported as another program running.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        Log("Another program of the set is running\n");
        return false;
    }
    // Closing this descriptor drops the lock, so it stays open until ReleaseInstanceLock.
    g_kit.lockFd = fd;
    return true;
}

void ReleaseInstanceLock()
{
    if (g_kit.lockFd >= 0) close(g_kit.lockFd);
    g_kit.lockFd = -1;
}

bool OpenWindow()
{
    std::string title;
    // The title is held in CP932; when conversion fails, the window is titled GameKit.
    if (!Cp932ToUtf8(g_kit.title.c_str(), &title)) title = "GameKit";
    Uint32 flags = g_host ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (!g_kit.windowed && !g_host) flags |= SDL_WINDOW_FULLSCREEN;
    g_kit.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    g_kit.width, g_kit.height, flags);
    if (!g_kit.window) {
        Log("Cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    // Under a host, renderer and texture stay null, and PresentScreen hands pixels to the host
    // instead.
    if (g_host) return true;   // the test driver takes the frames itself

    g_kit.renderer = SDL_CreateRenderer(g_kit.window, -1,
                                        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g_kit.renderer) {
        Log("No accelerated renderer (%s): using the software one\n", SDL_GetError());
        g_kit.renderer = SDL_CreateRenderer(g_kit.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!g_kit.renderer) {
        Log("Cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g_kit.renderer, &info) == 0) Log("Renderer: %s\n", info.name);
    // A streaming texture of the screen size, 4 bytes per pixel. ShowOnWindow uploads with a pitch
    // of width * 4, so each surface row must be exactly that long.
    g_kit.texture = SDL_CreateTexture(g_kit.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, g_kit.width, g_kit.height);
    if (!g_kit.texture) {
        Log("Cannot create the screen texture: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// Each null member is skipped, so this also undoes a partly finished OpenWindow.
void CloseWindow()
{
    if (g_kit.texture) SDL_DestroyTexture(g_kit.texture);
    if (g_kit.renderer) SDL_DestroyRenderer(g_kit.renderer);
    if (g_kit.window) SDL_DestroyWindow(g_kit.window);
    g_kit.texture = nullptr;
    g_kit.renderer = nullptr;
    g_kit.window = nullptr;
}

void ShowOnWindow(const Surface& surface)
{
    SDL_UpdateTexture(g_kit.texture, nullptr, surface.pixels.data(), g_kit.width * 4);
    // Null rectangles copy the whole texture onto the whole renderer output.
    SDL_RenderCopy(g_kit.renderer, g_kit.texture, nullptr, nullptr);
    SDL_RenderPresent(g_kit.renderer);
}

// Keeps 60 frames a second where presenting does not wait for the display:
// once presents come back much faster than a refresh, the kit sleeps to a
// 60 Hz schedule of its own.
void PaceFrame()
{
    uint64_t now = NowNs();
    if (g_kit.selfPaced) {
        // Sleeping to the deadline and taking the deadline as now keeps the schedule on exact
        // period steps, free of sleep overshoot.
        if (now < g_kit.nextDeadlineNs) {
            SleepUntilNs(g_kit.nextDeadlineNs);
            now = g_kit.nextDeadlineNs;
        }
        // After a long stall start a fresh schedule instead of racing to catch up.
        g_kit.nextDeadlineNs = now > g_kit.nextDeadlineNs + FramePeriodNs
                                   ? now + FramePeriodNs
                                   : g_kit.nextDeadlineNs + FramePeriodNs;
    } else if (g_kit.lastPresentNs != 0) {
        // Half a period is 8333333 ns. Three presents in a row closer than that, say 1 ms apart,
        // switch to self-pacing; one slower present resets the count. Nothing here switches back;
        // only InitializeKit clears selfPaced.
        if (now - g_kit.lastPresentNs < FramePeriodNs / 2) {
            if (++g_kit.fastPresents >= 3) {
                g_kit.selfPaced = true;
                g_kit.nextDeadlineNs = now + FramePeriodNs;
                Log("The display does not wait for the vertical blank: pacing at 60 Hz\n");
            }
        } else {
            g_kit.fastPresents = 0;
        }
    }
    // A zero lastPresentNs marks no present since start, so the first call only records the time.
    g_kit.lastPresentNs = now;
}

void HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        g_kit.closed = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: g_kit.closed = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: g_kit.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: g_kit.focused = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: g_kit.minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: g_kit.minimized = false; break;
        // Content under the window may have been lost; the current target is shown again. Under a
        // host the renderer is null and nothing is drawn.
        case SDL_WINDOWEVENT_EXPOSED:
            if (g_kit.renderer) ShowOnWindow(Target());
            break;
        default: break;
        }
    }
}

}  // namespace

// PresentScreen shows this surface too, so presenting shows whichever surface is selected for
// drawing.
Surface& Target()
{
    return g_kit.target == BackScreenTarget ? g_kit.back : g_kit.front;
}

void Log(const char* format, ...)
{
    if (!g_kit.log) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_kit.log, format, args);
    va_end(args);
    // Flushing after each call puts every line in the file before the next step runs.
    std::fflush(g_kit.log);
}

long RandCalls() { return g_randCalls; }
long RandomUpToCalls() { return g_randomUpToCalls; }

// Returns all random state to how it was at load: default twister, rand state 1, both counts zero.
void ResetForNewProgram()
{
    g_twister = std::mt19937();
    g_randState = 1;
    g_randCalls = 0;
    g_randomUpToCalls = 0;
}

}  // namespace kitimpl

using namespace kitimpl;

int ChangeWindowMode(int windowed)
{
    // OpenWindow reads this flag, so it only takes effect at the next InitializeKit; an open
    // window keeps its mode.
    g_kit.windowed = windowed ? 1 : 0;
    return 0;
}

int SetScreenMode(int width, int height, int colorBits, int refreshRate)
{
    // refreshRate is stored without any check.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    if (colorBits != 8 && colorBits != 16 && colorBits != 32) return -1;
    if (g_kit.running) return -1;   // the screen is made at start-up
    g_kit.width = width;
    g_kit.height = height;
    g_kit.colorBits = colorBits;
    g_kit.refreshRate = refreshRate;
    return 0;
}

int InitializeKit()
{
    if (g_kit.running) return -1;
    // The log is opened before the lock so that a refused lock is logged. The lock comes before
    // SDL so a second program never opens a window.
    OpenLog();
    Log("Starting: %d x %d, %d-bit colour, %s\n", g_kit.width, g_kit.height, g_kit.colorBits,
        g_kit.windowed ? "windowed" : "full screen");
    if (!TakeInstanceLock()) {
        CloseLog();
        return -1;
    }

    // Hints must be set before SDL_Init to take effect.
    if (g_host) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool sdlUp = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!sdlUp) Log("Cannot start SDL video: %s\n", SDL_GetError());
    bool ok = sdlUp && TTF_Init() == 0;
    if (sdlUp && !ok) Log("Cannot start the font renderer: %s\n", TTF_GetError());
    // IMG_Init's result is not checked; the surfaces, window and font decide whether start-up
    // succeeds.
    if (ok) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        ok = MakeSurface(&g_kit.back, g_kit.width, g_kit.height) &&
             MakeSurface(&g_kit.front, g_kit.width, g_kit.height) && OpenWindow() &&
             OpenDefaultFont();
    }
    // Undone in reverse order. sdlUp keeps the Quit calls from running when SDL_Init itself
    // failed.
    if (!ok) {
        Log("Start-up failed\n");
        CloseFont();
        CloseWindow();
        FreeSurface(&g_kit.back);
        FreeSurface(&g_kit.front);
        if (sdlUp) {
            IMG_Quit();
            TTF_Quit();
            SDL_Quit();
        }
        ReleaseInstanceLock();
        CloseLog();
        return -1;
    }

    uint32_t seed = 0;
    // A host may fix the seed for repeatable runs. Otherwise the seed is milliseconds since the
    // epoch, cut to the low 31 bits.
    if (!(g_host && g_host->FixedSeed(&seed))) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
        seed = uint32_t(ms) & 0x7FFFFFFFu;
    }
    g_twister.seed(seed);

    // Per-run flags are reset so that a start after ShutdownKit begins afresh.
    g_kit.target = FrontScreenTarget;
    g_kit.closed = false;
    g_kit.focused = true;
    g_kit.minimized = false;
    g_kit.lastPresentNs = 0;
    g_kit.fastPresents = 0;
    g_kit.selfPaced = false;
    g_kit.running = true;
    Log("Started\n");
    return 0;
}

int SetWindowTitle(const char* title)
{
    if (!title) return -1;
    // Kept even before start, for OpenWindow. When conversion fails, an open window keeps its old
    // title.
    g_kit.title = title;
    if (g_kit.window) {
        std::string utf8;
        if (Cp932ToUtf8(title, &utf8)) SDL_SetWindowTitle(g_kit.window, utf8.c_str());
    }
    return 0;
}

int ShutdownKit()
{
    if (!g_kit.running) return 0;
    Log("Shutting down\n");
    // Images and the font are released before SDL_Quit; the lock and then the log are let go last.
    ReleaseImages();
    CloseFont();
    CloseWindow();
    FreeSurface(&g_kit.back);
    FreeSurface(&g_kit.front);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    ReleaseInstanceLock();
    CloseLog();
    g_kit.running = false;
    return 0;
}

int PumpWindowMessages()
{
    if (!g_kit.running) return -1;
    if (g_host) {
        // Once closed is set, it stays set, and each later call returns -1.
        if (g_kit.closed || g_host->Pump() != 0) g_kit.closed = true;
        return g_kit.closed ? -1 : 0;
    }
    // Loops while the window is unfocused or minimized, polling every 10 ms, so the caller's loop
    // is paused in the background.
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
        if (g_kit.closed) return -1;
        if (g_kit.focused && !g_kit.minimized) break;
        SDL_Delay(10);   // paused in the background until shown again or closed
    }
    return 0;
}

int SelectDrawTarget(int target)
{
    if (!g_kit.running) return -1;
    if (target != BackScreenTarget && target != FrontScreenTarget) return -1;
    g_kit.target = target;
    return 0;
}

int PresentScreen()
{
    if (!g_kit.running || g_kit.closed) return -1;
    const Surface& shown = Target();
    if (g_host) {
        // Under a host there is no frame pacing; the host gets the raw pixels of the selected
        // surface.
        g_host->Present(shown.pixels.data(), g_kit.width, g_kit.height);
        return 0;
    }
    ShowOnWindow(shown);
    PaceFrame();
    return 0;
}

int ReadKeyboardSnapshot(unsigned char keys[256])
{
    // Cleared before the running check, so a caller sees no keys even when -1 is returned.
    std::memset(keys, 0, 256);
    if (!g_kit.running) return -1;
    if (g_host) {
        g_host->Keyboard(keys);
        return 0;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const KeyPair& pair : KeyMap) {
        // The count check keeps lookups inside the array SDL returns.
        if (int(pair.sdl) < count && state[pair.sdl]) keys[pair.dik] = 1;
    }
    return 0;
}

int ReadMousePosition(int* x, int* y)
{
    int mx = 0, my = 0;
    if (g_host) {
        int buttons = 0;
        g_host->Mouse(&mx, &my, &buttons);
    } else if (g_kit.window && SDL_GetMouseFocus() == g_kit.window) {
        SDL_GetMouseState(&mx, &my);   // kept up to date by the window's own motion events
    } else if (g_kit.window) {
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&mx, &my);
        SDL_GetWindowPosition(g_kit.window, &wx, &wy);
        mx -= wx;
        my -= wy;
    }
    if (x) *x = mx;
    if (y) *y = my;
    return 0;
}

int ReadMouseButtons()
{
    if (g_host) {
        int x = 0, y = 0, buttons = 0;
        g_host->Mouse(&x, &y, &buttons);
        return buttons;
    }
    if (!g_kit.window) return 0;
    Uint32 state = SDL_GetMouseFocus() == g_kit.window ? SDL_GetMouseState(nullptr, nullptr)
                                                      : SDL_GetGlobalMouseState(nullptr, nullptr);
    int buttons = 0;
    // Bits: 1 left, 2 right, 4 middle, 8 and 16 the two extra buttons.
    if (state & SDL_BUTTON_LMASK) buttons |= 1;
    if (state & SDL_BUTTON_RMASK) buttons |= 2;
    if (state & SDL_BUTTON_MMASK) buttons |= 4;
    if (state & SDL_BUTTON_X1MASK) buttons |= 8;
    if (state & SDL_BUTTON_X2MASK) buttons |= 16;
    return buttons;
}

int RandomUpTo(int max)
{
    ++g_randomUpToCalls;
    // The 32-bit output times max + 1, shifted down 32 bits, falls in 0..max. For max 5:
    // 0x80000000 * 6 >> 32 = 3.
    uint64_t range = uint64_t(uint32_t(max)) + 1;
    return int((uint64_t(g_twister()) * range) >> 32);
}

// Hidden visibility makes calls to rand inside this module use this definition. It returns bits 16
// to 30 of the state, 0 to 32767; from state 1 the first result is 2745024 >> 16 = 41.
extern "C" __attribute__((visibility("hidden"))) int rand(void) noexcept
{
    ++g_randCalls;
    g_randState = g_randState * 214013u + 2531011u;
    return int((g_randState >> 16) & 0x7FFF);
}

extern "C" __attribute__((visibility("hidden"))) void srand(unsigned seed) noexcept
{
    // Only the state changes; the call count is left alone.
    g_randState = seed;
}
