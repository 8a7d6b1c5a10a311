/* Another program's window, for the pointer to go to:
     xother [--focus | --grab] X Y WIDTH HEIGHT
   maps a plain window there (asking the window manager for that place and
   size), prints its id once it is mapped and stays until it is killed.
   --focus: it also takes the keyboard focus, with nothing to revert to, so
   that once it is gone the focus is None.
   --grab: it also grabs the keyboard, as a menu or a screen locker does. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    int focus = argc == 6 && strcmp(argv[1], "--focus") == 0;
    int grab = argc == 6 && strcmp(argv[1], "--grab") == 0;
    if (argc != 5 + focus + grab) {
        fprintf(stderr, "usage: xother [--focus | --grab] X Y WIDTH HEIGHT\n");
        return 2;
    }
    argv += focus + grab;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xother: cannot open display\n");
        return 1;
    }
    int x = atoi(argv[1]), y = atoi(argv[2]);
    unsigned width = (unsigned)atoi(argv[3]), height = (unsigned)atoi(argv[4]);
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = (int)width;
    hints.height = (int)height;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "xother");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    if (focus) {
        XSetInputFocus(display, window, RevertToNone, CurrentTime);
        XSync(display, False);
    }
    if (grab && XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        fprintf(stderr, "xother: cannot grab the keyboard\n");
        return 1;
    }
    printf("0x%lx\n", window);
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
