// A display that goes away under the program: the X server stops, the
// program's connection to it is cut, or another program destroys the
// program's window. Xlib's own handlers print several lines and call exit().
// Here the kit says what happened in one line, lets go of the single-instance
// lock and closes the log (EndWithoutDisplay), then ends the process with
// _exit(1). Not exit(): the game cannot go on without its window, and exit
// handlers would run inside this handler, where a library's own (a GL
// driver's, say) may still wait on the dead connection. The kit itself needs
// none: its backend is no static object, and its lock and log are let go
// before.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#include "kit_state.h"

namespace kitimpl {

namespace {

int ConnectionLost(Display* display)
{
    EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " went away");
}

// A request the display refused, such as one on a window destroyed by
// another client. SDL passes on only those it did not expect, which Xlib
// would end the program for.
int RequestRefused(Display* display, XErrorEvent* error)
{
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    EndWithoutDisplay("The display " + std::string(DisplayString(display)) + " refused a request of the window (" +
                      text + ")");
}

}  // namespace

void CatchDisplayLoss()
{
    // Set before SDL opens the display: SDL keeps the error handler it finds
    // and calls it for every error it does not handle itself.
    XSetIOErrorHandler(ConnectionLost);
    XSetErrorHandler(RequestRefused);
}

void CheckWindowStillThere(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // A round trip: a window that is gone is refused (BadWindow), and
    // RequestRefused ends the program.
    XWindowAttributes attributes;
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
}

}  // namespace kitimpl
