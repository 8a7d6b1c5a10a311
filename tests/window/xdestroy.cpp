/* Another program that destroys every new top-level window:
     xdestroy
   destroys each window made on the root as soon as the server announces it
   (CreateNotify), the window's program still at work making it. Returns once
   it watches, printing the pid of the process that goes on watching until
   it is killed or the display goes away. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <unistd.h>

// Destroying a window its program has already let go of is refused: no matter.
static int Ignore(Display*, XErrorEvent*)
{
    return 0;
}

// The display gone: the watcher's work is over.
static int End(Display*)
{
    _exit(0);
}

int main()
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xdestroy: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(Ignore);
    XSetIOErrorHandler(End);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    pid_t watcher = fork();
    if (watcher < 0) {
        perror("xdestroy: fork");
        return 1;
    }
    if (watcher > 0) {
        // The connection is the watcher's now: left as it is, without exit handlers.
        printf("%d\n", (int)watcher);
        fflush(stdout);
        _exit(0);
    }
    // The caller reads the pid to the end of the output: the watcher keeps none.
    if (!freopen("/dev/null", "w", stdout)) return 1;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDestroyWindow(display, event.xcreatewindow.window);
            XFlush(display);
        }
    }
}
