// Pictures for tests: files made on the spot and read back, questions about
// the pixels of a presented frame, and byte patches that break headers.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit_driver.h"

namespace support {

// ------------------------------------------------------ picture files

// `color(x, y)` gives 0xAARRGGBB; the alpha byte is ignored by the formats
// without alpha. False when the file could not be written.
using PixelFn = std::function<uint32_t(int x, int y)>;
bool SavePng(const std::string& path, int width, int height, const PixelFn& color, bool alpha);
bool SaveJpg(const std::string& path, int width, int height, const PixelFn& color);
bool SaveBmp(const std::string& path, int width, int height, const PixelFn& color);   // 24-bit

// A picture file's pixels as 0xAARRGGBB, row by row; empty when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
Picture LoadPicture(const std::string& path);

// ----------------------------------------------------- pixel queries

// Over [x0, x1) x [y0, y1), clipped to the frame; -1 when the frame kept
// no pixels. Colours are 0xRRGGBB.
int Count(const kitdriver::PresentedFrame& frame, uint32_t color, int x0, int y0, int x1, int y1);
int CountNot(const kitdriver::PresentedFrame& frame, uint32_t color, int x0, int y0, int x1, int y1);
// Pixels that are not black (the colour a cleared screen has).
int Lit(const kitdriver::PresentedFrame& frame, int x0 = 0, int y0 = 0, int x1 = INT_MAX,
        int y1 = INT_MAX);
// Pixels that differ between two frames of one size; -1 when either kept no
// pixels or the sizes differ.
int Differences(const kitdriver::PresentedFrame& a, const kitdriver::PresentedFrame& b, int x0 = 0,
                int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX);
// The rightmost column of [x0, width) x [y0, y1) with a lit pixel, or -1.
int RightmostLit(const kitdriver::PresentedFrame& frame, int x0, int y0, int y1);

// The bounding box of the pixels that differ from `background`; empty
// (right <= left) when there are none.
struct Box { int left = 0, top = 0, right = 0, bottom = 0; };
Box Bounds(const kitdriver::PresentedFrame& frame, uint32_t background);

// ------------------------------------------------------ byte patches

// `value` written at `offset` as 32 bits, little- or big-endian (the bytes
// unchanged when they are too short).
std::string PatchLe32(std::string bytes, size_t offset, uint32_t value);
std::string PatchBe32(std::string bytes, size_t offset, uint32_t value);
// The size in a JPEG's frame header (SOF0 or SOF2); fails the test when
// there is none.
std::string PatchJpegSize(std::string bytes, int width, int height);

}  // namespace support
