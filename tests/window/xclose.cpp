/* What can happen to a window from outside, without a window manager:
     xclose WINDOW            asks it to close, as a close button does (WM_DELETE_WINDOW);
     xclose --kill WINDOW     cuts its program's connection to the display (XKillClient);
     xclose --destroy WINDOW  destroys the window itself (XDestroyWindow).
   Each waits for the server to take the request before it ends: a busy
   server may drop the requests of a connection that has already closed. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    const char* mode = argc == 3 ? argv[1] : "";
    if ((argc != 2 && argc != 3) || (argc == 3 && strcmp(mode, "--kill") != 0 && strcmp(mode, "--destroy") != 0)) {
        fprintf(stderr, "usage: xclose [--kill | --destroy] WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclose: cannot open display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[argc - 1], NULL, 0);
    if (strcmp(mode, "--kill") == 0) {
        XKillClient(display, window);
    } else if (strcmp(mode, "--destroy") == 0) {
        XDestroyWindow(display, window);
    } else {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
