// The kit's window on an X display, for what SDL 2.26 does not do well there
// (x11_window.cpp). Made for a window on another driver, it does nothing and
// OnX11() is false.
#pragma once

#include <SDL.h>

typedef struct _XDisplay Display;

namespace kitimpl {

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
    // While the program is paused: it ends as for a lost display when the
    // window has been destroyed; a window not shown is asked again where no
    // window manager has taken it, or none takes the request. A few round
    // trips.
    void CheckWhilePaused();

    // Where the server sends the player's keys now. It sends them only to a
    // window on the screen (mapped, with every ancestor): one that has them
    // is shown. A few round trips.
    enum class Keys {
        Here,
        Elsewhere,
        // The focus is None (keys go nowhere) and the pointer is on the window.
        NowhereWithPointerHere,
    };
    Keys WhereKeysGo() const;
    void TakeFocus();
    // Follows another program's keyboard grab through the window's focus
    // events, which SDL does not pass on; true when the event may change
    // where the keys go. Takes SDL_SYSWMEVENT, which the backend enables on X11.
    bool Notice(const SDL_Event& event);
    // Another program holds the keyboard: the keys go there.
    bool KeyboardGrabbed() const { return grabbed_; }

private:
    bool ManagerTakesRequests() const;
    bool TakenByManager() const;

    Display* display_ = nullptr;
    unsigned long window_ = 0;
    bool grabbed_ = false;
};

}  // namespace kitimpl
