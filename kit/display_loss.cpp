// A display that goes away under the program: the X server stops, or the
// program's connection to it is cut. Xlib's own handlers print a line and
// call exit(), whose handlers may still reach SDL, and SDL then waits forever
// on the dead connection. Here the kit says what happened, lets go of the
// single-instance lock and ends the process straight away.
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

}  // namespace kitimpl
