// Helpers for the kit's tests: small programs run by the headless driver,
// temporary folders and picture files made on the spot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_driver.h"

namespace kittest {

// Runs `body` as a program's WinMain in a child process. The child sees the
// caller's memory as it was at the call, so the body may use the caller's
// locals. With no input given, the program gets one frame.
kitdriver::RunResult RunProgram(const std::function<int()>& body, kitdriver::RunOptions options);

// Text a program reports back: Report() appends to it inside the program and
// every presented frame carries what was reported up to then.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearReport();
// What the last presented frame of a run carried.
std::string Reported(const kitdriver::RunResult& result);

// The usual start of a test program: windowed, kit started, back screen selected.
bool StartKit();

// A fresh empty folder under the test temp dir.
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Pictures: `color(x, y)` gives 0xAARRGGBB (the alpha byte is ignored for
// formats without alpha). Return false if the file could not be written.
using PixelFn = std::function<uint32_t(int x, int y)>;
bool SavePng(const std::string& path, int width, int height, const PixelFn& color, bool alpha);
bool SaveJpg(const std::string& path, int width, int height, const PixelFn& color);
bool SaveBmp(const std::string& path, int width, int height, const PixelFn& color);

// Number of pixels in [x0, x1) x [y0, y1) that differ from `background`.
int CountNot(const kitdriver::PresentedFrame& frame, uint32_t background, int x0, int y0, int x1,
             int y1);

// The bounding box of pixels that differ from `background`; empty (right <=
// left) when there are none.
struct Box { int left = 0, top = 0, right = 0, bottom = 0; };
Box Bounds(const kitdriver::PresentedFrame& frame, uint32_t background);

}  // namespace kittest
