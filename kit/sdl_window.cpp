// A window on the display. Where the display has a GPU, frames go through
// SDL's accelerated renderer, which waits for the vertical blank. Where the
// only GL is a software rasterizer, or none is accelerated, they are copied
// into the window's own surface where the video driver keeps one (X11): a GL
// driver drawing with the CPU would spend several threads and most of a core
// on each full-screen frame. Where it keeps none (Wayland without a GPU),
// they go through SDL's renderer over that GL after all, on one thread. Both
// are paced by the kit's 60 Hz clock.
#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <string>

#include <SDL.h>

#include "backend.h"
#include "kit_state.h"
#include "x11_window.h"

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

// SDL falls back to its offscreen driver where no display can be opened; a
// program shown nowhere is of no use, unless the user asked SDL for that
// driver by name.
bool NoDisplay(std::string* why)
{
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked && asked[0]) || !driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* display = SDL_getenv("DISPLAY");
    *why = display && display[0] ? "DISPLAY " + std::string(display) + " cannot be opened"
                                 : std::string("DISPLAY is not set");
    return true;
}

// How often the program asks the server about its window when nothing has
// told it of a change: on X11 whether the keys come to it (they follow the
// pointer where the focus is PointerRoot); paused, whether it is still there
// (destroyed while minimised, it would leave the program paused for ever)
// and whether to ask again to be shown (the window manager asked is gone).
const uint32_t PausedCheckPeriodMs = 250;

class SdlWindow : public Backend {
public:
    // Before SDL starts, a lost display and a crash inside a library are
    // caught, to be said in one line with the lock let go. The renderer
    // check's child is already on its way: it keeps the system's own.
    SdlWindow()
    {
        CatchDisplayLoss();
        CatchCrashes();
    }
    ~SdlWindow() override;
    bool Open() override;
    bool Present(const Surface& frame) override;
    bool Pump() override;
    bool StartFailed() const override { return settled_ && !presentable_; }
    void Keyboard(unsigned char keys[256]) override { ReadSdlKeyboard(keys); }
    void MousePosition(int* x, int* y) override;
    int MouseButtons() override { return ReadSdlMouseButtons(); }

private:
    bool Settle();
    PresentChoice ChoosePath(const std::string& videoDriver, bool ownSurface);
    bool UseRenderer(PresentChoice* choice, bool ownSurface);
    bool UseWindowSurface(const PresentChoice& choice);
    void ShowWindow();
    bool OpenRenderer(PresentPath path, std::string* error);
    void CloseRenderer();
    bool Show(const Surface& frame);
    void Pace();
    void HandleEvent(const SDL_Event& event);
    void LookAtX11Window();
    bool Active() const;

    DisplayProbe probe_;                 // starts with the backend, before SDL does
    SDL_Renderer* renderer_ = nullptr;   // null: frames go to the window's surface
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* frame_ = nullptr;       // views the frame being shown, for blitting
    bool settled_ = false, presentable_ = false;
    bool failing_ = false;               // the last frame could not be shown (logged once)
    bool closed_ = false, focused_ = true;
    bool active_ = false;                // as last answered
    bool pointerLeft_ = false;           // under Wayland: since SDL's leave event
    FullscreenPlacement fullscreenPlacement_;

    // On X11: shown and active as the server says.
    X11Window x11_;
    bool shownOnce_ = false;
    X11Window::Keys keys_ = X11Window::Keys::Elsewhere;   // as last asked of the server
    bool askAgain_ = true;               // something changed since then
    uint32_t askedAtMs_ = 0;

    // Pacing: self-paced presents sleep to a 60 Hz schedule of the kit's own.
    bool selfPaced_ = false;
    uint64_t lastPresentNs_ = 0, nextDeadlineNs_ = 0;
    int fastPresents_ = 0;
};

SdlWindow::~SdlWindow()
{
    CloseRenderer();
    if (frame_) SDL_FreeSurface(frame_);
    WatchWaylandWindow(nullptr);
    DestroyKitWindow();
}

bool SdlWindow::Open()
{
    std::string why;
    if (NoDisplay(&why)) {
        LogAndSay("Cannot open the window: no display to open a window on (%s)\n", why.c_str());
        return false;
    }
    // The click that brings the window back from another reaches the game,
    // as on the desktops the games come from.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool wayland = driver && std::strcmp(driver, "wayland") == 0;
    // Under Wayland SDL starts its GL with the window. Where that GL draws
    // with the CPU (no GPU), one full-screen quad a frame needs no pool of
    // threads: unless the user says otherwise, llvmpipe draws on the
    // program's own thread. Only llvmpipe reads this.
    if (wayland) setenv("LP_NUM_THREADS", "0", 0);
    // There too the compositor may maximise the window or make it fullscreen
    // at any size, and cuts the connection of a window that keeps its own
    // size then: SDL follows the size it is given only for a resizable
    // window. The frame is letterboxed into whatever size that is.
    const Uint32 resizable = wayland ? SDL_WINDOW_RESIZABLE : 0;
    // Shown at the first frame, once the way of presenting is settled: the
    // check of the display's renderer runs while the program loads.
    SdlCall call("SDL_CreateWindow");
    bool made = CreateKitWindow(SDL_WINDOW_HIDDEN | resizable | (g_kit.windowed ? 0 : SDL_WINDOW_FULLSCREEN));
    WatchWaylandWindow(g_kit.window);
    x11_ = X11Window(g_kit.window);   // also where none was made: see WatchOwnWindow
    // Every X event, for what SDL does not pass on (X11Window::Notice).
    if (x11_.OnX11()) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return made;
}

// Whatever keeps the first frame from being shown fails the start: said with
// a reason, also where SDL gives none.
bool SdlWindow::Settle()
{
    if (settled_) return presentable_;
    settled_ = true;
    SdlCall call("showing the window");
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string videoDriver = driver ? driver : "";
    const bool ownSurface = HasOwnWindowSurface(videoDriver);
    PresentChoice choice = ChoosePath(videoDriver, ownSurface);
    if (choice.path != PresentPath::WindowSurface && !UseRenderer(&choice, ownSurface)) return false;
    if (choice.path == PresentPath::WindowSurface && !UseWindowSurface(choice)) return false;
    ShowWindow();
    presentable_ = true;
    return true;
}

// As the renderer check found the display; without its answer, the window's
// surface where the driver keeps one.
PresentChoice SdlWindow::ChoosePath(const std::string& videoDriver, bool ownSurface)
{
    std::string glRenderer;
    uint32_t rendererFlags = 0;
    if (probe_.Answer(&glRenderer, &rendererFlags) || !ownSurface)
        return ChoosePresentPath(glRenderer, rendererFlags, videoDriver);
    return {PresentPath::WindowSurface, "the check of the display's renderer gave no answer"};
}

// Opens the renderer of `choice` and says so. One that cannot be made falls
// back to the window's surface where the driver keeps one (`choice` then
// names it); where it keeps none, false: the start has failed.
bool SdlWindow::UseRenderer(PresentChoice* choice, bool ownSurface)
{
    std::string error;
    if (!OpenRenderer(choice->path, &error)) {
        EndIfCompositorGone();
        if (!ownSurface) {
            LogAndSay("Cannot make a renderer for the window (%s): %s\n", choice->why.c_str(),
                      error.empty() ? "SDL gave no reason" : error.c_str());
            return false;
        }
        *choice = {PresentPath::WindowSurface, "the accelerated renderer failed: " + error};
        return true;
    }
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    selfPaced_ = PacedByKit(choice->path, known ? info.flags : 0);
    Log("Presenting: %s renderer %s, %s (%s)\n",
        known && (info.flags & SDL_RENDERER_SOFTWARE) ? "software" : "accelerated", known ? info.name : "?",
        selfPaced_ ? "60 Hz by the kit's clock" : "waiting for the vertical blank", choice->why.c_str());
    return true;
}

bool SdlWindow::UseWindowSurface(const PresentChoice& choice)
{
    // Where it can, SDL would back the window's surface with a GL texture of
    // its own: exactly what this path avoids.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_ClearError();
    frame_ = SDL_CreateRGBSurfaceWithFormatFrom(g_kit.front.pixels.data(), g_kit.width, g_kit.height, 32,
                                                g_kit.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!frame_ || !SDL_GetWindowSurface(g_kit.window)) {
        const char* why = SDL_GetError();
        LogAndSay("Cannot use the window's surface: %s\n",
                  why && why[0] ? why : frame_ ? "SDL gave no surface and no reason" : "out of memory");
        return false;
    }
    selfPaced_ = true;
    Log("Presenting: window surface, 60 Hz by the kit's clock (%s)\n", choice.why.c_str());
    return true;
}

void SdlWindow::ShowWindow()
{
    // On X11 the window manager may show the window late, or never (on
    // another desktop, iconic): the program goes on, paused until it is.
    if (x11_.OnX11()) x11_.AskToShow();
    else SDL_ShowWindow(g_kit.window);
}

bool SdlWindow::OpenRenderer(PresentPath path, std::string* error)
{
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (path == PresentPath::Renderer) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(g_kit.window, -1, flags);
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     g_kit.width, g_kit.height);
    }
    if (texture_) return true;
    *error = SDL_GetError();
    CloseRenderer();
    return false;
}

void SdlWindow::CloseRenderer()
{
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

// A window of another size than the game's screen (a window manager that
// maximises it, a tiling one, another program's resize) shows the frame
// scaled, its proportions kept, with black bars where they differ.
bool SdlWindow::Show(const Surface& frame)
{
    if (renderer_) {
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
        SDL_Rect to = FrameInWindow(width, height, g_kit.width, g_kit.height);
        fullscreenPlacement_.BeforeFrame(g_kit.window, width, height);
        if ((to.w != width || to.h != height) &&
            (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0))
            return false;
        if (SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), g_kit.width * 4) != 0 ||
            SDL_RenderCopy(renderer_, texture_, nullptr, &to) != 0)
            return false;
        SDL_RenderPresent(renderer_);   // reports nothing back
        return true;
    }
    // SDL makes the surface again once the window has changed size; a plain
    // copy where the sizes agree.
    SDL_Surface* window = SDL_GetWindowSurface(g_kit.window);
    if (!window) return false;
    SDL_Rect to = FrameInWindow(window->w, window->h, g_kit.width, g_kit.height);
    if (to.w != window->w || to.h != window->h) {
        SDL_Rect bars[2] = {{0, 0, window->w, to.y}, {0, to.y + to.h, window->w, window->h - to.y - to.h}};
        if (to.w != window->w) {
            bars[0] = {0, 0, to.x, window->h};
            bars[1] = {to.x + to.w, 0, window->w - to.x - to.w, window->h};
        }
        if (SDL_FillRects(window, bars, 2, 0) != 0) return false;
    }
    frame_->pixels = const_cast<uint32_t*>(frame.pixels.data());
    return SDL_BlitScaled(frame_, nullptr, window, &to) == 0 && SDL_UpdateWindowSurface(g_kit.window) == 0;
}

bool SdlWindow::Present(const Surface& frame)
{
    EndIfWaylandConnectionDied();
    SdlCall call("presenting a frame");
    bool shown = Settle() && Show(frame);
    if (!shown && !failing_) Log("Cannot show the frame: %s\n", SDL_GetError());
    failing_ = !shown;
    Pace();
    return shown;
}

// The renderer waits for the vertical blank where the display has one; once
// its presents come back much faster than a refresh, the kit paces by itself.
void SdlWindow::Pace()
{
    uint64_t now = NowNs();
    if (selfPaced_) {
        if (now < nextDeadlineNs_) {
            SleepUntilNs(nextDeadlineNs_);
            now = nextDeadlineNs_;
        }
        // At the start and after a long stall a fresh schedule, instead of
        // racing to catch up.
        nextDeadlineNs_ = now > nextDeadlineNs_ + FramePeriodNs ? now + FramePeriodNs
                                                                : nextDeadlineNs_ + FramePeriodNs;
    } else if (lastPresentNs_ != 0) {
        if (now - lastPresentNs_ < FramePeriodNs / 2) {
            if (++fastPresents_ >= 3) {
                selfPaced_ = true;
                nextDeadlineNs_ = now + FramePeriodNs;
                Log("The display does not wait for the vertical blank: pacing at 60 Hz\n");
            }
        } else {
            fastPresents_ = 0;
        }
    }
    lastPresentNs_ = now;
}

void SdlWindow::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        EndIfWaylandConnectionDied();
        closed_ = true;
    } else if (event.type == SDL_SYSWMEVENT) {
        if (x11_.Notice(event)) askAgain_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_SHOWN:
            if (!shownOnce_) x11_.TakeFocusIfNoWindowManager();
            shownOnce_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (presentable_) Show(Target());
            break;
        // Where SDL knows no pointer outside its windows (Wayland), the
        // pointer's way out is remembered.
        case SDL_WINDOWEVENT_LEAVE: pointerLeft_ = !x11_.OnX11(); break;
        case SDL_WINDOWEVENT_ENTER: pointerLeft_ = false; break;
        default: break;
        }
        // Shown, hidden, entered, left...: the server is asked again.
        askAgain_ = true;
    }
}

// On X11 the server is asked where the keys go: at once when something
// changed, else every PausedCheckPeriodMs. Where they go nowhere and the
// pointer is on the window, the window takes them.
void SdlWindow::LookAtX11Window()
{
    uint32_t now = SDL_GetTicks();
    if (!askAgain_ && now - askedAtMs_ < PausedCheckPeriodMs) return;
    keys_ = x11_.WhereKeysGo();
    askAgain_ = false;
    askedAtMs_ = now;
    if (keys_ == X11Window::Keys::NowhereWithPointerHere) {
        x11_.TakeFocus();
        keys_ = X11Window::Keys::Here;
    }
}

// Active: shown, and the player's keys go to the window. On X11 as the
// server last said (it sends keys only to a window on the screen), and no
// other program holds the keyboard; elsewhere as SDL says.
bool SdlWindow::Active() const
{
    if (x11_.OnX11()) return keys_ == X11Window::Keys::Here && !x11_.KeyboardGrabbed();
    Uint32 flags = SDL_GetWindowFlags(g_kit.window);
    return focused_ && (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool SdlWindow::Pump()
{
    if (!Settle()) return false;
    uint32_t checkedAtMs = SDL_GetTicks();
    for (;;) {
        EndIfWaylandConnectionDied();
        {
            SdlCall call("SDL_PollEvent");
            SDL_Event event;
            while (SDL_PollEvent(&event)) HandleEvent(event);
        }
        if (closed_) return false;
        if (x11_.OnX11()) LookAtX11Window();
        bool active = Active();
        // Keys held as the game stops being active are let go where it does
        // not see them.
        if (active_ && !active) SDL_ResetKeyboard();
        active_ = active;
        if (active) return true;
        // Paused until shown and active again, or closed. The window
        // destroyed meanwhile ends the program; one not shown may be asked again.
        if (SDL_GetTicks() - checkedAtMs >= PausedCheckPeriodMs) {
            x11_.CheckWhilePaused();
            checkedAtMs = SDL_GetTicks();
        }
        SDL_Delay(10);
    }
}

void SdlWindow::MousePosition(int* x, int* y)
{
    int width = g_kit.width, height = g_kit.height;
    SDL_GetWindowSize(g_kit.window, &width, &height);
    SDL_Point at{0, 0};
    ReadSdlMousePosition(&at.x, &at.y);
    if (pointerLeft_) at = BeyondEdge(at, width, height);
    at = WindowToGame(at, FrameInWindow(width, height, g_kit.width, g_kit.height), g_kit.width, g_kit.height);
    *x = at.x;
    *y = at.y;
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend()
{
    return std::make_unique<SdlWindow>();
}

}  // namespace kitimpl
