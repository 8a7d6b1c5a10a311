// The kit's window on an X display, where SDL 2.26 falls short:
// - SDL_ShowWindow waits for the window manager to map the window, without
//   limit: a window manager that opens it on another desktop, or iconic,
//   leaves the program stuck inside SDL. Here the map is asked for and the
//   program goes on; SDL learns of the map from its MapNotify.
// - SDL takes "shown" and "minimised" from _NET_WM_STATE, which any program
//   may set, and ignores a FocusIn whose detail is NotifyPointer, the only
//   one a window gets when the focus is PointerRoot (twm, or no window
//   manager any more), although the server then sends it every key pressed
//   while the pointer is on it. WhereKeysGo asks the server instead.
// - SDL ignores the focus events of another program's keyboard grab (a
//   window manager's menu, a screen locker): Notice follows them.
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

#include "kit_state.h"
#include "x11_window.h"

namespace kitimpl {

namespace {

// The window a property of type WINDOW names, or None.
Window WindowNamedBy(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace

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
    // as SDL's own show does. The window named is the window manager's only
    // while it exists and names itself: one killed leaves its name behind,
    // and the server may give its number to a new window, even this one.
    // Whether it exists is asked of the root's children, as a request about
    // a window that is gone would be refused (and logged).
    Window root = DefaultRootWindow(display_);
    Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Window named = WindowNamedBy(display_, root, check);
    bool exists = false;
    Window treeRoot = None, parent = None, *children = nullptr;
    unsigned int childCount = 0;
    if (named != None && XQueryTree(display_, root, &treeRoot, &parent, &children, &childCount)) {
        for (unsigned int i = 0; i < childCount; ++i) exists = exists || children[i] == named;
        if (children) XFree(children);
    }
    if (!exists || WindowNamedBy(display_, named, check) != named) TakeFocus();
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

// Focus and pointer: where the focus is PointerRoot, the root or one of the
// window's ancestors, keys go to the window under the pointer: walk down from
// the root through the windows that hold the pointer. Where it is None (the
// focused window went, with nothing to revert to: a window manager killed)
// keys go nowhere.
X11Window::Keys X11Window::WhereKeysGo() const
{
    if (!display_) return Keys::Elsewhere;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == window_) return Keys::Here;
    bool focusOnPath = focus == PointerRoot;
    Window at = DefaultRootWindow(display_);
    for (int depth = 0; depth < 16 && at != None; ++depth) {
        if (at == focus) focusOnPath = true;
        if (at == window_) {
            if (focus == None) return Keys::NowhereWithPointerHere;
            return focusOnPath ? Keys::Here : Keys::Elsewhere;
        }
        Window root = None, child = None;
        int rootX, rootY, x, y;
        unsigned int mask;
        if (!XQueryPointer(display_, at, &root, &child, &rootX, &rootY, &x, &y, &mask)) break;
        at = child;
    }
    return Keys::Elsewhere;
}

void X11Window::TakeFocus()
{
    if (!display_) return;
    // Should the window go, the keys follow the pointer again.
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

bool X11Window::Notice(const SDL_Event& event)
{
    if (!display_ || event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if ((x.type != FocusIn && x.type != FocusOut) || x.xfocus.window != window_) return false;
    // As another program's grab takes the keyboard, the window's focus events
    // are of mode NotifyGrab; as it lets go, NotifyUngrab; the focus moved
    // while it holds it, NotifyWhileGrabbed.
    grabbed_ = x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyWhileGrabbed;
    return true;
}

}  // namespace kitimpl
