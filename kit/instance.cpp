// The single-instance lock and the log file.
#include <cstdarg>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <SDL.h>

#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

void OpenLog()
{
    g_kit.log = std::fopen("Log.txt", "w");   // a log that cannot be written stops nothing
}

void CloseLog()
{
    if (g_kit.log) std::fclose(g_kit.log);
    g_kit.log = nullptr;
}

// Only one program of the set runs at a time for a user. The lock is a file
// lock, so the system drops it when the holder dies.
bool TakeInstanceLock()
{
    std::string dir;
    if (g_host) {
        if (!g_host->LockDir(&dir)) return true;
    } else {
        const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
        dir = runtime && runtime[0] ? runtime : "/tmp";
    }
    std::string path = dir + "/gamekit-" + std::to_string(getuid()) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log("Cannot open the instance lock %s: going on without it\n", path.c_str());
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        Log("Another program of the set is running\n");
        return false;
    }
    g_kit.lockFd = fd;
    return true;
}

void ReleaseInstanceLock()
{
    if (g_kit.lockFd >= 0) close(g_kit.lockFd);
    g_kit.lockFd = -1;
}

void Log(const char* format, ...)
{
    if (!g_kit.log) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_kit.log, format, args);
    va_end(args);
    std::fflush(g_kit.log);
}

}  // namespace kitimpl
