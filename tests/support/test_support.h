// What every test suite shares: self-cleaning temporary folders and copies
// of the built game folders, input scripts, programs run by the headless
// driver (a test's own, or a frame loop), the game's state record as each
// presented frame's probe, and models of the kit's two random generators.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "kit.h"
#include "kit_driver.h"

namespace support {

// ------------------------------------------------------------- folders

// The folder for temporary files: $TMPDIR, or /tmp.
std::string TempRoot();

// A fresh empty folder under TempRoot(), removed with everything in it when
// the object goes (in the process that made it: a forked child leaves it).
class TempDir {
public:
    explicit TempDir(const std::string& stem = "kittest");
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    void Remove();
    std::string path_;
    pid_t owner_ = 0;
};

// A temporary folder that stands in for the built game folder
// `GAMES_DIR/<folder>`: links to everything in it but the program and its
// log, so a game run there finds its pictures and writes its log outside
// the build.
TempDir GameFolderCopy(const std::string& folder);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// --------------------------------------------------------------- input

// An input script, one entry a frame. The cursor stays where the last
// mouse step put it (at first 0, 0), with the buttons up unless said.
class Script {
public:
    std::vector<kitdriver::FrameInput> frames;

    int Next() const { return int(frames.size()); }   // the next frame's number

    Script& Idle(int n = 1);                                 // nothing down
    Script& Press(std::initializer_list<int> keys);          // keys down for one frame
    Script& Hold(std::initializer_list<int> keys, int n);    // keys down for n frames
    Script& Tap(int key);                                    // down for a frame, then up for one
    Script& MoveTo(int x, int y, int n = 1);                 // the cursor there, buttons up
    Script& MouseDown(int x, int y, int n = 1);              // the left button down there
    Script& Click(int x, int y);                             // down for a frame, then up for one
    Script& Add(const kitdriver::FrameInput& frame, int n = 1);

private:
    kitdriver::FrameInput Here() const;
    int x_ = 0, y_ = 0;
};

// ---------------------------------------------------------------- runs

// Runs `body` as a program's WinMain in a child process. The child sees the
// caller's memory as it was at the call, so the body may use the caller's
// locals. With no input given the program gets one frame; left at ".", the
// working directory is a fresh temporary folder, removed after the run.
kitdriver::RunResult RunProgram(const std::function<int()>& body, kitdriver::RunOptions options);

// Text a program run by RunProgram reports back: Report() appends to it
// inside the program, and every presented frame carries what was reported
// up to then (unless the options bring a probe of their own).
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearReport();
// What the last presented frame of a run carried.
std::string Reported(const kitdriver::RunResult& result);

// The usual start of a test program: windowed, kit started, back screen selected.
bool StartKit();

// A program that starts, then once a frame clears the draw target, runs
// `frame` and presents, until the window closes; each frame's probe is the
// text `frame` returned.
struct FrameLoop {
    std::function<bool()> start = StartKit;   // false: the program ends with -1
    std::function<std::string(int frame)> frame;
};
kitdriver::RunResult RunFrames(const FrameLoop& loop, kitdriver::RunOptions options);

// The last frame presented in frame `frame` of a run; fails the test (and
// gives an empty frame) when there is none.
const kitdriver::PresentedFrame& FrameOf(const kitdriver::RunResult& result, int frame);

// A built program started as a process of its own, in `dir`, with the
// variables in `set` set and those in `unset` unset; its standard output
// goes nowhere and its error output into `errFile` (nowhere when empty).
// `removeDir`: the working folder is removed once the process is in it.
// `fileSizeLimit` (bytes, -1: none): writes past that size into any file
// fail, as on a full disk (error output included). `inChild`, if given,
// runs in the new process last before the program starts, to arrange its
// descriptors (a pipe as its error output, say); false ends the child
// with 120.
struct Process {
    std::string program;
    std::string dir;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::string errFile = {};
    bool removeDir = false;
    long fileSizeLimit = -1;
    std::function<bool()> inChild = nullptr;
};
pid_t StartProcess(const Process& process);

// Waits for a process (killing it after `seconds`) and gives its wait status.
int FinishProcess(pid_t child, int seconds = 60);

// ---------------------------------------------- the game's state record

// A probe that hands back a copy of a program's state record after every
// present: `record` itself, or whatever `pointer` points at (nothing while
// it is null).
template <class T>
std::function<std::string(int)> RecordProbe(const T& record)
{
    static_assert(std::is_trivially_copyable<T>::value, "a record is copied byte by byte");
    const T* at = &record;
    return [at](int) { return std::string(reinterpret_cast<const char*>(at), sizeof(T)); };
}

template <class T>
std::function<std::string(int)> RecordProbe(T* const& pointer)
{
    static_assert(std::is_trivially_copyable<T>::value, "a record is copied byte by byte");
    T* const* at = &pointer;
    return [at](int) {
        return *at ? std::string(reinterpret_cast<const char*>(*at), sizeof(T)) : std::string();
    };
}

// The record as a presented frame carried it; fails the test (and gives a
// default record) when the frame carried none.
template <class T>
T RecordOf(const kitdriver::PresentedFrame& frame)
{
    T record;
    if (frame.probe.size() != sizeof(T)) {
        ADD_FAILURE() << "frame " << frame.frame << " carries no state record";
        return record;
    }
    std::memcpy(static_cast<void*>(&record), frame.probe.data(), sizeof(T));
    return record;
}

// The record after frame `frame` of a run was presented.
template <class T>
T RecordAt(const kitdriver::RunResult& result, int frame)
{
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        return T{};
    }
    return RecordOf<T>(*f);
}

// ------------------------------------------------- the random generators

// RandomUpTo(max) as the kit makes it: the next MT19937 output times
// max + 1, its upper 32 bits.
int64_t ScaleToRange(uint32_t output, int max);

// The draws RandomUpTo makes from a given seed.
class RandomUpToModel {
public:
    explicit RandomUpToModel(uint32_t seed);
    int UpTo(int max);
    long Count() const { return count_; }   // draws made so far

private:
    std::mt19937 twister_;
    long count_ = 0;
};

// The C runtime's rand as the games expect it: state = state * 214013 +
// 2531011, the result bits 16 to 30; the state is 1 at start.
class RandModel {
public:
    explicit RandModel(uint32_t seed = 1) : state_(seed) {}
    int Next();

private:
    uint32_t state_;
};

// ---------------------------------------------------------------- text

// Each item followed by one space: a list that compares and prints whole.
std::string Join(const std::vector<std::string>& items);

}  // namespace support
