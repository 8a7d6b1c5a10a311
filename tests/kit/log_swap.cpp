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

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (std::strcmp(path, "Log.txt") == 0) Swap();
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}

// The same call under its large-file name (the same function in the C library on 64-bit systems).
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
