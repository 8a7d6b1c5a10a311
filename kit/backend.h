// Where the kit's frames go and its input comes from: a window on the
// display, or the test driver's host. One backend is made by InitializeKit
// and lives until ShutdownKit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "kit_state.h"

typedef struct _XDisplay Display;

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
    // SDL's renderer over a GL that draws with the CPU, where the window has
    // no surface of its own (Wayland without a GPU): paced by the kit's
    // clock, as waiting for the compositor's frame callbacks loses frames.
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

// The kit's window on an X display, for what SDL 2.26 does not do well there
// (x11_window.cpp). Made for a window on another driver, it does nothing and
// OnX11() is false.
class X11Window {
public:
    X11Window() = default;
    explicit X11Window(SDL_Window* window);
    bool OnX11() const { return display_ != nullptr; }
    // Asks for the window to be shown, and goes on at once: SDL learns of it
    // when the window manager maps it.
    void AskToShow();
    // Once shown: where no window manager gives the focus, takes it.
    void TakeFocusIfNoWindowManager();
    // Whether the server sends the player's keys to the window now: the focus
    // is on it, or the focus follows the pointer and the pointer is on it.
    // Where the focus is None (keys go nowhere) and the pointer is on the
    // window, the window takes the focus. A few round trips.
    bool KeysComeHere() const;
    // While the program is paused: it ends as for a lost display when the
    // window has been destroyed; a window not shown is asked again where no
    // window manager has taken it, or none takes the request. A few round
    // trips.
    void CheckWhilePaused();

private:
    bool ManagerTakesRequests() const;
    bool TakenByManager() const;

    Display* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace kitimpl
