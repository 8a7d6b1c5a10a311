/* Starts a program on the X display and measures, from outside, what its
   window costs:
     frame_watch SETTLE MEASURE PROGRAM [ARGS...]
   prints one line
     startup_ms=... fps=... cpu=... rss_kb=... hwm_kb=... threads=...
   startup_ms: from spawning the program to the first drawing in one of its
   windows; fps: drawings that reached its windows per second, counted
   between SETTLE and SETTLE + MEASURE seconds after the first one; cpu: the
   program's user + system time over that span, in % of one core (from
   /proc/PID/stat); rss_kb, hwm_kb, threads: /proc/PID/status at its end.
   Frames are counted with the X DAMAGE extension: every image a client puts
   into a window reports damage, one batch of rectangles per request. The
   program must be the only client that draws on this display. */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// utime + stime of the process in seconds.
double CpuSeconds(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char text[2048];
    size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = 0;
    // The fields after the command name, which ends at the last ')'.
    const char* p = std::strrchr(text, ')');
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long StatusField(pid_t pid, const char* name)
{
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char line[256];
    long value = -1;
    size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') value = std::atol(line + length + 1);
    }
    std::fclose(file);
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_watch SETTLE MEASURE PROGRAM [ARGS...]\n");
        return 2;
    }
    double settle = std::atof(argv[1]), measure = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "frame_watch: cannot open the display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "frame_watch: the display has no DAMAGE extension\n");
        return 1;
    }
    // Every window made on the display is watched from its creation on.
    // A window may be gone before its watch is set up: X errors are ignored.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    double spawned = Now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (pid < 0) return 1;

    double first = -1, cpuStart = -1, cpuEnd = -1, windowStart = 0;
    long frames = 0;
    bool counting = false, exited = false;
    int status = 0;
    for (;;) {
        double now = Now();
        if (first >= 0 && !counting && now >= first + settle) {
            counting = true;
            frames = 0;
            windowStart = now;
            cpuStart = CpuSeconds(pid);
        }
        if (counting && now >= windowStart + measure) break;
        if (first < 0 && now > spawned + 60) break;   // never drew
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (event.type == damageEvent + XDamageNotify) {
                auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
                if (damage->more) continue;   // the rest of the same batch follows
                if (first < 0) first = Now();
                ++frames;
            }
        }
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
    }

    double measured = Now() - windowStart;
    long rss = -1, hwm = -1, threads = -1;
    if (!exited) {
        cpuEnd = CpuSeconds(pid);
        rss = StatusField(pid, "VmRSS");
        hwm = StatusField(pid, "VmHWM");
        threads = StatusField(pid, "Threads");
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (!counting || exited) {
        std::fprintf(stderr, "frame_watch: %s\n", exited ? "the program ended early" : "the program drew nothing");
        return 1;
    }
    std::printf("startup_ms=%.0f fps=%.1f cpu=%.1f rss_kb=%ld hwm_kb=%ld threads=%ld\n",
                (first - spawned) * 1000, double(frames) / measured,
                100.0 * (cpuEnd - cpuStart) / measured, rss, hwm, threads);
    XCloseDisplay(display);
    return 0;
}
