/* Counts the frames drawn into a window:
     xframes WINDOW SECONDS
   prints how many times a client drew into WINDOW over SECONDS (one batch
   of DAMAGE rectangles per drawing request). */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xframes WINDOW SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "xframes: no display with the DAMAGE extension\n");
        return 1;
    }
    XDamageCreate(display, (Window)strtoul(argv[1], NULL, 0), XDamageReportRawRectangles);
    XSync(display, False);
    double end = Now() + atof(argv[2]);
    long frames = 0;
    while (Now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify && !((XDamageNotifyEvent*)&event)->more) ++frames;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    printf("%ld\n", frames);
    XCloseDisplay(display);
    return 0;
}
