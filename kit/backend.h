// Where the kit's frames go and its input comes from: a window on the
// display, or the test driver's host. One backend is made by InitializeKit
// and lives until ShutdownKit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "kit_state.h"

namespace kitimpl {

struct Host;

class Backend {
public:
    virtual ~Backend() = default;           // closes the window
    virtual bool Open() = 0;                // the window; false (logged) when it cannot be made
    virtual bool Present(const Surface& frame) = 0;   // false when showing the frame failed
    virtual bool Pump() = 0;                // false once the window has been closed
    // True once the first frame could not be shown: the start has failed
    // after all, and the reason is logged.
    virtual bool StartFailed() const { return false; }
    virtual void Keyboard(unsigned char keys[256]) = 0;
    virtual void MousePosition(int* x, int* y) = 0;
    virtual int MouseButtons() = 0;
};

extern Backend* g_backend;   // window.cpp

// Both are made before SDL starts, so each can set SDL up its way.
std::unique_ptr<Backend> MakeHostBackend(Host& host);   // host_backend.cpp
std::unique_ptr<Backend> MakeWindowBackend();           // sdl_window.cpp

// The kit's window, shown or hidden; false (logged) when SDL cannot make it.
bool CreateKitWindow(Uint32 flags);                     // window.cpp
void DestroyKitWindow();

// The keyboard and mouse as SDL sees them, for a window on the display (input.cpp).
void ReadSdlKeyboard(unsigned char keys[256]);
void ReadSdlMousePosition(int* x, int* y);
int ReadSdlMouseButtons();

// How a window on the display is shown (present_choice.cpp).
enum class PresentPath {
    Renderer,           // SDL's accelerated renderer, waiting for the vertical blank
    WindowSurface,      // the window's own surface, paced by the kit's clock
    // SDL's renderer drawing with the CPU (over a software rasterizer's GL,
    // or SDL's software renderer), where the window has no surface of its
    // own (Wayland without a GPU): paced by the kit's clock, as waiting for
    // the compositor's frame callbacks loses frames.
    SoftwareRenderer,
};

struct PresentChoice {
    PresentPath path;
    std::string why;
};

// glRenderer: GL_RENDERER of the accelerated renderer's context, empty when
// it has none or none could be made; rendererFlags: SDL_RendererInfo flags of
// that renderer, 0 when none could be made; videoDriver: SDL's video driver.
PresentChoice ChoosePresentPath(const std::string& glRenderer, uint32_t rendererFlags, const std::string& videoDriver);

// Whether the kit's clock paces the frames shown by `path`, given the flags
// of the renderer made for it (0 for none): all but an accelerated renderer
// that waits for the vertical blank.
bool PacedByKit(PresentPath path, uint32_t rendererFlags);

// Whether SDL's video driver keeps a window surface of its own, in memory,
// without a renderer behind it.
bool HasOwnWindowSurface(const std::string& videoDriver);

// Where a frame of `game` size is drawn in a window of `window` size: as
// large as fits, its proportions kept, centred (bars on two sides where the
// proportions differ).
SDL_Rect FrameInWindow(int windowWidth, int windowHeight, int gameWidth, int gameHeight);

// A point of the window in the game's own coordinates, mapped as the frame is
// drawn there; a point beyond the frame maps beyond the game's screen.
SDL_Point WindowToGame(SDL_Point window, const SDL_Rect& frame, int gameWidth, int gameHeight);

// Makes SDL's accelerated renderer in a child process and reports what it
// got, so that the GL driver it loads never stays in the program. Started
// before SDL starts in the program, read once the window is open.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();   // ends the child if it is still at work
    // Waits for the answer; false when the child gave none in time.
    bool Answer(std::string* glRenderer, uint32_t* rendererFlags);

private:
    void End();
    int pid_ = -1;
    int fd_ = -1;
};

// Under SDL's Wayland driver (wayland_display.cpp).
// Before SDL starts: where SDL would try its Wayland driver, whether a
// compositor answers there. Where none does, SDL is steered to the drivers
// SDL_VIDEODRIVER lists after it, or, with none left, false with the reason
// in `why`. `inProgram` (not the renderer check's child): that is logged,
// and where a compositor answers the watchdog over SdlCall starts.
bool CheckWaylandCompositor(bool inProgram, std::string* why);
// Where a step of SDL's failed: should the compositor that answered that
// check have gone meanwhile, ends the program as a lost display.
void EndIfCompositorGone();
// WAYLAND_DISPLAY as SDL reads it.
std::string WaylandDisplayName();
// Marks a call into SDL that may wait on the compositor, for as long as it
// lives (nested ones count as the outermost). Should the compositor go while
// such a call has lasted a moment, the watchdog ends the program as a lost
// display.
class SdlCall {
public:
    explicit SdlCall(const char* what);
    ~SdlCall();
    SdlCall(const SdlCall&) = delete;
    SdlCall& operator=(const SdlCall&) = delete;
};
// The outermost SdlCall under way, or null; safe in a signal handler.
const char* SdlCallUnderWay();
// The watchdog looks at the window's own connection from now on; null (the
// window closed) for none.
void WatchWaylandWindow(SDL_Window* window);
// Under the Wayland driver SDL turns a connection that has died into a quit
// event, as it does a player's close: the connection tells them apart. Ends
// the program, in words that say how it died, where the window's connection
// has died (before a call into SDL would wait on it); does nothing elsewhere.
// One atomic load where the window is not on Wayland.
void EndIfWaylandConnectionDied();
// weston places a fullscreen surface as it is at the commit that changes its
// size, with whatever title bar and borders libdecor has not taken away yet:
// off centre, cropped where the output is smaller. Once the window has become
// fullscreen or changed size there, one frame a row shorter and the next at
// its size again have it placed anew. Under the Wayland driver only.
class FullscreenPlacement {
public:
    // Before each frame drawn by a renderer into the window, whose drawable
    // is width x height.
    void BeforeFrame(SDL_Window* window, int width, int height);

private:
    bool fullscreen_ = false;
    int width_ = 0, height_ = 0;
    int step_ = 0;   // frames left of the nudge
};
// Where a pointer that has left a width x height window by the edge nearest
// to `last`, its last place inside, is taken to be: just beyond that edge.
SDL_Point BeyondEdge(SDL_Point last, int width, int height);
// Ends the process in one line when it crashes (crash_signal.cpp); left to
// the sanitizers in their build.
void CatchCrashes();

}  // namespace kitimpl
