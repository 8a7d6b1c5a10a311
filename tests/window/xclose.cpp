/* What can happen to a window from outside:
     xclose WINDOW             asks it to close, as a close button does (WM_DELETE_WINDOW);
     xclose --wm-close WINDOW  asks the window manager to close it (_NET_CLOSE_WINDOW to
                               the root window), as a pager or task bar does;
     xclose --kill WINDOW      cuts its program's connection to the display (XKillClient);
     xclose --destroy WINDOW   destroys the window itself (XDestroyWindow);
     xclose --destroy-grabbed WINDOW
                               destroys it while the server is grabbed: what its program
                               sends meanwhile (a drawing, mostly) is refused before the
                               program can hear of the destroy;
     xclose --dnd WINDOW [N]   drags something over it N times (3 by default): XdndEnter
                               then XdndPosition, from a source window that no longer
                               exists, so that the window's answers to it are refused;
                               prints the source's id.
   Each waits for the server to take the request before it ends: a busy
   server may drop the requests of a connection that has already closed. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void SendMessage(Display* display, Window to, long mask, Window window, const char* type,
                        long l0, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, to, False, mask, &event);
}

int main(int argc, char** argv)
{
    const char* mode = argc >= 3 ? argv[1] : "";
    bool known = strcmp(mode, "--kill") == 0 || strcmp(mode, "--destroy") == 0 ||
                 strcmp(mode, "--destroy-grabbed") == 0 || strcmp(mode, "--wm-close") == 0 ||
                 strcmp(mode, "--dnd") == 0;
    bool counted = strcmp(mode, "--dnd") == 0 && argc == 4;
    if (argc < 2 || argc > 4 || (argc >= 3 && !known) || (argc == 4 && !counted)) {
        fprintf(stderr, "usage: xclose [--wm-close | --kill | --destroy | --destroy-grabbed] WINDOW-ID\n"
                        "       xclose --dnd WINDOW-ID [TIMES]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclose: cannot open display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[argc >= 3 ? 2 : 1], NULL, 0);
    Window root = DefaultRootWindow(display);
    if (strcmp(mode, "--kill") == 0) {
        XKillClient(display, window);
    } else if (strcmp(mode, "--destroy") == 0) {
        XDestroyWindow(display, window);
    } else if (strcmp(mode, "--destroy-grabbed") == 0) {
        XGrabServer(display);
        XSync(display, False);
        usleep(100000);
        XDestroyWindow(display, window);
        XUngrabServer(display);
    } else if (strcmp(mode, "--wm-close") == 0) {
        // Source 2: a pager, which a window manager obeys at once.
        SendMessage(display, root, SubstructureRedirectMask | SubstructureNotifyMask, window,
                    "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0, 0);
    } else if (strcmp(mode, "--dnd") == 0) {
        // The source: a window of this connection's own, destroyed at once.
        // Its id names no window while the connection lasts.
        Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, source);
        printf("0x%lx\n", source);
        fflush(stdout);
        long text = (long)XInternAtom(display, "text/uri-list", False);
        long copy = (long)XInternAtom(display, "XdndActionCopy", False);
        int times = argc == 4 ? atoi(argv[3]) : 3;
        for (int i = 0; i < times; ++i) {
            SendMessage(display, window, NoEventMask, window, "XdndEnter", (long)source, 5L << 24, text, 0, 0);
            SendMessage(display, window, NoEventMask, window, "XdndPosition", (long)source, 0, (10L << 16) | 10,
                        CurrentTime, copy);
            XSync(display, False);
            usleep(50000);
        }
        // The window answers the source in its own time: the id stays unused until then.
        usleep(500000);
    } else {
        SendMessage(display, window, NoEventMask, window, "WM_PROTOCOLS",
                    (long)XInternAtom(display, "WM_DELETE_WINDOW", False), CurrentTime, 0, 0, 0);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
