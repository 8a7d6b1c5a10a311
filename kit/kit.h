// The game kit: window, drawing, images, text, input and random numbers.
// Every game reaches the system only through the functions declared here.
#pragma once

#include <cstdint>

typedef int ImageHandle;   // -1 when loading failed
typedef int ColorValue;    // 0x00RRGGBB; black is 0

enum {
    BackScreenTarget = -2,   // shown only by PresentScreen
    FrontScreenTarget = -4,  // selected after InitializeKit
};

// Keyboard scan codes (DirectInput numbering) used by the games.
enum {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05,
    DIK_5 = 0x06, DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A,
    DIK_0 = 0x0B, DIK_RETURN = 0x1C, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20,
    DIK_F = 0x21, DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_SPACE = 0x39,
    DIK_F1 = 0x3B,
};

// Start-up and shut-down.
int ChangeWindowMode(int windowed);                       // 1 windowed, 0 full screen
int SetScreenMode(int width, int height, int colorBits, int refreshRate);
int InitializeKit();                                      // 0, or -1 on failure
int SetWindowTitle(const char* title);                    // code page 932 text
int ShutdownKit();

// Frame loop. PumpWindowMessages does not return while the window is not
// active: not yet shown, minimised, or the player's keys going elsewhere. A
// display that goes away under the program (its server or compositor stops,
// its connection is cut, its window is destroyed, also while the program is
// paused) ends the process with exit code 1, said on the error output and in
// Log.txt. A first frame that cannot be shown ends it as a failed start, with
// exit code 255.
int PumpWindowMessages();   // 0 to go on, -1 once the window is closed
int SelectDrawTarget(int target);
int ClearDrawTarget();
int PresentScreen();        // waits for the next display refresh

// Images. Paths are code page 932, relative to the working directory,
// with '\' or '/' between folders.
ImageHandle LoadImageFile(const char* path, int flag);
int LoadImageSheet(const char* path, int cellCount, int cellsPerRow, int rows,
                   int cellWidth, int cellHeight, ImageHandle* handles, int flag);
int DrawImageAt(int x, int y, ImageHandle image, int transparent);

// Colours, shapes and text (the default font: 16 px Gothic).
ColorValue ComposeColor(int red, int green, int blue);
// DrawRectangle covers the columns from x1 up to but not including x2 (x2 < x1:
// x2 + 1 to x1) and the rows likewise; filled 0 draws only the area's border.
int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue color, int filled);
int DrawFormattedText(int x, int y, ColorValue color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int DrawTextAt(int x, int y, const char* text, ColorValue color, ColorValue edgeColor);

// Input.
int ReadKeyboardSnapshot(unsigned char keys[256]);  // 1 down, 0 up, by scan code
int ReadMousePosition(int* x, int* y);     // in the screen's pixels, however the window is sized
int ReadMouseButtons();                     // bit 1 left, 2 right, 4 middle

// Random integer from 0 to max inclusive (MT19937, seeded at start-up).
int RandomUpTo(int max);

// The C runtime's generator as the games expect it on every system:
// state = state * 214013 + 2531011, result bits 16..30, state 1 at start.
extern "C" int rand(void) noexcept;
extern "C" void srand(unsigned seed) noexcept;

// The program's entry point, called by the kit with no arguments read.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
