// The single-instance lock and the log file.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

// Opens `dir` when only this user can make files in it: a real folder, not a
// symbolic link, owned by the user, with none of the permission bits in
// `othersMayNot`. Otherwise -1, with the reason in `why`.
int OpenOwnFolder(const std::string& dir, mode_t othersMayNot, std::string* why)
{
    struct stat st;
    if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        *why = "a symbolic link";
        return -1;
    }
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ENOTDIR ? "not a folder" : std::strerror(errno);
        return -1;
    }
    char mode[64];
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
    } else if (st.st_uid != geteuid()) {
        *why = "owned by another user";
    } else if (st.st_mode & othersMayNot) {
        std::snprintf(mode, sizeof mode, "open to other users, mode %04o", unsigned(st.st_mode & 07777));
        *why = mode;
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

// A folder that may hold the lock file. `make`: made (0700) when missing.
struct LockPlace {
    std::string dir;
    mode_t othersMayNot;
    bool make;
};

// Opens (making it if missing) the lock file `name` in the place, never
// through a symbolic link. -1 with the reason in `why` when the folder is not
// one of the user's own (see OpenOwnFolder) or the file cannot be opened.
int OpenLockFile(const LockPlace& place, const std::string& name, std::string* why)
{
    if (place.dir[0] != '/') {
        *why = "not an absolute path";
        return -1;
    }
    if (place.make) mkdir(place.dir.c_str(), 0700);   // one already there is checked as any other
    int dirFd = OpenOwnFolder(place.dir, place.othersMayNot, why);
    if (dirFd < 0) return -1;
    int fd = openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) *why = name + (errno == ELOOP ? " is a symbolic link" : ": " + std::string(std::strerror(errno)));
    close(dirFd);
    return fd;
}

// Why a file of this kind is no place for the log; empty for a regular file
// with a single name, the only kind the log is written into.
std::string NotForTheLog(const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a named pipe";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_nlink != 1) return "it is a file with " + std::to_string(st.st_nlink) + " names";
    return "";
}

// Opens Log.txt in the working folder for a fresh log: a new file, or an
// existing regular file with a single name, emptied. Anything else under
// that name (a link, a pipe, a device, a second name of another file) is
// left untouched: never followed, never waited on, never truncated. -1 with
// the reason in `why`.
int OpenLogFile(std::string* why)
{
    // A look first, so that a pipe or a device is not even opened; then the
    // file opened is checked itself, in case another was put in its place.
    struct stat st;
    if (lstat("Log.txt", &st) == 0 && !(*why = NotForTheLog(st)).empty()) return -1;
    // Without O_NONBLOCK a pipe put there in the meantime would hold the
    // program until someone reads it.
    int fd = open("Log.txt", O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Refused: a link (O_NOFOLLOW), a pipe with no reader, a folder... said by its kind.
        *why = std::strerror(errno);
        if (lstat("Log.txt", &st) == 0 && !NotForTheLog(st).empty()) *why = NotForTheLog(st);
        return -1;
    }
    *why = fstat(fd, &st) != 0 ? std::strerror(errno) : NotForTheLog(st);
    // A regular file after all: its writes wait as any file's do (on a lock
    // or a slow network folder) instead of failing with EAGAIN.
    if (why->empty() && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) *why = std::strerror(errno);
    if (why->empty() && ftruncate(fd, 0) != 0) *why = std::strerror(errno);
    if (why->empty()) return fd;
    close(fd);
    return -1;
}

// Writes `text` on the error output only if it takes it now: one write once
// poll finds room, else it is dropped. The lines said so are short, far below
// PIPE_BUF bytes, so a pipe with room takes them whole without waiting; a
// file, or a terminal that is not stopped, takes them at once too. Descriptor
// 2 is never made non-blocking: its open file description is shared with the
// shell that started the program.
void SayIfRoom(const std::string& text)
{
    pollfd out{2, POLLOUT, 0};
    if (text.empty() || poll(&out, 1, 0) != 1 || !(out.revents & POLLOUT)) return;
    if (write(2, text.data(), text.size()) < 0) {
        // dropped as well
    }
}

// The log is given up: the user hears of it once, and the program runs on.
// Once the start has finished, the line is said if the error output takes it
// now; during the start it is held with the other lines, to be said when the
// start has finished, or once the lock is let go at a failed start.
void SayLogLost(const std::string& why)
{
    const std::string line = "Cannot write Log.txt (" + why + "): going on without a log\n";
    if (g_kit.running) SayIfRoom(line);
    else g_kit.toSay += line;
}

}  // namespace

void GuardStandardStreams()
{
    signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor: `fd` itself, as those below are open.
        int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

void OpenLog()
{
    std::string why;
    int fd = OpenLogFile(&why);
    if (fd >= 0) {
        g_kit.log = fdopen(fd, "w");
        if (!g_kit.log) {
            why = std::strerror(errno);
            close(fd);
        }
    }
    if (!g_kit.log) SayLogLost(why);
}

void CloseLog()
{
    if (g_kit.log && std::fclose(g_kit.log) != 0) SayLogLost(std::strerror(errno));
    g_kit.log = nullptr;
}

// Only one program of the set runs at a time for a user. The lock is a file
// lock, so the system drops it when the holder dies. It lives where no other
// user can make files, so none can take it first: the user's runtime folder
// (XDG_RUNTIME_DIR), or else a folder of the user's own under /tmp. With
// neither usable the program runs without the lock. What was found goes to
// `note`, for the log, which is opened only once the lock is taken.
bool TakeInstanceLock(std::string* note)
{
    std::string runtimeDir, base = "/tmp";
    if (g_host) {
        if (!g_host->LockDir(&runtimeDir, &base)) return true;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        runtimeDir = runtime;
    }
    const std::string name = "gamekit-" + std::to_string(geteuid());
    std::vector<LockPlace> places;
    if (!runtimeDir.empty()) places.push_back({runtimeDir, 022, false});
    if (!base.empty()) places.push_back({base + "/" + name, 077, true});

    for (const LockPlace& place : places) {
        const std::string path = ShownSystemPath(place.dir + "/" + name + ".lock");
        std::string why;
        int fd = OpenLockFile(place, name + ".lock", &why);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            g_kit.lockFd = fd;
            *note += "Single-instance lock: " + path + "\n";
            return true;
        }
        if (fd >= 0) {
            int error = errno;
            close(fd);
            if (error == EWOULDBLOCK) {
                std::fprintf(stderr, "Another program of the set is already running (it holds %s): not starting\n",
                             path.c_str());
                return false;
            }
            why = "cannot lock " + name + ".lock: " + std::strerror(error);
        }
        *note += "Single-instance lock: not using " + ShownSystemPath(place.dir) + " (" + why + ")\n";
    }
    *note += "Single-instance lock: none; other programs of the set may run at the same time\n";
    return true;
}

void ReleaseInstanceLock()
{
    if (g_kit.lockFd >= 0) close(g_kit.lockFd);
    g_kit.lockFd = -1;
}

namespace {

void WriteLog(const char* format, va_list args)
{
    if (!g_kit.log) return;
    if (std::vfprintf(g_kit.log, format, args) >= 0 && std::fflush(g_kit.log) == 0) return;
    // A full disk, say: what is left of the log is dropped with it.
    SayLogLost(std::strerror(errno));
    std::fclose(g_kit.log);
    g_kit.log = nullptr;
}

}  // namespace

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLog(format, args);
    va_end(args);
}

// The log now; the error output once the lock is let go: whatever becomes
// of the error output, the log has the reason and no other program of the set
// is kept waiting.
void LogAndSay(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    WriteLog(format, args);
    va_end(args);
    va_list sized;
    va_copy(sized, again);
    int length = std::vsnprintf(nullptr, 0, format, sized);
    va_end(sized);
    if (length > 0) {
        size_t at = g_kit.toSay.size();
        g_kit.toSay.resize(at + size_t(length) + 1);
        std::vsnprintf(&g_kit.toSay[at], size_t(length) + 1, format, again);
        g_kit.toSay.resize(at + size_t(length));
    }
    va_end(again);
}

void SayHeldLines()
{
    if (!g_kit.toSay.empty()) std::fputs(g_kit.toSay.c_str(), stderr);
    g_kit.toSay.clear();
}

void SayHeldLinesIfRoom()
{
    SayIfRoom(g_kit.toSay);
    g_kit.toSay.clear();
}

}  // namespace kitimpl
