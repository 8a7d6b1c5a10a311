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
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "kit_state.h"

namespace kitimpl {

namespace {

unsigned long g_ownWindow = 0;

int ConnectionLost(Display* display)
{
    EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " went away");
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

// A request the display refused. SDL passes on only those it did not expect.
// One about the program's own window, which is gone (destroyed by another
// program) or was never one, ends the program as a lost display. Any other
// is about something else: a window of another program, such as the source
// of a drag that has closed; it is logged once per kind and the program goes
// on. Nothing here may talk to the display.
int RequestRefused(Display* display, XErrorEvent* error)
{
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    const std::string request = RequestName(display, *error);
    bool ownWindow = g_ownWindow != 0 && error->resourceid == g_ownWindow &&
                     (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (ownWindow) {
        EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " refused a request of the window (" +
                          text + ", " + request + ")");
    }
    static unsigned long seen[64];
    static int seenCount = 0;
    unsigned long kind = (unsigned long)error->error_code << 16 | (unsigned long)error->request_code << 8 |
                         error->minor_code;
    for (int i = 0; i < seenCount; ++i) {
        if (seen[i] == kind) return 0;
    }
    if (seenCount == 64) return 0;
    seen[seenCount++] = kind;
    Log("The display %s refused a request (%s, %s on resource 0x%lx): going on\n", DisplayString(display), text,
        request.c_str(), error->resourceid);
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
    g_ownWindow = window;
}

}  // namespace kitimpl
