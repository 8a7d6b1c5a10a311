// Preloaded (LD_PRELOAD) into a program by the log tests. The first time the
// program opens "Log.txt", the file is replaced, just before the open, by
// what LOG_SWAP names: "symlink:TARGET", "link:FILE" (a second name of FILE),
// "fifo" or "folder". The program's look at the file and its open then find
// two different things, as when another program swaps it in between.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

void Swap()
{
    static bool done = false;
    const char* what = std::getenv("LOG_SWAP");
    if (done || !what) return;
    done = true;
    unlink("Log.txt");
    if (std::strncmp(what, "symlink:", 8) == 0) symlink(what + 8, "Log.txt");
    else if (std::strncmp(what, "link:", 5) == 0) link(what + 5, "Log.txt");
    else if (std::strcmp(what, "fifo") == 0) mkfifo("Log.txt", 0600);
    else if (std::strcmp(what, "folder") == 0) mkdir("Log.txt", 0700);
}

int OpenThrough(const char* function, const char* path, int flags, va_list args)
{
    const bool takesMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = takesMode ? va_arg(args, mode_t) : 0;
    if (path && std::strcmp(path, "Log.txt") == 0) Swap();
    using Open = int (*)(const char*, int, ...);
    auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, function));
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int fd = OpenThrough("open", path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    int fd = OpenThrough("open64", path, flags, args);
    va_end(args);
    return fd;
}
