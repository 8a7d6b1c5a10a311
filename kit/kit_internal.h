// What the kit shares with its headless test driver. Not for games.
#pragma once

#include <cstdint>
#include <string>

namespace kitimpl {

// Stands in for the window and the input devices when a test drives the
// program. Installed only by the test driver, before WinMain runs.
struct Host {
    virtual ~Host() = default;
    virtual int Pump() = 0;                                 // 0 go on, -1 closed
    virtual void Keyboard(unsigned char keys[256]) = 0;
    virtual void Mouse(int* x, int* y, int* buttons) = 0;
    virtual bool Present(const uint32_t* pixels, int width, int height) = 0;  // false: not shown
    virtual bool FixedSeed(uint32_t* seed) = 0;
    // false: no single-instance lock. Else where the lock may live: the
    // runtime folder (empty: none) and the folder under which the user's own
    // lock folder is made (empty: none).
    virtual bool LockDir(std::string* runtimeDir, std::string* fallbackBase) = 0;
};

extern Host* g_host;

// Call counts of the two random generators since the program started.
long RandCalls();
long RandomUpToCalls();

// Puts the random generators and their call counts back to how a freshly
// started program finds them.
void ResetForNewProgram();

// Code page 932 text to UTF-8; false for a byte sequence that is not valid.
bool Cp932ToUtf8(const char* text, std::string* out);

// Code page 932 path ('\' or '/' between folders) to a path of this system.
bool SystemPath(const char* path, std::string* out);

// Paths as the log shows them: UTF-8 with '/' between folders, control
// characters and bytes that spell no character written as \xNN. For a code
// page 932 path from a game, and for a path of this system (a byte string,
// UTF-8 where it is valid) respectively.
std::string ShownPath(const char* path);
std::string ShownSystemPath(const std::string& path);

}  // namespace kitimpl
