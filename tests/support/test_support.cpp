/*
 * Implements the shared test helpers: temporary folders owned by the process that made them,
 * game-folder copies made of links, whole-file reads and writes, input scripts built frame by
 * frame, programs run through kitdriver::Run, forked processes, and models of the random
 * generators. RunProgram hands its body to BodyMain through a thread-local pointer and empties a
 * thread-local report string. Report and ClearReport change that string, and RunProgram's default
 * probe hands it back at each present.
 */
#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace support {

// ------------------------------------------------------------- folders

std::string TempRoot()
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return dir && dir[0] ? dir : "/tmp";
}

// Recording the creating process lets Remove skip the folder in a forked child.
TempDir::TempDir(const std::string& stem) : owner_(getpid())
{
    std::string pattern = TempRoot() + "/" + stem + "-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, so path() is empty and
    // Remove does nothing.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    Remove();
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)), owner_(other.owner_)
{
    // With the source's path emptied, only the new owner removes the folder.
    other.path_.clear();
}

TempDir& TempDir::operator=(TempDir&& other) noexcept
{
    if (this != &other) {
        // This object's own folder is removed before it takes over the other's.
        Remove();
        path_ = std::move(other.path_);
        owner_ = other.owner_;
        other.path_.clear();
    }
    return *this;
}

void TempDir::Remove()
{
    if (path_.empty() || owner_ != getpid()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);   // links are removed, not followed
    path_.clear();
}

TempDir GameFolderCopy(const std::string& folder)
{
    TempDir copy(folder);
    const fs::path built = fs::path(GAMES_DIR) / folder;
    std::error_code error;
    // Links, not copies: the game reads its pictures from the build folder itself. Files with the
    // owner's execute bit set are skipped, and so is Log.txt, so the game's log is written in the
    // copy.
    for (const fs::directory_entry& entry : fs::directory_iterator(built, error)) {
        const fs::path name = entry.path().filename();
        const bool program = entry.is_regular_file() &&
                             (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (program || name == "Log.txt") continue;
        fs::create_symlink(entry.path(), fs::path(copy.path()) / name, error);
        if (error) ADD_FAILURE() << "cannot link " << entry.path() << ": " << error.message();
    }
    if (error) ADD_FAILURE() << "cannot read " << built << ": " << error.message();
    return copy;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Truncates any earlier content. The stream state is checked only after the write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// --------------------------------------------------------------- input

kitdriver::FrameInput Script::Here() const
{
    // Buttons up, at the cursor the last mouse step left.
    return kitdriver::Mouse(x_, y_, 0);
}

Script& Script::Idle(int n)
{
    return Add(Here(), n);
}

Script& Script::Press(std::initializer_list<int> keys)
{
    return Hold(keys, 1);
}

Script& Script::Hold(std::initializer_list<int> keys, int n)
{
    kitdriver::FrameInput frame = Here();
    // Only the low byte of a key code indexes the key table.
    for (int key : keys) frame.keys[size_t(key & 0xFF)] = 1;
    return Add(frame, n);
}

Script& Script::Tap(int key)
{
    // Takes two frames: one with the key down, then one with it up.
    return Press({key}).Idle();
}

Script& Script::MoveTo(int x, int y, int n)
{
    // The cursor is kept for later Idle, Press and Hold frames.
    x_ = x, y_ = y;
    return Idle(n);
}

Script& Script::MouseDown(int x, int y, int n)
{
    x_ = x, y_ = y;
    return Add(kitdriver::Mouse(x, y, 1), n);
}

Script& Script::Click(int x, int y)
{
    return MouseDown(x, y).Idle();
}

Script& Script::Add(const kitdriver::FrameInput& frame, int n)
{
    kitdriver::Append(frames, frame, n);
    return *this;
}

// ---------------------------------------------------------------- runs

namespace {

// Per thread, so programs can be started from two threads at once; a child
// process keeps the copy of the thread that started it.
thread_local const std::function<int()>* g_body = nullptr;
thread_local std::string g_report;

// The WinMain-shaped arguments are ignored; g_body must be set before the driver calls this.
int BodyMain(void*, void*, char*, int)
{
    return (*g_body)();
}

}  // namespace

kitdriver::RunResult RunProgram(const std::function<int()>& body, kitdriver::RunOptions options)
{
    // The defaults: one frame of input, and a probe that returns the report text at the time of
    // each present.
    if (options.input.empty()) options.input.resize(1);
    if (!options.probe) options.probe = [](int) { return g_report; };
    std::optional<TempDir> workDir;
    // The temporary folder lives in workDir until RunProgram returns, and is then removed.
    if (options.workDir == ".") {
        workDir.emplace("kitrun");
        options.workDir = workDir->path();
    }
    g_body = &body;
    g_report.clear();
    kitdriver::RunResult result = kitdriver::Run(BodyMain, options);
    g_body = nullptr;
    return result;
}

void Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // vsnprintf with a null buffer only measures, and it uses up `args`. The copy made beforehand
    // feeds the real second pass.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A zero length or a formatting error appends nothing.
    if (length > 0) {
        std::vector<char> text(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        g_report.append(text.data(), size_t(length));
    }
    va_end(again);
}

void ClearReport()
{
    g_report.clear();
}

std::string Reported(const kitdriver::RunResult& result)
{
    // Placeholder text makes a comparison against a run with no frames fail visibly.
    return result.presented.empty() ? std::string("(nothing presented)") : result.presented.back().probe;
}

bool StartKit()
{
    // Short-circuits, so later steps are skipped once one step does not return 0.
    return ChangeWindowMode(1) == 0 && InitializeKit() == 0 &&
           SelectDrawTarget(BackScreenTarget) == 0;
}

kitdriver::RunResult RunFrames(const FrameLoop& loop, kitdriver::RunOptions options)
{
    return RunProgram(
        [&loop] {
            if (!loop.start()) return -1;
            // Frames count from 0 and continue until PumpWindowMessages returns nonzero.
            for (int frame = 0; PumpWindowMessages() == 0; ++frame) {
                ClearDrawTarget();
                // Assigned, not appended, so each frame's probe holds only that frame's text.
                g_report = loop.frame(frame);
                PresentScreen();
            }
            ShutdownKit();
            return 0;
        },
        std::move(options));
}

const kitdriver::PresentedFrame& FrameOf(const kitdriver::RunResult& result, int frame)
{
    // A static empty frame, so the returned reference stays valid after a failure.
    static const kitdriver::PresentedFrame none;
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        return none;
    }
    return *f;
}

pid_t StartProcess(const Process& process)
{
    // Flushing before the fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Setup failures exit with 120 and a failed exec with 121, so the wait status tells the
        // two apart.
        if (chdir(process.dir.c_str()) != 0) _exit(120);
        // The working folder is removed after chdir, so the program runs inside a removed folder.
        if (process.removeDir && rmdir(process.dir.c_str()) != 0) _exit(120);
        for (const auto& [name, value] : process.set) setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : process.unset) unsetenv(name.c_str());
        int null = open("/dev/null", O_WRONLY);
        int err = process.errFile.empty()
                      ? null
                      : open(process.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null < 0 || err < 0) _exit(120);
        dup2(null, 1);
        dup2(err, 2);
        if (process.fileSizeLimit >= 0) {
            // The write fails instead of the signal ending the process.
            signal(SIGXFSZ, SIG_IGN);
            // The soft and hard limits are both set to the same size.
            const rlimit limit{rlim_t(process.fileSizeLimit), rlim_t(process.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(120);
        }
        // Runs after the redirections, so it may replace the descriptors they set up.
        if (process.inChild && !process.inChild()) _exit(120);
        // The program gets only its own path as argv[0], and the environment as changed above.
        execl(process.program.c_str(), process.program.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    return child;
}

int FinishProcess(pid_t child, int seconds)
{
    int status = 0;
    // Polls every 10 ms, seconds × 100 times. Then it kills the process and waits without WNOHANG,
    // which also reaps it.
    for (int i = 0; i < seconds * 100; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return status;
}

// ------------------------------------------------- the random generators

int64_t ScaleToRange(uint32_t output, int max)
{
    // Multiplies in 64 bits and keeps the top 32. An output of 0x80000000 with max 9 gives (2^31 ×
    // 10) >> 32 = 5, and for max ≥ 0 the result stays within 0..max.
    return int32_t((uint64_t(output) * uint32_t(uint32_t(max) + 1u)) >> 32);
}

RandomUpToModel::RandomUpToModel(uint32_t seed) : twister_(seed) {}

int RandomUpToModel::UpTo(int max)
{
    ++count_;
    return int(ScaleToRange(uint32_t(twister_()), max));
}

int RandModel::Next()
{
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the state becomes 2745024, and 2745024
    // >> 16 gives 41.
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFF);
}

// ---------------------------------------------------------------- text

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    // An empty list gives an empty string.
    for (const std::string& item : items) text += item + " ";
    return text;
}

}  // namespace support
