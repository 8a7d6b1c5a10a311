// A display that goes away under the program: the X server stops, the
// program's connection to it is cut, or another program destroys the
// program's window. (A Wayland compositor that goes away is told from a
// player's close in sdl_window.cpp.) Xlib's own handlers print several lines
// and call exit(). Here the kit says what happened in one line, lets go of
// the single-instance lock and closes the log (EndWithoutDisplay), then ends
// the process with _exit(1). Not exit(): the game cannot go on without its
// window, and exit handlers would run inside this handler, where a library's
// own (a GL driver's, say) may still wait on the dead connection. The kit
// itself needs none: its backend is no static object, and its lock and log
// are let go before.
//
// The program's own window: a request about it refused as BadWindow or
// BadDrawable means it is gone (destroyed by another program) or was never
// one, and ends the program as a lost display, whenever it comes. SDL itself
// asks about the window while it makes it, before the kit knows which window
// it is: until then such errors are held, one per window, and judged once
// the kit knows (WatchOwnWindow). Any other refused request is about
// something else, such as a window of another program (the source of a drag
// that has closed): it is logged once per kind and the program goes on.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "kit_state.h"

namespace kitimpl {

namespace {

bool g_ownWindowKnown = false;
unsigned long g_ownWindow = 0;

// Errors about windows before the own window is known, one per window.
const int MaxHeld = 16;
XErrorEvent g_held[MaxHeld];
int g_heldCount = 0;

// The kinds of error (error, request) logged so far; past MaxKinds, no more
// are logged.
const int MaxKinds = 64;
unsigned long g_kindsLogged[MaxKinds];
int g_kindsLoggedCount = 0;

int ConnectionLost(Display* display)
{
    EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " went away");
}

bool AboutAWindow(const XErrorEvent& error)
{
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

bool AboutOwnWindow(const XErrorEvent& error)
{
    return g_ownWindowKnown && g_ownWindow != 0 && error.resourceid == g_ownWindow && AboutAWindow(error);
}

// "X_GetWindowAttributes" for a core request; an extension's by its codes.
std::string RequestName(Display* display, const XErrorEvent& error)
{
    char name[128] = "";
    if (error.request_code < 128) {
        const std::string code = std::to_string(error.request_code);
        XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", name, sizeof name);
    }
    if (!name[0] || error.request_code >= 128)
        std::snprintf(name, sizeof name, "extension request %d.%d", error.request_code, error.minor_code);
    return name;
}

std::string ErrorText(Display* display, const XErrorEvent& error)
{
    char text[128] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    return text;
}

[[noreturn]] void EndForOwnWindow(Display* display, const XErrorEvent& error)
{
    EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " refused a request of the window (" +
                      ErrorText(display, error) + ", " + RequestName(display, error) + ")");
}

bool FirstOfItsKind(const XErrorEvent& error)
{
    unsigned long kind = (unsigned long)error.error_code << 16 | (unsigned long)error.request_code << 8 |
                         error.minor_code;
    for (int i = 0; i < g_kindsLoggedCount; ++i) {
        if (g_kindsLogged[i] == kind) return false;
    }
    if (g_kindsLoggedCount == MaxKinds) return false;
    g_kindsLogged[g_kindsLoggedCount++] = kind;
    return true;
}

void LogGoingOn(Display* display, const XErrorEvent& error)
{
    if (!FirstOfItsKind(error)) return;
    Log("The display %s refused a request (%s, %s on resource 0x%lx): going on\n", DisplayString(display),
        ErrorText(display, error).c_str(), RequestName(display, error).c_str(), error.resourceid);
}

// Keeps the error until the own window is known; false when there is no room.
bool Hold(const XErrorEvent& error)
{
    for (int i = 0; i < g_heldCount; ++i) {
        if (g_held[i].resourceid == error.resourceid) return true;
    }
    if (g_heldCount == MaxHeld) return false;
    g_held[g_heldCount++] = error;
    return true;
}

// A request the display refused. SDL passes on only those it did not expect.
// Nothing here may talk to the display.
int RequestRefused(Display* display, XErrorEvent* error)
{
    if (AboutOwnWindow(*error)) EndForOwnWindow(display, *error);
    if (!g_ownWindowKnown && AboutAWindow(*error) && Hold(*error)) return 0;
    LogGoingOn(display, *error);
    return 0;
}

}  // namespace

void CatchDisplayLoss()
{
    // Set before SDL opens the display: SDL keeps the error handler it finds
    // and calls it for every error it does not handle itself.
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestRefused);
}

void WatchOwnWindow(unsigned long window)
{
    g_ownWindowKnown = true;
    g_ownWindow = window;
    for (int i = 0; i < g_heldCount; ++i) {
        if (AboutOwnWindow(g_held[i])) EndForOwnWindow(g_held[i].display, g_held[i]);
    }
    for (int i = 0; i < g_heldCount; ++i) LogGoingOn(g_held[i].display, g_held[i]);
    g_heldCount = 0;
}

}  // namespace kitimpl
