// The kit's window on an X display, where SDL 2.26 falls short:
// - SDL_ShowWindow waits for the window manager to map the window, without
//   limit: a window manager that opens it on another desktop, or iconic,
//   leaves the program stuck inside SDL. Here the map is asked for and the
//   program goes on; SDL learns of the map from its MapNotify.
// - SDL ignores a FocusIn whose detail is NotifyPointer, the only one a
//   window gets when the focus is PointerRoot (twm, or no window manager any
//   more), although the server then sends it every key pressed while the
//   pointer is on it. KeysComeHere asks the server.
// - SDL looks at the window as it makes it, before the kit knows which it
//   is: one destroyed meanwhile would leave SDL with attributes it never got.
//   The kit learns of the window as soon as SDL has made it, and the errors
//   about it held until then end the program (display_loss.cpp).
// - A window manager that goes away before it has shown the window (hung
//   when asked, then killed) would leave it hidden for good: one that comes
//   later takes it for withdrawn. While the window is hidden, CheckWhilePaused
//   asks again where no window manager has taken it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "backend.h"

namespace kitimpl {

X11Window::X11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        WatchOwnWindow(0);
        return;
    }
    display_ = info.info.x11.display;
    window_ = info.info.x11.window;
    WatchOwnWindow(window_);
}

void X11Window::AskToShow()
{
    if (!display_) return;
    XMapRaised(display_, window_);
    XFlush(display_);
}

void X11Window::TakeFocusIfNoWindowManager()
{
    if (!display_) return;
    // Without a window manager of the usual kind (one that names itself on
    // the root window) nobody gives the new window the focus: it takes it,
    // as SDL's own show does.
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool managed = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data) == Success &&
                   type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    // Should the window go, the keys follow the pointer again.
    if (!managed) XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

bool X11Window::KeysComeHere() const
{
    if (!display_) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == window_) return true;
    // Where the focus is PointerRoot, the root or one of the window's
    // ancestors, keys go to the window under the pointer: walk down from the
    // root through the windows that hold the pointer. Where it is None (the
    // focused window went, with nothing to revert to: a window manager
    // killed) keys go nowhere: the window under the pointer takes them.
    bool focusOnPath = focus == PointerRoot || focus == None;
    Window at = DefaultRootWindow(display_);
    for (int depth = 0; depth < 16 && at != None; ++depth) {
        if (at == focus) focusOnPath = true;
        if (at == window_) {
            if (focus == None) XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
            return focusOnPath;
        }
        Window root = None, child = None;
        int rootX, rootY, x, y;
        unsigned int mask;
        if (!XQueryPointer(display_, at, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
        at = child;
    }
    return false;
}

bool X11Window::ManagerTakesRequests() const
{
    // A client that holds the redirect of the root's children takes the
    // requests to show them: a stopped window manager still does, a killed
    // one not.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, DefaultRootWindow(display_), &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask);
}

bool X11Window::TakenByManager() const
{
    // A window manager that takes a window gives it a WM_STATE, normal or
    // iconic; a window it has not taken (yet) has none, or withdrawn.
    Atom state = XInternAtom(display_, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool taken = XGetWindowProperty(display_, window_, state, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data) == Success &&
                 format == 32 && count == 1 && *reinterpret_cast<long*>(data) != WithdrawnState;
    if (data) XFree(data);
    return taken;
}

void X11Window::CheckWhilePaused()
{
    if (!display_) return;
    XWindowAttributes attributes;
    // A round trip: a window that is gone is refused (BadWindow), and the
    // kit's error handler ends the program.
    if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsUnmapped) return;
    // Not shown. A window manager that has taken the window decides when to
    // show it; one that has not (hung when asked, or started after and
    // taking it for withdrawn) is asked again, as the server is where there
    // is none.
    if (!ManagerTakesRequests() || !TakenByManager()) AskToShow();
}

}  // namespace kitimpl
