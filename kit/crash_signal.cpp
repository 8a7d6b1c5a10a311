// A crash of the process, most often inside a library whose connection to
// the display died under it (SDL's Wayland driver starting on a compositor
// that has just gone): one line on the error output and in the log, saying
// the signal and the call into SDL under way, the lock let go, and exit code
// 255 during the start, 1 after. Only what is safe in a signal handler:
// write(2), close(2), _exit(2).
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "backend.h"
#include "kit_state.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_SANITIZED 1
#endif
#endif

namespace kitimpl {

#ifndef KIT_SANITIZED
namespace {

const int Caught[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

void Append(char* line, size_t size, const char* text)
{
    size_t at = std::strlen(line);
    while (*text && at + 1 < size) line[at++] = *text++;
    line[at] = '\0';
}

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

void Crashed(int signal)
{
    char line[256] = "Crashed (";
    const char* name = signal == SIGSEGV ? "SIGSEGV" : signal == SIGBUS ? "SIGBUS" : signal == SIGABRT ? "SIGABRT"
                     : signal == SIGFPE  ? "SIGFPE"  : "SIGILL";
    Append(line, sizeof line, name);
    Append(line, sizeof line, ")");
    if (const char* call = SdlCallUnderWay()) {
        Append(line, sizeof line, " in ");
        Append(line, sizeof line, call);
    }
    Append(line, sizeof line, g_kit.running ? ": ending\n" : " during the start: ending\n");
    const size_t length = std::strlen(line);
    if (g_kit.log) WriteAll(fileno(g_kit.log), line, length);
    if (g_kit.lockFd >= 0) close(g_kit.lockFd);
    WriteAll(2, line, length);
    _exit(g_kit.running ? 1 : 255);
}

}  // namespace
#endif

void CatchCrashes()
{
#ifndef KIT_SANITIZED
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = Crashed;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : Caught) sigaction(signal, &action, nullptr);
#endif
}

}  // namespace kitimpl
