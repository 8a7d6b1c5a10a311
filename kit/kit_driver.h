// Headless driver for tests: runs a program's WinMain frame by frame in a
// child process under SDL's offscreen video, feeds it scripted input and
// records what it presents. Only test binaries link this.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kitdriver {

// Input seen by the program during one frame. A frame starts with a
// PumpWindowMessages call; the keyboard snapshot and mouse read in that
// frame return these values.
struct FrameInput {
    std::array<unsigned char, 256> keys{};
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;
    bool inactive = false;   // window loses focus for this frame (pump waits)
};

struct PresentedFrame {
    int frame = 0;              // 0-based frame number in which it was presented
    uint64_t hash = 0;          // of the pixels, always recorded
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, only for captured frames
    std::string probe;             // what RunOptions::probe returned after presenting
    long randCalls = 0;            // rand() calls made so far in the run
    long randomUpToCalls = 0;      // RandomUpTo calls made so far in the run

    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct RunOptions {
    std::vector<FrameInput> input;          // one entry a frame; window closes after the last
    std::string workDir = ".";             // the program's working directory
    bool fixSeed = true;                    // seed RandomUpTo with `seed` instead of the clock
    uint32_t seed = 1;
    bool singleInstanceLock = false;        // off so tests can run side by side
    std::string lockDir;                    // the runtime folder the lock lives in when on
    std::string lockFallbackBase;           // where the user's own lock folder is made when
                                            // lockDir is empty or unusable (empty: nowhere)
    std::function<bool(int frame)> capture; // which presented frames keep pixels (unset: all)
    std::function<std::string(int frame)> probe;  // runs in the program after each present
    std::function<bool(int frame)> failPresent;   // frames whose showing fails: not recorded
    int timeoutSeconds = 60;
};

struct RunResult {
    int exitCode = 0;        // the process's exit status, as WinMain's int truncated to 8 bits
    int signal = 0;          // non-zero when the program crashed
    int framesStarted = 0;   // PumpWindowMessages calls that returned 0
    std::vector<PresentedFrame> presented;
    std::string log;         // Log.txt after the run

    const PresentedFrame* Frame(int frame) const;   // last one presented in that frame, or null
};

using EntryPoint = int (*)(void*, void*, char*, int);

RunResult Run(EntryPoint winMain, const RunOptions& options);

// Writes a captured frame as <name>.png into the folder that the KIT_SHOTS
// environment variable names, for looking at what a test saw; does nothing
// when KIT_SHOTS is unset or the frame kept no pixels. False on a failed write.
bool SaveFrame(const PresentedFrame& frame, const std::string& name);

// Script helpers.
FrameInput Keys(std::initializer_list<int> down);
FrameInput Mouse(int x, int y, int buttons);
void Append(std::vector<FrameInput>& script, const FrameInput& frame, int count = 1);

}  // namespace kitdriver
