// Kit start-up and shut-down.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "backend.h"
#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

KitState g_kit;
Host* g_host = nullptr;

}  // namespace kitimpl

using namespace kitimpl;

int ChangeWindowMode(int windowed)
{
    g_kit.windowed = windowed ? 1 : 0;
    return 0;
}

int SetScreenMode(int width, int height, int colorBits, int refreshRate)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    if (colorBits != 8 && colorBits != 16 && colorBits != 32) return -1;
    if (g_kit.running) return -1;   // the screen is made at start-up
    g_kit.width = width;
    g_kit.height = height;
    g_kit.colorBits = colorBits;
    g_kit.refreshRate = refreshRate;
    return 0;
}

namespace {

// What is left to talk to when the kit is torn down.
enum class DisplayIs {
    Reachable,   // a normal end, or a failed start
    Gone,        // lost, or refusing the window's requests: the process ends right after
};

// Undoes start-up, whatever part of it was done: the lock is let go and the
// log closed last, and only then is what must be said written on the error
// output, which may keep the program waiting. With the display gone, nothing
// that could talk to it is called (SDL would wait forever on the dead
// connection).
void TearDown(DisplayIs display)
{
    if (display == DisplayIs::Reachable) {
        ReleaseImages();
        CloseFont();
        CloseWindow();
        FreeSurface(&g_kit.back);
        FreeSurface(&g_kit.front);
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();   // safe also where SDL_Init failed
    }
    ReleaseInstanceLock();
    CloseLog();
    g_kit.running = false;
    SayHeldLines();
}

// A start that has failed, whether InitializeKit has returned or not.
void UndoFailedStart()
{
    Log("Start-up failed\n");
    TearDown(DisplayIs::Reachable);
}

bool MakeFrameBuffers()
{
    if (MakeSurface(&g_kit.back, g_kit.width, g_kit.height) &&
        MakeSurface(&g_kit.front, g_kit.width, g_kit.height))
        return true;
    LogAndSay("Cannot make the frame buffers (%d x %d): out of memory\n", g_kit.width, g_kit.height);
    return false;
}

}  // namespace

void kitimpl::EndWithoutDisplay(const std::string& what)
{
    // Before InitializeKit has returned the start has failed: 255, as any
    // other failed start; after it, 1.
    const int code = g_kit.running ? 1 : 255;
    // The watchdog's thread and the main thread may both find the display
    // gone: the first ends the process, the other waits for that.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;) pause();
    }
    LogAndSay("%s: ending\n", what.c_str());
    TearDown(DisplayIs::Gone);
    _exit(code);
}

void kitimpl::EndFailedStart()
{
    UndoFailedStart();
    std::fflush(nullptr);
    _exit(255);
}

int InitializeKit()
{
    if (g_kit.running) return -1;
    GuardStandardStreams();
    // The lock comes first: a refused start leaves the running program's log alone.
    std::string lockNote;
    if (!TakeInstanceLock(&lockNote)) return -1;
    OpenLog();
    Log("Starting: %d x %d, %d-bit colour, %s\n", g_kit.width, g_kit.height, g_kit.colorBits,
        g_kit.windowed ? "windowed" : "full screen");
    Log("%s", lockNote.c_str());

    ChooseBackend();   // before SDL starts: it sets SDL up its way
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string noCompositor;
    bool ok = CheckWaylandCompositor(true, &noCompositor);
    if (!ok) LogAndSay("%s\n", noCompositor.c_str());
    if (ok) {
        SdlCall call("SDL_Init");
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!ok) {
            EndIfCompositorGone();
            LogAndSay("Cannot start SDL video: %s\n", SDL_GetError());
        }
    }
    if (ok && TTF_Init() != 0) {
        LogAndSay("Cannot start the font renderer: %s\n", TTF_GetError());
        ok = false;
    }
    if (ok) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        ok = MakeFrameBuffers() && OpenWindow() && OpenDefaultFont();
    }
    if (!ok) {
        UndoFailedStart();
        return -1;
    }

    SeedRandomUpTo();

    g_kit.target = FrontScreenTarget;
    g_kit.closed = false;
    g_kit.running = true;
    Log("Started\n");
    SayHeldLinesIfRoom();   // the game goes on: never kept waiting here
    return 0;
}

int SetWindowTitle(const char* title)
{
    if (!title) return -1;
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
    TearDown(DisplayIs::Reachable);
    return 0;
}
