/*
 * Writes generated pictures through SDL and SDL_image, reads picture files back as 0xAARRGGBB
 * rows, counts and bounds pixels of presented frames, and patches bytes in file images.
 * MakeSurface builds the surface that each saver writes and then frees. The pixel queries share
 * ForEach, which clips the rectangle to the frame, so callers may pass rectangles that reach past
 * the edges, such as the INT_MAX defaults.
 */
#include "test_pictures.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace support {

// ------------------------------------------------------ picture files

namespace {

// A surface of the given format filled pixel by pixel.
SDL_Surface* MakeSurface(int width, int height, uint32_t format, const PixelFn& color)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (!surface) return nullptr;
    // The surface stays locked while its pixels are written directly.
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, which may be larger than width × bytes per pixel.
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            uint32_t c = color(x, y);
            uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
            uint8_t* p = row + size_t(x) * surface->format->BytesPerPixel;
            // For the 4-byte format, SDL_MapRGBA puts the channels where that format wants them.
            if (surface->format->BytesPerPixel == 4) {
                uint32_t value = SDL_MapRGBA(surface->format, r, g, b, a);
                std::memcpy(p, &value, 4);
            } else {   // RGB24: bytes in memory order R, G, B
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

}  // namespace

bool SavePng(const std::string& path, int width, int height, const PixelFn& color, bool alpha)
{
    // Without alpha, RGB24 drops the alpha byte that `color` gives.
    SDL_Surface* surface = MakeSurface(width, height,
                                       alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool SaveJpg(const std::string& path, int width, int height, const PixelFn& color)
{
    SDL_Surface* surface = MakeSurface(width, height, SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    // Written at the highest quality setting, 100.
    bool ok = IMG_SaveJPG(surface, path.c_str(), 100) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool SaveBmp(const std::string& path, int width, int height, const PixelFn& color)
{
    SDL_Surface* surface = MakeSurface(width, height, SDL_PIXELFORMAT_RGB24, color);
    if (!surface) return false;
    bool ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

Picture LoadPicture(const std::string& path)
{
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return picture;
    // In ARGB8888, each pixel is one native uint32 reading 0xAARRGGBB, so the rows can be copied
    // whole.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return picture;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(size_t(argb->w) * size_t(argb->h));
    // Each source row starts at a pitch multiple. The picture's rows are packed exactly `width`
    // pixels apart.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&picture.pixels[size_t(y) * argb->w],
                    static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch, size_t(argb->w) * 4);
    SDL_FreeSurface(argb);
    return picture;
}

// ----------------------------------------------------- pixel queries

namespace {

// Calls `visit(x, y)` over the rectangle clipped to the frame.
template <class Visit>
void ForEach(const kitdriver::PresentedFrame& frame, int x0, int y0, int x1, int y1, Visit visit)
{
    // An empty or inverted rectangle, such as x0 >= x1, visits nothing.
    for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, frame.width); ++x) visit(x, y);
}

}  // namespace

int Count(const kitdriver::PresentedFrame& frame, uint32_t color, int x0, int y0, int x1, int y1)
{
    // -1 keeps "no pixels kept" apart from a count of 0.
    if (frame.pixels.empty()) return -1;
    int count = 0;
    ForEach(frame, x0, y0, x1, y1, [&](int x, int y) { count += frame.At(x, y) == color; });
    return count;
}

int CountNot(const kitdriver::PresentedFrame& frame, uint32_t color, int x0, int y0, int x1, int y1)
{
    if (frame.pixels.empty()) return -1;
    int count = 0;
    ForEach(frame, x0, y0, x1, y1, [&](int x, int y) { count += frame.At(x, y) != color; });
    return count;
}

int Lit(const kitdriver::PresentedFrame& frame, int x0, int y0, int x1, int y1)
{
    return CountNot(frame, 0, x0, y0, x1, y1);
}

int Differences(const kitdriver::PresentedFrame& a, const kitdriver::PresentedFrame& b, int x0, int y0,
                int x1, int y1)
{
    if (a.pixels.empty() || b.pixels.empty() || a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    ForEach(a, x0, y0, x1, y1, [&](int x, int y) { count += a.At(x, y) != b.At(x, y); });
    return count;
}

int RightmostLit(const kitdriver::PresentedFrame& frame, int x0, int y0, int y1)
{
    if (frame.pixels.empty()) return -1;
    // Columns are scanned from the right edge toward x0, so the first column found with a
    // non-black pixel is the rightmost one.
    for (int x = frame.width - 1; x >= std::max(x0, 0); --x)
        for (int y = std::max(y0, 0); y < std::min(y1, frame.height); ++y)
            if (frame.At(x, y) != 0) return x;
    return -1;
}

Box Bounds(const kitdriver::PresentedFrame& frame, uint32_t background)
{
    // The box starts inverted (left = width, right = 0), so the first differing pixel sets all
    // four sides. A single pixel at (5, 7) gives {5, 7, 6, 8}.
    Box box{frame.width, frame.height, 0, 0};
    ForEach(frame, 0, 0, frame.width, frame.height, [&](int x, int y) {
        if (frame.At(x, y) == background) return;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    });
    // With no differing pixel, right stays 0 and the result becomes the all-zero Box.
    if (frame.pixels.empty() || box.right <= box.left) box = Box{};
    return box;
}

// ------------------------------------------------------ byte patches

std::string PatchLe32(std::string bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 4) return bytes;
    // Lowest byte first. PatchBe32 stores the same four bytes highest first.
    const char le[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    return bytes.replace(offset, 4, le, 4);
}

std::string PatchBe32(std::string bytes, size_t offset, uint32_t value)
{
    if (bytes.size() < offset + 4) return bytes;
    const char be[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return bytes.replace(offset, 4, be, 4);
}

std::string PatchJpegSize(std::string bytes, int width, int height)
{
    // i + 8 < size guarantees that the two length bytes, the precision byte and the four size
    // bytes after the marker exist. Only the first frame header found is changed, with height and
    // then width stored big-endian: a width of 300 becomes 0x01, 0x2C.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2)) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width);
            return bytes;
        }
    }
    // The test is marked failed but goes on, with the bytes unchanged.
    ADD_FAILURE() << "no frame header";
    return bytes;
}

}  // namespace support
