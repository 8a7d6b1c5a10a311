// The single-instance lock and the log: where the lock lives, what a refused
// start leaves alone, a log that cannot be written, an error output that is
// gone, and paths in the log.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit_internal.h"
#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::RunResult;

const std::string LockName = "gamekit-" + std::to_string(geteuid());

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool WaitFor(const std::string& path, int seconds = 30)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (Exists(path)) return true;
        usleep(10000);
    }
    return false;
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// True when some open file description of this process or another holds a
// flock on `path`.
bool Held(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// What descriptor `fd` of process `pid` is open on, as the system names it;
// empty when it is closed.
std::string OpenOn(pid_t pid, int fd)
{
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t got = readlink(link.c_str(), target, sizeof target);
    return got < 0 ? "" : std::string(target, size_t(got));
}

// True when descriptor `fd` of process `pid` is open on the file `path`.
bool OpenOnFile(pid_t pid, int fd, const std::string& path)
{
    struct stat on, file;
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    return stat(link.c_str(), &on) == 0 && stat(path.c_str(), &file) == 0 && on.st_dev == file.st_dev &&
           on.st_ino == file.st_ino;
}

// True when some descriptor of process `pid` is open on the file `path`.
bool HasOpen(pid_t pid, const std::string& path)
{
    bool found = false;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (!listing) return false;
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] != '.' && OpenOnFile(pid, std::atoi(entry->d_name), path)) found = true;
    }
    closedir(listing);
    return found;
}

// True while process `pid` waits in a write on its descriptor 2.
bool WritingOnErrorOutput(pid_t pid)
{
    const std::string call = support::ReadFile("/proc/" + std::to_string(pid) + "/syscall");
    return call.rfind(std::to_string(SYS_write) + " 0x2 ", 0) == 0;
}

// Makes a pipe whose write end is full, an error output nobody reads: writes
// on it wait for room.
bool MakeFullPipe(int ends[2])
{
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    char fill[4096] = {};
    while (write(ends[1], fill, sizeof fill) > 0) {
    }
    return fcntl(ends[1], F_SETFL, 0) == 0;
}

// ---------------------------------------------------------------- real programs

// How the entry-point program is started.
struct Start {
    std::string dir;                    // its working folder
    const char* runtimeDir = nullptr;   // XDG_RUNTIME_DIR; null: unset
    bool removeDir = false;             // the working folder is gone when it runs
};

// Starts the entry-point program with its error output going to `errFile`.
pid_t StartEntryProgram(const Start& start, const std::string& errFile)
{
    support::Process process{ENTRY_PROGRAM, start.dir, {{"SDL_VIDEODRIVER", "offscreen"}}, {}, errFile,
                             start.removeDir};
    if (start.runtimeDir) process.set.push_back({"XDG_RUNTIME_DIR", start.runtimeDir});
    else process.unset.push_back("XDG_RUNTIME_DIR");
    return support::StartProcess(process);
}

// Waits for the program (killing it after a minute); its exit status, or
// 128 + signal.
int Finish(pid_t child)
{
    int status = support::FinishProcess(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(KitInstanceLock, ARefusedStartLeavesTheRunningProgramsLogAlone)
{
    support::TempDir runtimeDirFolder;
    std::string runtimeDir = runtimeDirFolder.path();
    support::TempDir folderFolder;
    std::string folder = folderFolder.path();
    support::TempDir errsFolder;
    std::string errs = errsFolder.path();
    support::WriteFile(folder + "/hold", "");
    pid_t holder = StartEntryProgram({folder, runtimeDir.c_str()}, errs + "/first");
    ASSERT_TRUE(WaitFor(folder + "/ready")) << support::ReadFile(errs + "/first");
    const std::string before = support::ReadFile(folder + "/Log.txt");
    EXPECT_NE(before.find("Started\n"), std::string::npos) << before;

    // A second start from the same folder.
    int refused = Finish(StartEntryProgram({folder, runtimeDir.c_str()}, errs + "/second"));
    EXPECT_EQ(refused, 255) << "a refused start ends with -1";
    EXPECT_EQ(support::ReadFile(folder + "/Log.txt"), before) << "the running program's log is untouched";
    std::string said = support::ReadFile(errs + "/second");
    EXPECT_EQ(Count(said, "Another program of the set is already running"), 1) << said;
    EXPECT_NE(said.find(runtimeDir + "/" + LockName + ".lock"), std::string::npos) << said;

    support::WriteFile(folder + "/release", "");
    EXPECT_EQ(Finish(holder), 0);
    std::string after = support::ReadFile(folder + "/Log.txt");
    EXPECT_EQ(after.find('\0'), std::string::npos) << "no hole in the log";
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << after;
    EXPECT_NE(after.find("Shutting down\n"), std::string::npos) << after;
}

// With no runtime folder, a real program keeps its lock in a folder of the
// user's own under /tmp. What the test makes there, it removes.
TEST(KitInstanceLock, WithoutARuntimeFolderTheLockLivesInAPrivateFolderUnderTmp)
{
    const std::string own = "/tmp/" + LockName;
    const std::string lockFile = own + "/" + LockName + ".lock";
    const bool ownWasThere = Exists(own), lockWasThere = Exists(lockFile);
    struct stat st;
    if (ownWasThere && (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
                        (st.st_mode & 077) != 0))
        GTEST_SKIP() << own << " is there already and not a private folder of this user";

    support::TempDir folderFolder;

    std::string folder = folderFolder.path();
    support::TempDir errsFolder;
    std::string errs = errsFolder.path();
    support::WriteFile(folder + "/hold", "");
    pid_t holder = StartEntryProgram({folder, nullptr}, errs + "/first");
    bool ready = WaitFor(folder + "/ready");
    if (ready) {
        EXPECT_TRUE(Held(lockFile));
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        std::string log = support::ReadFile(folder + "/Log.txt");
        EXPECT_NE(log.find("Single-instance lock: " + lockFile + "\n"), std::string::npos) << log;
        // A second start without a runtime folder meets the same lock.
        support::TempDir otherFolder;
        std::string other = otherFolder.path();
        EXPECT_EQ(Finish(StartEntryProgram({other, nullptr}, errs + "/second")), 255);
        support::WriteFile(folder + "/release", "");
    }
    int status = Finish(holder);
    std::string said = support::ReadFile(errs + "/first");
    if (!lockWasThere) unlink(lockFile.c_str());
    if (!ownWasThere) rmdir(own.c_str());
    if (!ready && said.find("already running") != std::string::npos)
        GTEST_SKIP() << "another program of the set holds this user's lock in /tmp";
    ASSERT_TRUE(ready) << said;
    EXPECT_EQ(status, 0);
}

// What stands under the name Log.txt, or around it, when a program starts.
// Whatever it is, the program runs, says once why it has no log, and
// changes nothing outside its working folder.
TEST(KitLog, ALogThatCannotBeWrittenIsReportedOnceAndStopsNothing)
{
    struct Case {
        const char* name;
        // Arranges the working folder `dir` and the folder `elsewhere` beside
        // it; false when this machine cannot make the case.
        std::function<bool(const std::string& dir, const std::string& elsewhere, Start*)> arrange;
        const char* why;   // the reason the error output gives
        // Checks what must be left as it was.
        std::function<void(const std::string& dir, const std::string& elsewhere)> unchanged;
    };
    const std::string Precious = "someone else's file\n";
    auto precious = [&](const std::string& elsewhere) {
        support::WriteFile(elsewhere + "/file", Precious);
        return elsewhere + "/file";
    };
    auto stillPrecious = [&](const std::string&, const std::string& elsewhere) {
        EXPECT_EQ(support::ReadFile(elsewhere + "/file"), Precious);
    };
    auto kindOfLog = [](const std::string& dir, mode_t kind) {
        struct stat st;
        ASSERT_EQ(lstat((dir + "/Log.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, kind);
    };
    std::vector<Case> cases = {
        {"Log.txt is a folder",
         [](const std::string& dir, const std::string&, Start*) {
             return mkdir((dir + "/Log.txt").c_str(), 0755) == 0;
         },
         "it is a folder", [&](const std::string& dir, const std::string&) { kindOfLog(dir, S_IFDIR); }},
        {"the working folder is gone",
         [](const std::string&, const std::string&, Start* start) {
             start->removeDir = true;
             return true;
         },
         "No such file or directory", nullptr},
        {"a named pipe (it would wait for a reader forever)",
         [](const std::string& dir, const std::string&, Start*) {
             return mkfifo((dir + "/Log.txt").c_str(), 0600) == 0;
         },
         "it is a named pipe", [&](const std::string& dir, const std::string&) { kindOfLog(dir, S_IFIFO); }},
        {"a symbolic link to a file",
         [&](const std::string& dir, const std::string& elsewhere, Start*) {
             return symlink(precious(elsewhere).c_str(), (dir + "/Log.txt").c_str()) == 0;
         },
         "it is a symbolic link", stillPrecious},
        {"a symbolic link to nothing yet",
         [](const std::string& dir, const std::string& elsewhere, Start*) {
             return symlink((elsewhere + "/new").c_str(), (dir + "/Log.txt").c_str()) == 0;
         },
         "it is a symbolic link",
         [](const std::string&, const std::string& elsewhere) {
             EXPECT_FALSE(Exists(elsewhere + "/new")) << "the link's target was made";
         }},
        {"a second name of another file",
         [&](const std::string& dir, const std::string& elsewhere, Start*) {
             return link(precious(elsewhere).c_str(), (dir + "/Log.txt").c_str()) == 0;
         },
         "it is a file with 2 names", stillPrecious},
        {"a symbolic link to /dev/full",
         [](const std::string& dir, const std::string&, Start*) {
             return symlink("/dev/full", (dir + "/Log.txt").c_str()) == 0;
         },
         "it is a symbolic link", nullptr},
        {"the device /dev/full itself",
         [](const std::string& dir, const std::string&, Start*) {
             return mknod((dir + "/Log.txt").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
         },
         "it is a device", [&](const std::string& dir, const std::string&) { kindOfLog(dir, S_IFCHR); }},
    };
    if (geteuid() != 0) {   // the superuser writes in read-only folders
        cases.push_back({"read-only folder",
                         [](const std::string& dir, const std::string&, Start*) {
                             return chmod(dir.c_str(), 0555) == 0;
                         },
                         "Permission denied",
                         [](const std::string& dir, const std::string&) {
                             EXPECT_FALSE(Exists(dir + "/Log.txt"));
                         }});
    }
    support::TempDir runtimeDirFolder;
    std::string runtimeDir = runtimeDirFolder.path();
    support::TempDir errsFolder;
    std::string errs = errsFolder.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dirFolder, elsewhereFolder;
        std::string dir = dirFolder.path(), elsewhere = elsewhereFolder.path();
        Start start{dir, runtimeDir.c_str()};
        if (!c.arrange(dir, elsewhere, &start)) {
            // Making a device node takes privileges a container may not give.
            std::printf("[   NOTE   ] %s: cannot be arranged here (%s)\n", c.name, std::strerror(errno));
            continue;
        }
        int status = Finish(StartEntryProgram(start, errs + "/err"));
        chmod(dir.c_str(), 0700);
        std::string said = support::ReadFile(errs + "/err");
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said, "Cannot write Log.txt (" + std::string(c.why) + "): going on without a log\n");
        if (c.unchanged) c.unchanged(dir, elsewhere);
    }
}

// A log that fills the disk: the program says so once and runs on. The
// error output is under the same limit, so the limit leaves room for its line.
TEST(KitLog, AWriteThatFailsIsReportedOnceAndStopsNothing)
{
    support::TempDir runtimeDir, dir, errs;
    pid_t child = support::StartProcess({ENTRY_PROGRAM,
                                         dir.path(),
                                         {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir.path()}},
                                         {},
                                         errs / "err",
                                         false,
                                         100});
    int status = Finish(child);
    std::string said = support::ReadFile(errs / "err");
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "Cannot write Log.txt (File too large): going on without a log\n");
    std::string log = support::ReadFile(dir / "Log.txt");
    EXPECT_EQ(log.rfind("Starting: ", 0), 0u) << "the log is written up to the full disk: " << log;
}

// Log.txt swapped for something else between the kit's look at it and its
// open, as another program racing the start could do: nothing is followed,
// emptied or written, the program does not wait on it, says once why it has
// no log and runs on.
TEST(KitLog, ALogSwappedBetweenTheLookAndTheOpenIsLeftAlone)
{
    struct Case {
        const char* name;
        std::string swap;   // what LOG_SWAP puts in its place; "$" stands for the other folder
        const char* why;    // the reason the error output gives
        mode_t kind;        // what Log.txt is afterwards: the swap took place
    };
    const Case cases[] = {
        {"a symbolic link to a file", "symlink:$/file", "it is a symbolic link", S_IFLNK},
        {"a second name of another file", "link:$/file", "it is a file with 2 names", S_IFREG},
        {"a named pipe without a reader", "fifo", "it is a named pipe", S_IFIFO},
        {"a folder", "folder", "it is a folder", S_IFDIR},
    };
    const std::string Precious = "someone else's file\n";
    // The sanitizers' runtime wants to come first among the libraries unless told otherwise.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir runtimeDir, dir, elsewhere, errs;
        support::WriteFile(dir / "Log.txt", "an old log, longer than what the program would write\n");
        support::WriteFile(elsewhere / "file", Precious);
        std::string swap = c.swap;
        if (swap.find('$') != std::string::npos) swap.replace(swap.find('$'), 1, elsewhere.path());
        support::Process process{ENTRY_PROGRAM,
                                 dir.path(),
                                 {{"SDL_VIDEODRIVER", "offscreen"},
                                  {"XDG_RUNTIME_DIR", runtimeDir.path()},
                                  {"LD_PRELOAD", LOG_SWAP_LIBRARY},
                                  {"LOG_SWAP", swap},
                                  {"ASAN_OPTIONS", asanOptions}},
                                 {},
                                 errs / "err"};
        int status = support::FinishProcess(support::StartProcess(process), 20);
        std::string said = support::ReadFile(errs / "err");
        ASSERT_TRUE(WIFEXITED(status)) << "killed after 20 s: it waited on the log? " << said;
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
        EXPECT_EQ(said, "Cannot write Log.txt (" + std::string(c.why) + "): going on without a log\n");
        EXPECT_EQ(support::ReadFile(elsewhere / "file"), Precious) << "followed or emptied";
        struct stat st;
        ASSERT_EQ(lstat((dir / "Log.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << "the swap did not take place";
        if (c.kind == S_IFDIR) {
            EXPECT_EQ(rmdir((dir / "Log.txt").c_str()), 0) << "something was made in the folder";
        }
    }
}

// ---------------------------------------------------------------- the error output

// The error output closed, or a pipe whose reader has gone (a launcher that
// has quit): the program ends as it would otherwise, never by a signal, its
// log has the reason once, and no line meant for the error output lands in
// the log or the lock file. (Were a closed descriptor 2 left closed, the lock
// folder's descriptor would take it at start and let it go again, and Log.txt
// would land there; see KitStandardStreams for the descriptors closed in twos.)
TEST(KitErrorOutput, GoneOrClosedChangesNothingElse)
{
    struct Output {
        const char* name;
        std::function<bool()> arrange;   // in the program's process, before it starts
    };
    const Output outputs[] = {
        {"a pipe without a reader",
         [] {
             int ends[2];
             if (pipe(ends) != 0) return false;
             close(ends[0]);
             return dup2(ends[1], 2) == 2 && close(ends[1]) == 0;
         }},
        {"closed", [] { return close(2) == 0; }},
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& elsewhere, support::Process*)> arrange;
        int exitCode;
        const char* logged;   // the reason, once in Log.txt; null: there is no log
    };
    const std::string Precious = "someone else's file\n";
    const Case cases[] = {
        {"a failed start (no display)",
         [](const std::string&, const std::string&, support::Process* p) {
             p->unset = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
         },
         255, "Cannot open the window: no display to open a window on (DISPLAY is not set)\n"},
        {"Log.txt a symbolic link",
         [&](const std::string& dir, const std::string& elsewhere, support::Process*) {
             support::WriteFile(elsewhere + "/file", Precious);
             ASSERT_EQ(symlink((elsewhere + "/file").c_str(), (dir + "/Log.txt").c_str()), 0);
         },
         0, nullptr},
        {"a log that fills the disk",
         [](const std::string&, const std::string&, support::Process* p) { p->fileSizeLimit = 100; }, 0,
         nullptr},
    };
    for (const Output& output : outputs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", error output " + output.name);
            support::TempDir runtimeDir, dir, elsewhere;
            support::Process process{ENTRY_PROGRAM, dir.path(),
                                     {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir.path()}}, {}};
            process.inChild = output.arrange;
            c.arrange(dir.path(), elsewhere.path(), &process);
            int status = Finish(support::StartProcess(process));
            std::string log = support::ReadFile(dir / "Log.txt");
            EXPECT_EQ(status, c.exitCode) << log;
            if (c.logged) {
                EXPECT_EQ(Count(log, c.logged), 1) << log;
            } else if (Exists(elsewhere / "file")) {
                EXPECT_EQ(support::ReadFile(elsewhere / "file"), Precious);
            }
            EXPECT_EQ(support::ReadFile(runtimeDir / (LockName + ".lock")), "") << "the lock file was written";
        }
    }
}

// An error output nobody reads, full: a program that cannot start waits
// there to say why. By then its log has the reason and is closed, and the
// single-instance lock is free, so the other games of the set start while it
// waits. Once the pipe is read, it says why and ends with -1. Each case fails
// at another step of the start; with Log.txt refused, the line saying so
// waits with the reason.
TEST(KitErrorOutput, TheLogHasTheReasonAndTheLockIsFreeBeforeTheErrorOutputIsTried)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> set;   // "$" stands for the working folder
        const char* reason;
        bool logAFolder = false;   // Log.txt a folder: no log, the reason only said
    };
    const Case cases[] = {
        {"no display", {}, "no display to open a window on"},
        {"a video driver SDL does not know", {{"SDL_VIDEODRIVER", "nosuch"}},
         "Cannot start SDL video: nosuch not available"},
        {"no font at all", {{"SDL_VIDEODRIVER", "offscreen"}, {"FONTCONFIG_FILE", "$/fonts.conf"}},
         "No font that can draw Japanese text was found"},
        {"no display, Log.txt a folder", {}, "no display to open a window on", true},
    };
    const std::string LogLost = "Cannot write Log.txt (it is a folder): going on without a log\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir runtimeDir, dir;
        const std::string lockFile = runtimeDir / (LockName + ".lock"), logFile = dir / "Log.txt";
        support::WriteFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.path() +
                                                   "/none</dir><cachedir>" + dir.path() +
                                                   "/cache</cachedir></fontconfig>\n");
        if (c.logAFolder) {
            ASSERT_EQ(mkdir(logFile.c_str(), 0755), 0);
        }
        int ends[2];
        ASSERT_TRUE(MakeFullPipe(ends));
        char fill[4096];
        support::Process process{ENTRY_PROGRAM, dir.path(), {{"XDG_RUNTIME_DIR", runtimeDir.path()}},
                                 {"DISPLAY", "WAYLAND_DISPLAY"}};
        bool driverSet = false;
        for (auto [name, value] : c.set) {
            if (value[0] == '$') value = dir.path() + value.substr(1);
            process.set.push_back({name, value});
            driverSet = driverSet || name == "SDL_VIDEODRIVER";
        }
        if (!driverSet) process.unset.push_back("SDL_VIDEODRIVER");
        process.inChild = [&] { return dup2(ends[1], 2) == 2; };
        pid_t child = support::StartProcess(process);
        close(ends[1]);

        // Without a log, the program waiting on its error output is the sign.
        bool logged = false;
        for (int i = 0; i < 1000 && !logged; ++i) {
            logged = c.logAFolder ? WritingOnErrorOutput(child)
                                  : support::ReadFile(logFile).find(c.reason) != std::string::npos;
            if (!logged) usleep(10000);
        }
        // Within a second the lock is free and the log closed, while the
        // program still waits on its error output.
        bool lockFree = false, logClosed = false, ended = false;
        int status = 0;
        for (int i = 0; i < 100 && logged && !(lockFree && logClosed) && !ended; ++i) {
            lockFree = !Held(lockFile);
            logClosed = !HasOpen(child, logFile);
            ended = waitpid(child, &status, WNOHANG) == child;
            if (!(lockFree && logClosed)) usleep(10000);
        }
        const std::string logWhileWaiting = support::ReadFile(logFile);
        // Room again: the program says why and ends.
        std::string said;
        for (int i = 0; i < 3000; ++i) {
            ssize_t got = read(ends[0], fill, sizeof fill);
            if (got > 0) said.append(fill, size_t(got));
            if (got == 0) break;
            if (got < 0) usleep(10000);
        }
        close(ends[0]);
        const int code = ended ? (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) : Finish(child);

        EXPECT_TRUE(logged) << (c.logAFolder ? "it never waited on its error output" : "the log was still waiting on the error output: ")
                            << logWhileWaiting;
        EXPECT_FALSE(ended) << "the program ended without waiting on its error output";
        EXPECT_TRUE(lockFree || ended) << "the lock is held while the program waits on its error output";
        EXPECT_TRUE(logClosed || ended) << "Log.txt is open while the program waits on its error output";
        if (!c.logAFolder) {
            EXPECT_EQ(Count(logWhileWaiting, c.reason), 1) << logWhileWaiting;
        }
        EXPECT_EQ(code, 255);
        EXPECT_EQ(Count(said, c.reason), 1) << "the line said once";
        EXPECT_EQ(Count(said, LogLost), c.logAFolder ? 1 : 0) << said;
        EXPECT_EQ(support::ReadFile(lockFile), "") << "the lock file was written";
    }
}

// An error output nobody reads, full, while the program goes on: the line
// saying the log is lost, at the start or once the game runs, is dropped
// rather than waited on. The program runs to its first frame and ends as
// usual, the pipe never read.
TEST(KitErrorOutput, AFullOneNeverHoldsAProgramThatGoesOn)
{
    struct Case {
        const char* name;
        bool logAFolder;   // Log.txt refused at the start
        bool fullMidRun;   // the log fills the disk once the start has finished
    };
    const Case cases[] = {
        {"Log.txt a folder", true, false},
        {"a log that fills the disk after the start", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir runtimeDir, dir;
        support::WriteFile(dir / "frame", "");
        support::Process process{ENTRY_PROGRAM, dir.path(),
                                 {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir.path()}}, {}};
        if (c.logAFolder) {
            ASSERT_EQ(mkdir((dir / "Log.txt").c_str(), 0755), 0);
        }
        if (c.fullMidRun) {
            // A first run shows how much is logged up to the end of the start.
            ASSERT_EQ(Finish(support::StartProcess(process)), 0);
            const size_t started = support::ReadFile(dir / "Log.txt").find("Started\n");
            ASSERT_NE(started, std::string::npos);
            process.fileSizeLimit = long(started + std::strlen("Started\n") + 1);
        }
        int ends[2];
        ASSERT_TRUE(MakeFullPipe(ends));
        process.inChild = [&] { return dup2(ends[1], 2) == 2; };
        pid_t child = support::StartProcess(process);
        close(ends[1]);
        int status = support::FinishProcess(child, 20);
        close(ends[0]);
        ASSERT_TRUE(WIFEXITED(status)) << "killed after 20 s: it waited on its error output";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (c.fullMidRun) {
            const std::string log = support::ReadFile(dir / "Log.txt");
            EXPECT_NE(log.find("Started\n"), std::string::npos) << log;
            EXPECT_EQ(log.find("Shutting down"), std::string::npos) << "the log was not lost mid-run: " << log;
        }
    }
}

// A program started with some of its standard descriptors closed (by a
// launcher, `<&-`, `2>&-`): each closed one is opened on /dev/null before the
// kit opens a file of its own, so neither Log.txt nor the lock file takes its
// place, where the program's input, output or error output would reach them.
TEST(KitStandardStreams, ClosedOnesAreOpenedOnDevNullBeforeTheKitsFiles)
{
    const std::vector<std::vector<int>> closings = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : closings) {
        std::string name = "closed:";
        for (int fd : closed) name += " " + std::to_string(fd);
        SCOPED_TRACE(name);
        support::TempDir runtimeDir, dir;
        const std::string lockFile = runtimeDir / (LockName + ".lock"), logFile = dir / "Log.txt";
        support::WriteFile(dir / "hold", "");
        support::Process process{ENTRY_PROGRAM, dir.path(),
                                 {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir.path()}}, {}};
        process.inChild = [&] {
            for (int fd : closed) {
                if (close(fd) != 0) return false;
            }
            return true;
        };
        pid_t child = support::StartProcess(process);
        const bool ready = WaitFor(dir / "ready");
        if (ready) {
            for (int fd = 0; fd <= 2; ++fd) {
                const std::string on = OpenOn(child, fd);
                EXPECT_FALSE(OpenOnFile(child, fd, logFile)) << "descriptor " << fd << " is Log.txt: " << on;
                EXPECT_FALSE(OpenOnFile(child, fd, lockFile)) << "descriptor " << fd << " is the lock file: " << on;
                if (std::find(closed.begin(), closed.end(), fd) != closed.end()) {
                    EXPECT_EQ(on, "/dev/null") << "descriptor " << fd;
                }
            }
        }
        support::WriteFile(dir / "release", "");
        EXPECT_TRUE(ready) << "the program did not start";
        EXPECT_EQ(Finish(child), 0);
        const std::string log = support::ReadFile(logFile);
        EXPECT_EQ(log.rfind("Starting: ", 0), 0u) << log;
        EXPECT_NE(log.find("Shutting down\n"), std::string::npos) << log;
        EXPECT_EQ(support::ReadFile(lockFile), "") << "the lock file was written";
    }
}

// ---------------------------------------------------------------- where the lock lives

// Starts, reports whether `lockFile` (empty: none) is held, presents a frame
// and ends.
RunResult RunLocked(const kitdriver::RunOptions& options, const std::string& lockFile)
{
    return support::RunProgram(
        [&] {
            if (!support::StartKit()) return -1;
            support::Report("%s", lockFile.empty() ? "none" : Held(lockFile) ? "held" : "free");
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
}

// Each case arranges folders under a fresh `base`: the runtime folder is
// base/run unless it says otherwise, the user's own folder is made under
// base/tmp (standing in for /tmp).
TEST(KitInstanceLock, LivesOnlyWhereNoOtherUserCanMakeFiles)
{
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const std::string& base, kitdriver::RunOptions*)> arrange;
        std::string lockAt;   // under base; empty: the program runs without the lock
        std::string logged;   // in the log's lock lines; "$" stands for base
    };
    const std::string own = "tmp/" + LockName;
    const std::string inOwn = own + "/" + LockName + ".lock";
    auto mkdirMode = [](const std::string& path, mode_t mode) {
        mkdir(path.c_str(), 0700);
        chmod(path.c_str(), mode);
    };
    std::vector<Case> cases = {
        {"no runtime folder", [](const std::string&, kitdriver::RunOptions* o) { o->lockDir = ""; }, inOwn,
         "Single-instance lock: $/" + inOwn + "\n"},
        {"runtime folder", [](const std::string&, kitdriver::RunOptions*) {}, "run/" + LockName + ".lock",
         "Single-instance lock: $/run/" + LockName + ".lock\n"},
        {"runtime folder open to others",
         [&](const std::string& base, kitdriver::RunOptions*) { chmod((base + "/run").c_str(), 0777); },
         inOwn, "not using $/run (open to other users, mode 0777)\n"},
        {"runtime folder writable by its group",
         [&](const std::string& base, kitdriver::RunOptions*) { chmod((base + "/run").c_str(), 0770); },
         inOwn, "not using $/run (open to other users, mode 0770)\n"},
        {"runtime folder as a relative path",
         [](const std::string&, kitdriver::RunOptions* o) { o->lockDir = "run"; }, inOwn,
         "not using run (not an absolute path)\n"},
        {"runtime folder a symbolic link",
         [&](const std::string& base, kitdriver::RunOptions*) {
             rmdir((base + "/run").c_str());
             mkdirMode(base + "/real", 0700);
             symlink((base + "/real").c_str(), (base + "/run").c_str());
         },
         inOwn, "not using $/run (a symbolic link)\n"},
        {"runtime folder missing",
         [](const std::string& base, kitdriver::RunOptions*) { rmdir((base + "/run").c_str()); }, inOwn,
         "not using $/run (No such file or directory)\n"},
        {"lock file a folder in the runtime folder",
         [](const std::string& base, kitdriver::RunOptions*) {
             mkdir((base + "/run/" + LockName + ".lock").c_str(), 0700);
         },
         inOwn, "not using $/run (" + LockName + ".lock: Is a directory)\n"},
        {"own folder a symbolic link",
         [&](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             mkdirMode(base + "/real", 0700);
             symlink((base + "/real").c_str(), (base + "/" + own).c_str());
         },
         "", "not using $/" + own + " (a symbolic link)\n"},
        {"own folder open to others",
         [&](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             mkdirMode(base + "/" + own, 0777);
         },
         "", "not using $/" + own + " (open to other users, mode 0777)\n"},
        {"own folder readable by its group",
         [&](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             mkdirMode(base + "/" + own, 0740);
         },
         "", "not using $/" + own + " (open to other users, mode 0740)\n"},
        {"own folder a file",
         [&](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             support::WriteFile(base + "/" + own, "");
         },
         "", "not using $/" + own + " (not a folder)\n"},
        {"lock file a symbolic link",
         [&](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             mkdirMode(base + "/" + own, 0700);
             mkdirMode(base + "/elsewhere", 0700);
             symlink((base + "/elsewhere/target").c_str(), (base + "/" + inOwn).c_str());
         },
         "", "not using $/" + own + " (" + LockName + ".lock is a symbolic link)\n"},
        {"no place at all",
         [](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = "";
             o->lockFallbackBase = base + "/missing";
         },
         "", "not using $/missing/" + LockName + " (No such file or directory)\n"},
        {"a runtime folder whose name needs escapes",
         [](const std::string& base, kitdriver::RunOptions* o) {
             o->lockDir = base + "/r\nu\xFFn";
             mkdir(o->lockDir.c_str(), 0700);
         },
         "r\nu\xFFn/" + LockName + ".lock", "Single-instance lock: $/r\\x0Au\\xFFn/" + LockName + ".lock\n"},
    };
    if (root) {
        cases.push_back({"runtime folder of another user",
                         [](const std::string& base, kitdriver::RunOptions*) {
                             chown((base + "/run").c_str(), 12345, 12345);
                         },
                         inOwn, "not using $/run (owned by another user)\n"});
        cases.push_back({"own folder of another user",
                         [&](const std::string& base, kitdriver::RunOptions* o) {
                             o->lockDir = "";
                             mkdirMode(base + "/" + own, 0700);
                             chown((base + "/" + own).c_str(), 12345, 12345);
                         },
                         "", "not using $/" + own + " (owned by another user)\n"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir baseFolder;
        const std::string base = baseFolder.path();
        mkdir((base + "/run").c_str(), 0700);
        mkdir((base + "/tmp").c_str(), 0700);
        chmod((base + "/tmp").c_str(), 01777);
        kitdriver::RunOptions options;
        options.singleInstanceLock = true;
        options.lockDir = base + "/run";
        options.lockFallbackBase = base + "/tmp";
        c.arrange(base, &options);
        const std::string lockFile = c.lockAt.empty() ? "" : base + "/" + c.lockAt;
        RunResult result = RunLocked(options, lockFile);

        EXPECT_EQ(result.exitCode, 0) << result.log;
        EXPECT_EQ(result.presented.size(), 1u) << "the program runs";
        EXPECT_EQ(support::Reported(result), lockFile.empty() ? "none" : "held");
        std::string logged = c.logged;
        if (logged.find('$') != std::string::npos) logged.replace(logged.find('$'), 1, base);
        EXPECT_NE(result.log.find(logged), std::string::npos) << result.log;
        if (lockFile.empty()) {
            EXPECT_NE(result.log.find("Single-instance lock: none; other programs of the set may run at the same "
                                      "time\n"),
                      std::string::npos)
                << result.log;
        }
        if (c.lockAt == inOwn) {
            struct stat st;
            ASSERT_EQ(lstat((base + "/" + own).c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0700u) << "made for the user alone";
        }
        if (c.lockAt.rfind("run/", 0) == 0) {
            EXPECT_FALSE(Exists(base + "/" + own)) << "nothing made where not used";
        }
        EXPECT_FALSE(Exists(base + "/real/" + LockName + ".lock")) << "no lock through a link";
        EXPECT_FALSE(Exists(base + "/elsewhere/target")) << "no lock through a link";
    }
}

// ---------------------------------------------------------------- paths in the log

// The code points of UTF-8 text; false when it is not valid UTF-8.
bool CodePoints(const std::string& text, std::u32string* out)
{
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == iconv_t(-1)) return false;
    out->assign(text.size(), U'\0');
    char* in = const_cast<char*>(text.data());
    char* to = reinterpret_cast<char*>(&(*out)[0]);
    size_t inLeft = text.size(), outLeft = out->size() * 4;
    bool ok = text.empty() || iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1);
    iconv_close(cd);
    out->resize(out->size() - outLeft / 4);
    return ok && inLeft == 0;
}

// Log text is valid UTF-8 with no control character but the line ends.
void ExpectCleanLogText(const std::string& text)
{
    std::u32string codes;
    ASSERT_TRUE(CodePoints(text, &codes)) << text;
    for (char32_t c : codes) {
        EXPECT_FALSE((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0)) << "U+" << std::hex << unsigned(c)
                                                                         << " in " << text;
    }
}

TEST(KitLog, PathsAreWrittenAsUtf8WithControlsAndStrayBytesEscaped)
{
    struct Case {
        const char* path;          // as the game spells it
        const char* onDisk;        // the file made for it, if any
        const char* logged;        // what the log shows
    };
    const std::vector<Case> cases = {
        {"new\nline.png", "new\nline.png", "Loaded new\\x0Aline.png as "},
        {"画像\\カ\tド.png", u8"画像/カ\tド.png", u8"Loaded 画像/カ\\x09ド.png as "},
        {"esc\x1B[2J.png", "esc\x1B[2J.png", "Loaded esc\\x1B[2J.png as "},
        {"gone\r.png", nullptr, "Cannot open image gone\\x0D.png: No such file or directory\n"},
        {"bad\xFF\x7F.png", nullptr, "Image path is not valid text: bad\\xFF\\x7F.png\n"},
        {"\x80\xA0\xFD.png", nullptr, "Image path is not valid text: \\x80\\xA0\\xFD.png\n"},
        {"pair\x81\x20.png", nullptr, "Image path is not valid text: pair\\x81\\x20.png\n"},
        {"end\x81", nullptr, "Image path is not valid text: end\\x81\n"},
    };
    support::TempDir dirFolder;
    std::string dir = dirFolder.path();
    mkdir((dir + u8"/画像").c_str(), 0700);
    for (const Case& c : cases) {
        if (!c.onDisk) continue;
        ASSERT_TRUE(support::SavePng(dir + "/" + c.onDisk, 2, 2, [](int, int) { return 0xFFFFFFFFu; }, false));
    }
    kitdriver::RunOptions options;
    options.workDir = dir;
    RunResult result = support::RunProgram(
        [&] {
            if (!support::StartKit()) return -1;
            for (const Case& c : cases) support::Report("%d ", LoadImageFile(c.path, 0));
            ImageHandle cells[1];
            support::Report("%d", LoadImageSheet("sheet\x01\xFF.png", 1, 1, 1, 1, 1, cells, 0));
            PresentScreen();
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(support::Reported(result), "0 1 2 -1 -1 -1 -1 -1 -1");
    for (const Case& c : cases) EXPECT_NE(result.log.find(c.logged), std::string::npos) << c.logged << " in\n" << result.log;
    EXPECT_NE(result.log.find("Image path is not valid text: sheet\\x01\\xFF.png\n"), std::string::npos) << result.log;
    ExpectCleanLogText(result.log);
}

TEST(KitLog, ShownPathsTable)
{
    struct Case { const char* in; const char* out; };
    // Code page 932 paths from a game.
    for (const Case& c : std::vector<Case>{
             {"img\\a.png", "img/a.png"},
             {"画像\\カード.png", u8"画像/カード.png"},
             {"表示\\ソフト.png", u8"表示/ソフト.png"},   // trail bytes equal to '\'
             {"a\tb\x7F", "a\\x09b\\x7F"},
             {"\x80\xA0\xFD\xFE\xFF", "\\x80\\xA0\\xFD\\xFE\\xFF"},
             {"\x81\x20x", "\\x81\\x20x"},
             {"end\x81", "end\\x81"},
             {"", ""},
         }) {
        EXPECT_EQ(kitimpl::ShownPath(c.in), c.out) << c.in;
    }
    EXPECT_EQ(kitimpl::ShownPath(nullptr), "(null)");
    // Paths of this system.
    for (const Case& c : std::vector<Case>{
             {u8"/usr/share/fonts/ゴシック.ttf", u8"/usr/share/fonts/ゴシック.ttf"},
             {"a\\b", "a\\x5Cb"},
             {"line\nend\x7F", "line\\x0Aend\\x7F"},
             {"\xC2\x85", "\\xC2\\x85"},                // U+0085, a control character
             {"\xC0\xAF", "\\xC0\\xAF"},                // '/' spelt too long
             {"\xED\xA0\x80", "\\xED\\xA0\\x80"},       // a surrogate
             {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},   // beyond U+10FFFF
             {"\xE3\x81", "\\xE3\\x81"},                // cut short
             {"\xE3\x81\x82\xFF", u8"あ\\xFF"},
         }) {
        EXPECT_EQ(kitimpl::ShownSystemPath(c.in), c.out) << c.in;
    }
}

// Undoes the \xNN escapes of ShownSystemPath.
std::string Unescape(const std::string& shown)
{
    std::string bytes;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\\' && i + 3 < shown.size() && shown[i + 1] == 'x') {
            bytes.push_back(char(std::stoi(shown.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            bytes.push_back(shown[i]);
        }
    }
    return bytes;
}

TEST(KitLog, AnyBytesShowAsCleanTextThatSpellsThemBack)
{
    std::mt19937 random(7);
    // Bytes from the troublesome ranges more often than the rest.
    const std::string some = "\x01\x0A\x1B\x5C\x7F\x80\x81\x9F\xA0\xC2\xE0\xE3\xED\xEF\xF0\xF4\xFC\xFD\xFF/a.";
    for (int n = 0; n < 20000; ++n) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) {
            b = random() % 2 ? some[random() % some.size()] : char(1 + random() % 255);
            if (random() % 4 == 0) b = char(0x80 | (random() % 64));   // a continuation byte
        }
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::string shown = kitimpl::ShownSystemPath(bytes);
        ExpectCleanLogText(shown);
        EXPECT_EQ(Unescape(shown), bytes);
        ExpectCleanLogText(kitimpl::ShownPath(bytes.c_str()));
        if (HasFailure()) break;
    }
}

}  // namespace
