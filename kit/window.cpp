// The window: choosing its backend, opening and closing it, its messages and
// presenting frames.
#include <SDL.h>

#include "backend.h"
#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

// Made by InitializeKit and deleted by the kit's teardown only: no exit
// handler of the process reaches it, so a program that ends by exit() never
// talks to a display that may be gone.
Backend* g_backend = nullptr;

void ChooseBackend()
{
    g_backend = (g_host ? MakeHostBackend(*g_host) : MakeWindowBackend()).release();
}

bool OpenWindow()
{
    return g_backend && g_backend->Open();
}

void CloseWindow()
{
    delete g_backend;
    g_backend = nullptr;
}

bool CreateKitWindow(Uint32 flags)
{
    std::string title;
    if (!Cp932ToUtf8(g_kit.title.c_str(), &title)) title = "GameKit";
    g_kit.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    g_kit.width, g_kit.height, flags);
    if (!g_kit.window) {
        EndIfCompositorGone();
        LogAndSay("Cannot create the window: %s\n", SDL_GetError());
    }
    return g_kit.window != nullptr;
}

void DestroyKitWindow()
{
    if (g_kit.window) SDL_DestroyWindow(g_kit.window);
    g_kit.window = nullptr;
}

Surface& Target()
{
    return g_kit.target == BackScreenTarget ? g_kit.back : g_kit.front;
}

}  // namespace kitimpl

using namespace kitimpl;

int PumpWindowMessages()
{
    if (!g_kit.running) return -1;
    if (!g_kit.closed && !g_backend->Pump()) g_kit.closed = true;
    if (g_backend->StartFailed()) EndFailedStart();
    return g_kit.closed ? -1 : 0;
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
    bool shown = g_backend->Present(Target());
    if (g_backend->StartFailed()) EndFailedStart();
    return shown ? 0 : -1;
}
