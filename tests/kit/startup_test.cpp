// Start-up: one program of the set at a time, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
