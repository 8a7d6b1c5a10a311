// Choosing how to show frames on this display.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "backend.h"

namespace kitimpl {

namespace {

const int ProbeTimeoutMs = 5000;

// Mesa's GL drivers that draw with the CPU name themselves so.
bool IsSoftwareRasterizer(const std::string& glRenderer)
{
    std::string name = glRenderer;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(software) != std::string::npos) return true;
    }
    return false;
}

uint64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// The child's side: "<flags> <GL renderer>" on `fd`.
[[noreturn]] void Probe(int fd)
{
    std::string answer = "0 ";
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL would crash on a socket where no compositor answers.
    std::string noCompositor;
    if (CheckWaylandCompositor(false, &noCompositor) && SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                   : nullptr;
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
            answer = std::to_string(info.flags) + " ";
            using GetString = const unsigned char* (*)(unsigned);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned GlRenderer = 0x1F01;
            const unsigned char* name =
                SDL_GL_GetCurrentContext() && getString ? getString(GlRenderer) : nullptr;
            if (name) answer += reinterpret_cast<const char*>(name);
        }
    }
    // Nothing is torn down: the process ends here, without exit handlers
    // that belong to the program.
    const char* p = answer.data();
    size_t left = answer.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
    _exit(0);
}

}  // namespace

bool HasOwnWindowSurface(const std::string& videoDriver)
{
    // Elsewhere (wayland, kmsdrm) SDL makes the window's surface out of a
    // renderer's texture, and not at all where it is told not to use one.
    return videoDriver == "x11" || videoDriver == "offscreen" || videoDriver == "dummy";
}

PresentChoice ChoosePresentPath(const std::string& glRenderer, uint32_t rendererFlags, const std::string& videoDriver)
{
    bool accelerated = (rendererFlags & SDL_RENDERER_ACCELERATED) && !(rendererFlags & SDL_RENDERER_SOFTWARE);
    if (!HasOwnWindowSurface(videoDriver)) {
        // The renderer is the only way there, whatever draws behind it.
        std::string why = "the " + videoDriver + " driver has no window surface of its own";
        if (!accelerated) return {PresentPath::SoftwareRenderer, why + ", and no accelerated renderer was found"};
        if (glRenderer.empty()) return {PresentPath::Renderer, why};
        if (IsSoftwareRasterizer(glRenderer))
            return {PresentPath::SoftwareRenderer,
                    why + "; OpenGL renderer is " + glRenderer + ", a software rasterizer"};
        return {PresentPath::Renderer, why + "; OpenGL renderer is " + glRenderer};
    }
    if (!accelerated) return {PresentPath::WindowSurface, "no accelerated renderer"};
    if (glRenderer.empty()) return {PresentPath::Renderer, "accelerated renderer, OpenGL renderer unknown"};
    if (IsSoftwareRasterizer(glRenderer))
        return {PresentPath::WindowSurface, "OpenGL renderer is " + glRenderer + ", a software rasterizer"};
    return {PresentPath::Renderer, "OpenGL renderer is " + glRenderer};
}

bool PacedByKit(PresentPath path, uint32_t rendererFlags)
{
    if (path != PresentPath::Renderer) return true;
    return !(rendererFlags & SDL_RENDERER_PRESENTVSYNC) || !(rendererFlags & SDL_RENDERER_ACCELERATED) ||
           (rendererFlags & SDL_RENDERER_SOFTWARE);
}

SDL_Rect FrameInWindow(int windowWidth, int windowHeight, int gameWidth, int gameHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return {0, 0, gameWidth, gameHeight};
    int64_t ww = windowWidth, wh = windowHeight, gw = gameWidth, gh = gameHeight;
    SDL_Rect frame;
    if (ww * gh <= wh * gw) {   // the window is narrower than the game: bars above and below
        frame.w = windowWidth;
        frame.h = int((gh * ww + gw / 2) / gw);
    } else {                    // wider: bars left and right
        frame.h = windowHeight;
        frame.w = int((gw * wh + gh / 2) / gh);
    }
    frame.w = frame.w < 1 ? 1 : frame.w;
    frame.h = frame.h < 1 ? 1 : frame.h;
    frame.x = (windowWidth - frame.w) / 2;
    frame.y = (windowHeight - frame.h) / 2;
    return frame;
}

namespace {

// (value - origin) * game / drawn, rounded down also below the origin.
int Unscale(int value, int origin, int drawn, int game)
{
    int64_t scaled = int64_t(value - origin) * game;
    int64_t q = scaled / drawn;
    if (scaled % drawn != 0 && scaled < 0) --q;
    return int(q);
}

}  // namespace

SDL_Point WindowToGame(SDL_Point window, const SDL_Rect& frame, int gameWidth, int gameHeight)
{
    return {Unscale(window.x, frame.x, frame.w, gameWidth), Unscale(window.y, frame.y, frame.h, gameHeight)};
}

DisplayProbe::DisplayProbe()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The child ends with the program and holds none of its files: above
        // all not the single-instance lock. What GL drivers print while
        // starting is no news to the player.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        dup2(fds[1], 3);
        closefrom(4);
        Probe(3);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    fd_ = fds[0];
}

DisplayProbe::~DisplayProbe()
{
    End();
}

void DisplayProbe::End()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        if (waitpid(pid_, nullptr, WNOHANG) != pid_) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    pid_ = -1;
}

bool DisplayProbe::Answer(std::string* glRenderer, uint32_t* rendererFlags)
{
    std::string answer;
    bool complete = false;
    uint64_t deadline = NowMs() + ProbeTimeoutMs;
    while (fd_ >= 0) {
        uint64_t now = NowMs();
        if (now >= deadline) break;
        pollfd ready = {fd_, POLLIN, 0};
        int n = poll(&ready, 1, int(deadline - now));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buffer[256];
        ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        answer.append(buffer, size_t(got));
    }
    End();
    size_t space = answer.find(' ');
    if (!complete || space == std::string::npos) return false;
    *rendererFlags = uint32_t(std::strtoul(answer.c_str(), nullptr, 10));
    *glRenderer = answer.substr(space + 1);
    return true;
}

}  // namespace kitimpl
