/* Another program that destroys every new top-level window:
     xdestroy
   destroys each window made on the root (but its own) as soon as the server
   announces it (CreateNotify), the window's program still at work making it.
   Prints "ready" once it watches, then stays until it is killed. */
#include <X11/Xlib.h>
#include <stdio.h>

// Destroying a window its program has already let go of is refused: no matter.
static int Ignore(Display*, XErrorEvent*)
{
    return 0;
}

int main()
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xdestroy: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(Ignore);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDestroyWindow(display, event.xcreatewindow.window);
            XFlush(display);
        }
    }
}
