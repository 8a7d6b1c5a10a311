// The kit's own state, shared by its source files.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <pixman.h>

struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace kitimpl {

// A loaded picture, kept as premultiplied ARGB. Pictures without an alpha
// channel get alpha 0 on pure black, so black drops out when drawn with
// transparency and stays black when drawn without.
struct Image {
    int width = 0, height = 0;
    bool opaque = true;              // every alpha 255: plain row copies suffice
    std::vector<uint32_t> pixels;
    pixman_image_t* pix = nullptr;   // views `pixels`
};

// One rendered character of the default font: on/off pixels.
struct Glyph {
    int width = 0, height = 0;
    std::vector<uint8_t> mask;
};

struct Surface {
    std::vector<uint32_t> pixels;    // 0x00RRGGBB (top byte ignored)
    pixman_image_t* pix = nullptr;
};

struct KitState {
    // Settings recorded before start-up.
    int windowed = 1;
    int width = 640, height = 480, colorBits = 16, refreshRate = 60;
    std::string title = "GameKit";

    bool running = false;
    SDL_Window* window = nullptr;
    bool closed = false;

    Surface back, front;
    int target = -4;                 // FrontScreenTarget

    std::vector<Image> images;       // index = ImageHandle
    TTF_Font* font = nullptr;
    std::unordered_map<uint32_t, Glyph> glyphs;

    FILE* log = nullptr;
    int lockFd = -1;
    std::string toSay;               // lines for the error output, held back (LogAndSay, a lost log)
};

extern KitState g_kit;

Surface& Target();
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the line and writes it on the error output too: for what the player
// must hear of even without a log, such as why the program cannot start.
// Every such line ends the program: it waits until the lock is let go and
// the log closed (SayHeldLines), as an error output nobody reads would hold
// the program there.
void LogAndSay(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SayHeldLines();
// The held lines said while the program goes on: only if the error output
// takes them now, else dropped.
void SayHeldLinesIfRoom();

// Parts of start-up and shut-down, each kept in the source of its concern.
// The error output may be closed, or a pipe nobody reads any more: SIGPIPE
// is ignored, so a line said there fails quietly instead of killing the
// program, and each of descriptors 0, 1 and 2 that is not open is opened on
// /dev/null, so that none of the kit's files takes its place. Before any
// file is opened.
void GuardStandardStreams();    // instance.cpp
void OpenLog();
void CloseLog();
bool TakeInstanceLock(std::string* note);   // before OpenLog; `note` is for the log
void ReleaseInstanceLock();
void ChooseBackend();           // window.cpp
bool OpenWindow();
void CloseWindow();
// Ends the process at once when the display has gone away (`what` says how):
// says so, lets go of the lock and the log, and touches nothing that would
// talk to the display (startup.cpp). Exit code 1, or 255 while InitializeKit
// has not returned yet (a failed start). Also from the watchdog's thread
// (wayland_display.cpp), while the main thread is stuck inside SDL.
[[noreturn]] void EndWithoutDisplay(const std::string& what);
// Ends the process as a failed start (exit code 255) once start-up has
// returned, when the first frame cannot be shown; the reason is logged and
// said already (startup.cpp).
[[noreturn]] void EndFailedStart();
void CatchDisplayLoss();        // display_loss.cpp; before SDL starts
// The X window that is the program's own (0 for none), as soon as SDL has
// made it: what an X error about it does is said in display_loss.cpp.
void WatchOwnWindow(unsigned long window);
void SeedRandomUpTo();          // random.cpp
bool OpenDefaultFont();         // text.cpp
void CloseFont();
void ReleaseImages();           // image.cpp
bool MakeSurface(Surface* surface, int width, int height);
void FreeSurface(Surface* surface);

}  // namespace kitimpl
