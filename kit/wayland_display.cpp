// The kit under SDL's Wayland driver, where SDL 2.26 trusts the compositor
// too far: it crashes on a socket where no compositor answers, waits for
// ever (spinning) on a connection that has died while it shows the window,
// and tells a connection cut by the compositor's refusal of a request only
// as a quit. Here: the check before SDL starts, a watchdog over the calls
// into SDL that may wait on the compositor, the words for a lost connection,
// and where the pointer is once it has left the window.
#include <errno.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>
#include <wayland-egl.h>

#include "backend.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

const int AnswerLimitMs = 1000;       // for the compositor's first reply, before SDL starts
const uint64_t StuckAfterMs = 300;    // a call into SDL this long is looked into
const int WatchPeriodMs = 100;

uint64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// The calls into SDL under way on the main thread: the outermost one's name
// and start, read by the watchdog and by the crash handler.
std::atomic<const char*> g_call{nullptr};
std::atomic<uint64_t> g_callStartMs{0};
int g_callDepth = 0;
// SDL's connection, once its window exists.
std::atomic<wl_display*> g_display{nullptr};
std::atomic<bool> g_watching{false};

void OnSync(void* data, wl_callback*, uint32_t)
{
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener SyncListener = {OnSync};

// A round trip on a connection of its own within AnswerLimitMs: a
// compositor's answer to wl_display.sync. Something else listening on the
// socket (an X server) never gives one.
bool CompositorAnswers(wl_display* display)
{
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &SyncListener, &done);
    const uint64_t deadline = NowMs() + AnswerLimitMs;
    while (!done) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) break;
        }
        if (done) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            break;
        }
        const uint64_t now = NowMs();
        pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
        int n = now < deadline ? poll(&ready, 1, int(deadline - now)) : 0;
        if (n <= 0) {
            wl_display_cancel_read(display);
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) break;
    }
    wl_callback_destroy(sync);
    return done;
}

// Whether SDL would try its Wayland driver, and only it: SDL_VIDEODRIVER
// names it (a list, tried in order: `rest` is what follows it), or, with
// none named, no X display is set, as SDL tries X11 first.
bool SdlTriesWayland(std::string* rest)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    rest->clear();
    if (!asked || !asked[0]) {
        const char* x = SDL_getenv("DISPLAY");
        return !x || !x[0];
    }
    std::string list = asked;
    size_t at = 0;
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        if (SDL_strcasecmp(list.substr(at, comma - at).c_str(), "wayland") == 0) {
            if (comma < list.size()) *rest = list.substr(comma + 1);
            return true;
        }
        at = comma + 1;
    }
    return false;
}

// What a dead connection says of how it died; empty while it lives.
std::string ConnectionDeath(wl_display* display)
{
    int error = wl_display_get_error(display);
    if (error == 0) return "";
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        return "The display " + WaylandDisplayName() + " refused the window (" +
               (interface ? interface->name : "?") + "@" + std::to_string(id) + ": error " +
               std::to_string(code) + ")";
    }
    return "The display " + WaylandDisplayName() + " went away";
}

// Whether the compositor is gone: SDL's connection has died (once the kit
// knows it), or the compositor's socket takes no more connections.
std::string CompositorGone()
{
    wl_display* display = g_display.load();
    std::string death = display ? ConnectionDeath(display) : "";
    if (!death.empty()) return death;
    wl_display* probe = wl_display_connect(nullptr);
    if (!probe) return "The display " + WaylandDisplayName() + " went away";
    wl_display_disconnect(probe);
    return "";
}

// Ends the program as for a lost display when a call into SDL has gone on
// for StuckAfterMs and the compositor is gone: SDL would wait there for ever.
void Watch()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(WatchPeriodMs));
        if (!g_call.load() || NowMs() - g_callStartMs.load() < StuckAfterMs) continue;
        std::string death = CompositorGone();
        if (!death.empty() && g_call.load()) EndWithoutDisplay(death);
    }
}

}  // namespace

std::string WaylandDisplayName()
{
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    return name && name[0] ? name : "wayland-0";
}

bool CheckWaylandCompositor(bool inProgram, std::string* why)
{
    std::string rest;
    if (!SdlTriesWayland(&rest)) return true;
    wl_display* display = wl_display_connect(nullptr);
    bool answers = display && CompositorAnswers(display);
    if (display) wl_display_disconnect(display);
    // Where no socket can be reached at all SDL passes the driver over by
    // itself, to the next one named, or to those it tries when none is.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!display && (!rest.empty() || !asked || !asked[0])) return true;
    if (answers) {
        if (inProgram && !g_watching.exchange(true)) std::thread(Watch).detach();
        return true;
    }
    if (!rest.empty()) {
        if (inProgram) Log("No Wayland compositor answers at %s: trying %s\n", WaylandDisplayName().c_str(), rest.c_str());
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, rest.c_str(), SDL_HINT_OVERRIDE);
        return true;
    }
    *why = "No Wayland compositor answers at " + WaylandDisplayName();
    return false;
}

void EndIfCompositorGone()
{
    if (!g_watching.load()) return;
    const std::string death = CompositorGone();
    if (!death.empty()) EndWithoutDisplay(death);
}

SdlCall::SdlCall(const char* what)
{
    if (g_callDepth++ > 0) return;
    g_callStartMs.store(NowMs());
    g_call.store(what);
}

SdlCall::~SdlCall()
{
    if (--g_callDepth == 0) g_call.store(nullptr);
}

const char* SdlCallUnderWay()
{
    return g_call.load();
}

void WatchWaylandWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool wayland = window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
    g_display.store(wayland ? info.info.wl.display : nullptr);
}

void EndIfWaylandConnectionDied()
{
    wl_display* display = g_display.load();
    if (!display) return;
    const std::string death = ConnectionDeath(display);
    if (!death.empty()) EndWithoutDisplay(death);
}

void FullscreenPlacement::BeforeFrame(SDL_Window* window, int width, int height)
{
    const bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    if (fullscreen && (!fullscreen_ || width != width_ || height != height_)) step_ = 3;
    fullscreen_ = fullscreen;
    width_ = width;
    height_ = height;
    if (step_ == 0) return;
    // The first frame goes at the new size as it is.
    --step_;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (step_ == 2 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.egl_window || height < 2)
        return;
    wl_egl_window_resize(info.info.wl.egl_window, width, step_ == 1 ? height - 1 : height, 0, 0);
}

SDL_Point BeyondEdge(SDL_Point last, int width, int height)
{
    // Distances to the left, right, top and bottom edges.
    const int left = last.x, right = width - 1 - last.x, top = last.y, bottom = height - 1 - last.y;
    const int nearest = std::min(std::min(left, right), std::min(top, bottom));
    if (nearest == left) return {-1, last.y};
    if (nearest == right) return {width, last.y};
    if (nearest == top) return {last.x, -1};
    return {last.x, height};
}

}  // namespace kitimpl
