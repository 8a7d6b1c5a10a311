// Start-up: one program of the set at a time, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::RunResult;

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

bool WaitFor(const std::string& path, int seconds = 30)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (Exists(path)) return true;
        usleep(10000);
    }
    return false;
}

kitdriver::RunOptions Locked(const std::string& lockDir)
{
    kitdriver::RunOptions options;
    options.singleInstanceLock = true;
    options.lockDir = lockDir;
    return options;
}

// Starts, presents one frame and ends.
int QuickProgram()
{
    if (!support::StartKit()) return -1;
    PresentScreen();
    ShutdownKit();
    return 0;
}

TEST(KitSingleInstance, SecondProgramFailsToStartWhileTheFirstRuns)
{
    const support::TempDir lockDir;
    const support::TempDir flags;
    RunResult holder;
    std::thread first([&] {
        holder = support::RunProgram(
            [&] {
                if (!support::StartKit()) return -1;
                support::WriteFile(flags / "ready", "");
                WaitFor(flags / "release");
                PresentScreen();
                ShutdownKit();
                return 0;
            },
            Locked(lockDir.path()));
    });
    bool ready = WaitFor(flags / "ready");
    EXPECT_TRUE(ready);
    RunResult second = support::RunProgram(QuickProgram, Locked(lockDir.path()));
    support::WriteFile(flags / "release", "");
    first.join();

    EXPECT_EQ(holder.exitCode, 0);
    EXPECT_EQ(holder.presented.size(), 1u);
    // WinMain's -1 shows as exit status 255.
    EXPECT_EQ(second.signal, 0);
    EXPECT_EQ(second.exitCode, 255);
    EXPECT_TRUE(second.presented.empty());
    EXPECT_EQ(second.log, "") << "a refused start writes no log (it says why on stderr)";
    EXPECT_EQ(holder.log.find("Another program"), std::string::npos) << holder.log;

    // Once the first has ended, a program starts again.
    RunResult third = support::RunProgram(QuickProgram, Locked(lockDir.path()));
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_EQ(third.presented.size(), 1u);
}

TEST(KitSingleInstance, AHolderThatDiesNeverBlocksTheNextStart)
{
    struct End { const char* name; std::function<int()> end; bool normal; };
    const std::vector<End> ends = {
        {"killed", [] { raise(SIGKILL); return 0; }, false},
        {"aborted", [] { std::abort(); return 0; }, false},
        {"crashed", [] { raise(SIGSEGV); return 0; }, false},
        {"ended without shutting down", [] { return 0; }, true},
        {"exit() in the frame loop", [] { std::exit(3); return 0; }, false},
    };
    const support::TempDir lockDir;
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        RunResult dead = support::RunProgram(
            [&] {
                if (!support::StartKit()) return -1;
                PresentScreen();
                return e.end();
            },
            Locked(lockDir.path()));
        EXPECT_EQ(dead.presented.size(), 1u) << "the holder had started";
        // (A sanitizer build reports some of these ends as an exit code.)
        EXPECT_EQ(dead.signal == 0 && dead.exitCode == 0, e.normal);
        RunResult next = support::RunProgram(QuickProgram, Locked(lockDir.path()));
        EXPECT_EQ(next.exitCode, 0);
        EXPECT_EQ(next.presented.size(), 1u);
    }
}

// Starts the entry-point program in `dir`.
pid_t StartEntryProgram(const std::string& dir, const std::string& runtimeDir)
{
    return support::StartProcess(
        {ENTRY_PROGRAM, dir, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtimeDir}}, {}, ""});
}

// `errors`, the program's error output, is one line, which Log.txt holds
// once; the lock file in `runtimeDir` is empty and free.
void ExpectSaidOnceAndLockFree(const std::string& errors, const std::string& log, const std::string& runtimeDir)
{
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    size_t at = log.find(errors), again = at == std::string::npos ? at : log.find(errors, at + 1);
    EXPECT_NE(at, std::string::npos) << "the same line in the log:\n" << log;
    EXPECT_EQ(again, std::string::npos) << "said twice in the log:\n" << log;

    const std::string lock = runtimeDir + "/gamekit-" + std::to_string(geteuid()) + ".lock";
    EXPECT_EQ(support::ReadFile(lock), "") << "the lock file was written";
    int fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the program took no lock";
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock is still held: " << std::strerror(errno);
    close(fd);
}

int Finish(pid_t child)
{
    return support::FinishProcess(child);
}

// Runs the entry-point program in `dir` with DISPLAY and SDL_VIDEODRIVER as
// given (null: unset) and returns its wait status; its error output goes to
// `dir`/stderr.txt.
int RunWithDisplay(const std::string& dir, const std::string& runtimeDir, const char* display,
                   const char* videoDriver)
{
    support::Process process{ENTRY_PROGRAM, dir, {{"XDG_RUNTIME_DIR", runtimeDir}}, {"WAYLAND_DISPLAY"},
                             dir + "/stderr.txt"};
    if (display) process.set.push_back({"DISPLAY", display});
    else process.unset.push_back("DISPLAY");
    if (videoDriver) process.set.push_back({"SDL_VIDEODRIVER", videoDriver});
    else process.unset.push_back("SDL_VIDEODRIVER");
    return Finish(support::StartProcess(process));
}

TEST(KitEntryPoint, WithNoDisplayTheStartFailsAndSaysWhyUnlessSdlsDriverIsAskedFor)
{
    struct Case {
        const char* name;
        const char* display;
        const char* videoDriver;
        int exitCode;
    };
    const Case cases[] = {
        {"DISPLAY unset", nullptr, nullptr, 255},
        {"DISPLAY names no display", ":9999", nullptr, 255},
        {"SDL's offscreen driver asked for", nullptr, "offscreen", 0},
        {"SDL's dummy driver asked for", ":9999", "dummy", 0},
    };
    support::TempDir runtimeDirFolder;
    std::string runtimeDir = runtimeDirFolder.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dirFolder;
        std::string dir = dirFolder.path();
        int status = RunWithDisplay(dir, runtimeDir, c.display, c.videoDriver);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        std::string log = support::ReadFile(dir + "/Log.txt");
        std::string errors = support::ReadFile(dir + "/stderr.txt");
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << log;
        bool refused = c.exitCode != 0;
        EXPECT_EQ(log.find("no display to open a window on") != std::string::npos, refused) << log;
        EXPECT_EQ(errors.find("no display to open a window on") != std::string::npos, refused) << errors;
        EXPECT_EQ(log.find("Started") != std::string::npos, !refused) << log;
    }
}

// Each start that fails says why in one line on the error output, the same
// line as in Log.txt, and ends with -1.
TEST(KitEntryPoint, AFailedStartSaysWhyInOneLineOnTheErrorOutput)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> set;   // "$" stands for the case's folder
        const char* said;                                        // the start of the line
    };
    const Case cases[] = {
        {"a video driver that cannot start here", {{"SDL_VIDEODRIVER", "wayland"}},
         "No Wayland compositor answers at wayland-0"},
        {"a video driver SDL does not know", {{"SDL_VIDEODRIVER", "nosuch"}},
         "Cannot start SDL video: nosuch not available"},
        {"no font at all", {{"SDL_VIDEODRIVER", "offscreen"}, {"FONTCONFIG_FILE", "$/fonts.conf"}},
         "No font that can draw Japanese text was found. Install one, e.g. the Debian package "
         "fonts-ipafont-gothic"},
    };
    support::TempDir runtimeDir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        support::WriteFile(dir / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + dir.path() +
                                                   "/none</dir><cachedir>" + dir.path() +
                                                   "/cache</cachedir></fontconfig>\n");
        support::Process process{ENTRY_PROGRAM, dir.path(), {{"XDG_RUNTIME_DIR", runtimeDir.path()}},
                                 {"WAYLAND_DISPLAY"}, dir / "stderr.txt"};
        for (auto [name, value] : c.set) {
            if (value[0] == '$') value = dir.path() + value.substr(1);
            process.set.push_back({name, value});
        }
        int status = Finish(support::StartProcess(process));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 255);
        std::string errors = support::ReadFile(dir / "stderr.txt");
        std::string log = support::ReadFile(dir / "Log.txt");
        EXPECT_EQ(errors.rfind(c.said, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(log.find(errors), std::string::npos) << "the same line in the log:\n" << log;
        EXPECT_NE(log.find("Start-up failed\n"), std::string::npos) << log;
    }
}

// The window's surface refused at the first frame with no reason from SDL,
// as SDL's Wayland driver does where no GL backs it: the start has failed,
// not the player closed the window. The program ends with -1, says why in
// one line with a reason, the same line once in Log.txt, and lets go of the
// lock.
TEST(KitEntryPoint, AFirstFrameThatCannotBeShownFailsTheStartWithAReason)
{
    support::TempDir runtimeDir, dir;
    support::WriteFile(dir / "frame", "");
    // The sanitizers' runtime wants to come first among the libraries unless told otherwise.
    const char* asan = std::getenv("ASAN_OPTIONS");
    support::Process process{ENTRY_PROGRAM,
                             dir.path(),
                             {{"SDL_VIDEODRIVER", "offscreen"},
                              {"XDG_RUNTIME_DIR", runtimeDir.path()},
                              {"LD_PRELOAD", NO_WINDOW_SURFACE_LIBRARY},
                              {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}},
                             {"WAYLAND_DISPLAY"},
                             dir / "stderr.txt"};
    int status = support::FinishProcess(support::StartProcess(process), 20);
    std::string errors = support::ReadFile(dir / "stderr.txt");
    std::string log = support::ReadFile(dir / "Log.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << errors;
    EXPECT_EQ(WEXITSTATUS(status), 255) << "taken for a closed window?\n" << log;

    const std::string said = "Cannot use the window's surface: ";
    ASSERT_EQ(errors.rfind(said, 0), 0u) << errors;
    const std::string reason = errors.substr(said.size(), errors.find('\n') - said.size());
    EXPECT_NE(reason.find_first_not_of(' '), std::string::npos) << "no reason given: " << errors;
    ExpectSaidOnceAndLockFree(errors, log, runtimeDir.path());
}

// A crash inside a library under the program (SDL's Wayland driver, its
// connection cut as it starts): one line that names the signal and the call
// into SDL, the same once in Log.txt, the lock let go, and 255 during the
// start, 1 after. The sanitizer build leaves crashes to the sanitizer.
TEST(KitEntryPoint, ACrashInsideSdlIsSaidInOneLineAndLetsGoOfTheLock)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports a crash itself";
#endif
    struct Case {
        const char* crashIn;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {"SDL_Init", 255, "Crashed (SIGSEGV) in SDL_Init during the start: ending\n"},
        {"SDL_PollEvent", 1, "Crashed (SIGSEGV) in SDL_PollEvent: ending\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crashIn);
        support::TempDir runtimeDir, dir;
        support::WriteFile(dir / "frame", "");
        support::Process process{ENTRY_PROGRAM,
                                 dir.path(),
                                 {{"SDL_VIDEODRIVER", "offscreen"},
                                  {"XDG_RUNTIME_DIR", runtimeDir.path()},
                                  {"LD_PRELOAD", CRASH_IN_SDL_LIBRARY},
                                  {"KIT_TEST_CRASH_IN", c.crashIn}},
                                 {"WAYLAND_DISPLAY"},
                                 dir / "stderr.txt"};
        int status = support::FinishProcess(support::StartProcess(process), 20);
        std::string errors = support::ReadFile(dir / "stderr.txt");
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << errors;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << errors;
        EXPECT_EQ(errors, c.said);
        ExpectSaidOnceAndLockFree(errors, support::ReadFile(dir / "Log.txt"), runtimeDir.path());
    }
}

// Frame buffers too large for the memory left: the start fails and says so,
// where it used to end the program with an uncaught exception.
TEST(KitStartUp, FrameBuffersThatDoNotFitInMemoryFailTheStartAndSayWhy)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    support::TempDir dir;
    const std::string errorFile = dir / "stderr.txt";
    kitdriver::RunOptions options;
    options.workDir = dir.path();
    RunResult result = support::RunProgram(
        [&] {
            int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (errors < 0 || dup2(errors, 2) < 0) return 3;
            // Room for what start-up needs but one 8192 x 8192 frame buffer (256 MB).
            long pages = 0;
            std::FILE* statm = std::fopen("/proc/self/statm", "r");
            if (!statm || std::fscanf(statm, "%ld", &pages) != 1) return 4;
            std::fclose(statm);
            const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (300u << 20);
            const rlimit limit{room, room};
            if (setrlimit(RLIMIT_AS, &limit) != 0) return 5;
            if (SetScreenMode(8192, 8192, 32, 60) != 0) return 6;
            return support::StartKit() ? 0 : -1;
        },
        options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 255);
    const std::string said = "Cannot make the frame buffers (8192 x 8192): out of memory\n";
    EXPECT_EQ(support::ReadFile(errorFile), said);
    EXPECT_NE(result.log.find(said), std::string::npos) << result.log;
}

TEST(KitEntryPoint, EndsWithWinMainsResultAndTakesTheUsersLock)
{
    const support::TempDir runtimeDir, alone, holding, refused;
    int status = Finish(StartEntryProgram(alone.path(), runtimeDir.path()));
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << support::ReadFile(alone / "Log.txt");

    support::WriteFile(holding / "hold", "");
    pid_t holder = StartEntryProgram(holding.path(), runtimeDir.path());
    ASSERT_TRUE(WaitFor(holding / "ready")) << support::ReadFile(holding / "Log.txt");
    status = Finish(StartEntryProgram(refused.path(), runtimeDir.path()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255) << "a failed start ends with -1";

    // Killed while holding: the next start goes ahead.
    kill(holder, SIGKILL);
    status = Finish(holder);
    EXPECT_TRUE(WIFSIGNALED(status));
    status = Finish(StartEntryProgram(refused.path(), runtimeDir.path()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << support::ReadFile(refused / "Log.txt");
}

}  // namespace
