// The window: opening and closing it, its events and presenting frames.
#include <time.h>

#include <SDL.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

const uint64_t FramePeriodNs = 1000000000ull / 60;

uint64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

void SleepUntilNs(uint64_t deadline)
{
    timespec ts;
    ts.tv_sec = time_t(deadline / 1000000000ull);
    ts.tv_nsec = long(deadline % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void ShowOnWindow(const Surface& surface)
{
    SDL_UpdateTexture(g_kit.texture, nullptr, surface.pixels.data(), g_kit.width * 4);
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
        if (now < g_kit.nextDeadlineNs) {
            SleepUntilNs(g_kit.nextDeadlineNs);
            now = g_kit.nextDeadlineNs;
        }
        // After a long stall start a fresh schedule instead of racing to catch up.
        g_kit.nextDeadlineNs = now > g_kit.nextDeadlineNs + FramePeriodNs
                                   ? now + FramePeriodNs
                                   : g_kit.nextDeadlineNs + FramePeriodNs;
    } else if (g_kit.lastPresentNs != 0) {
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
        case SDL_WINDOWEVENT_EXPOSED:
            if (g_kit.renderer) ShowOnWindow(Target());
            break;
        default: break;
        }
    }
}

}  // namespace

bool OpenWindow()
{
    std::string title;
    if (!Cp932ToUtf8(g_kit.title.c_str(), &title)) title = "GameKit";
    Uint32 flags = g_host ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (!g_kit.windowed && !g_host) flags |= SDL_WINDOW_FULLSCREEN;
    g_kit.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    g_kit.width, g_kit.height, flags);
    if (!g_kit.window) {
        Log("Cannot create the window: %s\n", SDL_GetError());
        return false;
    }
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
    g_kit.texture = SDL_CreateTexture(g_kit.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, g_kit.width, g_kit.height);
    if (!g_kit.texture) {
        Log("Cannot create the screen texture: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void CloseWindow()
{
    if (g_kit.texture) SDL_DestroyTexture(g_kit.texture);
    if (g_kit.renderer) SDL_DestroyRenderer(g_kit.renderer);
    if (g_kit.window) SDL_DestroyWindow(g_kit.window);
    g_kit.texture = nullptr;
    g_kit.renderer = nullptr;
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
    if (g_host) {
        if (g_kit.closed || g_host->Pump() != 0) g_kit.closed = true;
        return g_kit.closed ? -1 : 0;
    }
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
        g_host->Present(shown.pixels.data(), g_kit.width, g_kit.height);
        return 0;
    }
    ShowOnWindow(shown);
    PaceFrame();
    return 0;
}
