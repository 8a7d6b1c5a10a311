// Screens, pictures and rectangles.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

// Larger pictures are refused, where the header tells, before they are decoded.
const int64_t MaxImageSide = 16384;
const int64_t MaxImagePixels = 8192 * 8192;

bool ValidHandle(ImageHandle image)
{
    return g_kit.running && image >= 0 && image < int(g_kit.images.size());
}

bool SizeAllowed(int64_t width, int64_t height)
{
    return width <= MaxImageSide && height <= MaxImageSide && width * height <= MaxImagePixels;
}

// Reads the picture size that a PNG, BMP or JPEG header claims, so that a
// size we would refuse anyway is turned down before the decoder allocates
// for it. False when the header says nothing we understand (the decoder
// then judges the file).
bool ClaimedSize(SDL_RWops* file, int64_t* width, int64_t* height)
{
    unsigned char head[26];
    Sint64 start = SDL_RWtell(file);
    size_t got = SDL_RWread(file, head, 1, sizeof head);
    auto be16 = [](const unsigned char* p) { return int64_t(p[0]) << 8 | p[1]; };
    auto be32 = [](const unsigned char* p) {
        return int64_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    };
    auto le32 = [](const unsigned char* p) {
        return int64_t(int32_t(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]));
    };
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool known = false;
    if (got >= 24 && std::memcmp(head, png, 8) == 0) {
        *width = be32(head + 16);
        *height = be32(head + 20);
        known = true;
    } else if (got >= 26 && head[0] == 'B' && head[1] == 'M') {
        if (le32(head + 14) == 12) {   // the old core header: 16-bit sizes
            *width = int64_t(head[18] | head[19] << 8);
            *height = int64_t(head[20] | head[21] << 8);
        } else {
            *width = std::llabs(le32(head + 18));
            *height = std::llabs(le32(head + 22));
        }
        known = true;
    } else if (got >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
        // Walk the markers to the first start-of-frame, which holds the size.
        SDL_RWseek(file, start + 2, RW_SEEK_SET);
        unsigned char marker[2], segment[7];
        for (int guard = 0; guard < 1000; ++guard) {
            if (SDL_RWread(file, marker, 1, 2) != 2 || marker[0] != 0xFF) break;
            if (marker[1] == 0xFF) {   // fill byte
                SDL_RWseek(file, -1, RW_SEEK_CUR);
                continue;
            }
            if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD9)) continue;
            if (SDL_RWread(file, segment, 1, 2) != 2) break;
            int64_t length = be16(segment);
            bool frame = marker[1] >= 0xC0 && marker[1] <= 0xCF && marker[1] != 0xC4 &&
                         marker[1] != 0xC8 && marker[1] != 0xCC;
            if (frame) {
                if (SDL_RWread(file, segment + 2, 1, 5) != 5) break;
                *height = be16(segment + 3);
                *width = be16(segment + 5);
                known = true;
                break;
            }
            if (length < 2 || SDL_RWseek(file, length - 2, RW_SEEK_CUR) < 0) break;
        }
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return known;
}

// Decodes a file into premultiplied ARGB pixels.
bool DecodeFile(const char* path, Image* out)
{
    std::string systemPath;
    if (!path || !SystemPath(path, &systemPath)) {
        Log("Image path is not valid text: %s\n", ShownPath(path).c_str());
        return false;
    }
    SDL_RWops* file = SDL_RWFromFile(systemPath.c_str(), "rb");
    if (!file) {
        Log("Cannot open image %s\n", ShownPath(path).c_str());
        return false;
    }
    int64_t claimedWidth = 0, claimedHeight = 0;
    if (ClaimedSize(file, &claimedWidth, &claimedHeight) && !SizeAllowed(claimedWidth, claimedHeight)) {
        SDL_RWclose(file);
        Log("Image too large: %s\n", ShownPath(path).c_str());
        return false;
    }
    SDL_Surface* loaded = IMG_Load_RW(file, 1);
    if (!loaded) {
        Log("Cannot read image %s: %s\n", ShownPath(path).c_str(), IMG_GetError());
        return false;
    }
    if (!SizeAllowed(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        Log("Image too large: %s\n", ShownPath(path).c_str());
        return false;
    }
    bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) ||
                    SDL_HasColorKey(loaded) == SDL_TRUE;
    // Decoders give 24- or 32-bit pixels with 8-bit channels for most files;
    // those are read directly, anything else goes through SDL's conversion.
    const SDL_PixelFormat* format = loaded->format;
    bool direct = !format->palette && SDL_HasColorKey(loaded) != SDL_TRUE &&
                  (format->BytesPerPixel == 3 || format->BytesPerPixel == 4) &&
                  format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0 &&
                  (!format->Amask || format->Aloss == 0);
    SDL_Surface* source = loaded;
    if (!direct) {
        source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!source) {
            Log("Cannot convert image %s: %s\n", ShownPath(path).c_str(), SDL_GetError());
            return false;
        }
        format = source->format;
    }
    if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);

    const int bytes = format->BytesPerPixel;
    const uint32_t alphaMask = hasAlpha ? format->Amask : 0;
    out->width = source->w;
    out->height = source->h;
    out->pixels.resize(size_t(source->w) * size_t(source->h));
    out->opaque = true;
    for (int y = 0; y < source->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(source->pixels) + size_t(y) * source->pitch;
        uint32_t* dst = &out->pixels[size_t(y) * source->w];
        for (int x = 0; x < source->w; ++x, row += bytes) {
            uint32_t p = bytes == 4 ? uint32_t(row[0]) | uint32_t(row[1]) << 8 |
                                          uint32_t(row[2]) << 16 | uint32_t(row[3]) << 24
                                    : uint32_t(row[0]) | uint32_t(row[1]) << 8 | uint32_t(row[2]) << 16;
            uint32_t r = (p & format->Rmask) >> format->Rshift, g = (p & format->Gmask) >> format->Gshift,
                     b = (p & format->Bmask) >> format->Bshift;
            uint32_t a = alphaMask ? (p & alphaMask) >> format->Ashift : ((r | g | b) ? 255u : 0u);
            if (a != 255) {
                out->opaque = false;
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            dst[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    SDL_FreeSurface(source);
    return true;
}

ImageHandle AddImage(Image&& image)
{
    image.pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height,
                                         image.pixels.data(), image.width * 4);
    if (!image.pix) return -1;
    g_kit.images.push_back(std::move(image));
    return ImageHandle(g_kit.images.size() - 1);
}

}  // namespace

bool MakeSurface(Surface* surface, int width, int height)
{
    surface->pixels.assign(size_t(width) * size_t(height), 0);
    surface->pix = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                            surface->pixels.data(), width * 4);
    return surface->pix != nullptr;
}

void FreeSurface(Surface* surface)
{
    if (surface->pix) pixman_image_unref(surface->pix);
    surface->pix = nullptr;
    surface->pixels = std::vector<uint32_t>();
}

void ReleaseImages()
{
    for (Image& image : g_kit.images) {
        if (image.pix) pixman_image_unref(image.pix);
    }
    g_kit.images = std::vector<Image>();
}

}  // namespace kitimpl

using namespace kitimpl;

ImageHandle LoadImageFile(const char* path, int /*flag*/)
{
    if (!g_kit.running) return -1;
    Image image;
    if (!DecodeFile(path, &image)) return -1;
    ImageHandle handle = AddImage(std::move(image));
    if (handle >= 0) Log("Loaded %s as %d\n", ShownPath(path).c_str(), handle);
    return handle;
}

int LoadImageSheet(const char* path, int cellCount, int cellsPerRow, int rows, int cellWidth,
                   int cellHeight, ImageHandle* handles, int /*flag*/)
{
    if (!g_kit.running || !handles) return -1;
    if (cellCount <= 0 || cellsPerRow <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        int64_t(cellCount) > int64_t(cellsPerRow) * rows) {
        Log("Bad cell layout for %s\n", ShownPath(path).c_str());
        return -1;
    }
    Image sheet;
    if (!DecodeFile(path, &sheet)) return -1;
    int64_t usedRows = (int64_t(cellCount) + cellsPerRow - 1) / cellsPerRow;
    int usedColumns = std::min(cellCount, cellsPerRow);
    if (int64_t(usedColumns) * cellWidth > sheet.width || usedRows * cellHeight > sheet.height) {
        Log("Cells of %d x %d do not fit in %s (%d x %d)\n", cellWidth, cellHeight, ShownPath(path).c_str(),
            sheet.width, sheet.height);
        return -1;
    }
    std::vector<Image> cells(static_cast<size_t>(cellCount));
    for (int i = 0; i < cellCount; ++i) {
        Image& cell = cells[size_t(i)];
        int left = (i % cellsPerRow) * cellWidth, top = (i / cellsPerRow) * cellHeight;
        cell.width = cellWidth;
        cell.height = cellHeight;
        cell.pixels.resize(size_t(cellWidth) * size_t(cellHeight));
        cell.opaque = true;
        for (int y = 0; y < cellHeight; ++y) {
            const uint32_t* src = &sheet.pixels[size_t(top + y) * sheet.width + left];
            uint32_t* dst = &cell.pixels[size_t(y) * cellWidth];
            std::memcpy(dst, src, size_t(cellWidth) * 4);
            for (int x = 0; x < cellWidth; ++x) cell.opaque &= (dst[x] >> 24) == 255;
        }
    }
    g_kit.images.reserve(g_kit.images.size() + cells.size());
    size_t first = g_kit.images.size();
    for (Image& cell : cells) {
        if (AddImage(std::move(cell)) < 0) {
            for (size_t k = first; k < g_kit.images.size(); ++k) pixman_image_unref(g_kit.images[k].pix);
            g_kit.images.resize(first);
            Log("Cannot make the cells of %s\n", ShownPath(path).c_str());
            return -1;
        }
    }
    for (int i = 0; i < cellCount; ++i) handles[i] = ImageHandle(first + size_t(i));
    Log("Loaded %s as %d cells from %d\n", ShownPath(path).c_str(), cellCount, int(first));
    return 0;
}

int DrawImageAt(int x, int y, ImageHandle handle, int transparent)
{
    if (!ValidHandle(handle)) return -1;
    const Image& image = g_kit.images[size_t(handle)];
    Surface& target = Target();
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = int(std::min<int64_t>(int64_t(x) + image.width, g_kit.width));
    int bottom = int(std::min<int64_t>(int64_t(y) + image.height, g_kit.height));
    if (left >= right || top >= bottom) return 0;
    if (transparent && !image.opaque) {
        pixman_image_composite32(PIXMAN_OP_OVER, image.pix, nullptr, target.pix, left - x,
                                 top - y, 0, 0, left, top, right - left, bottom - top);
        return 0;
    }
    size_t bytes = size_t(right - left) * 4;
    for (int row = top; row < bottom; ++row) {
        std::memcpy(&target.pixels[size_t(row) * g_kit.width + left],
                    &image.pixels[size_t(row - y) * image.width + (left - x)], bytes);
    }
    return 0;
}

int ClearDrawTarget()
{
    if (!g_kit.running) return -1;
    Surface& target = Target();
    std::memset(target.pixels.data(), 0, target.pixels.size() * 4);
    return 0;
}

ColorValue ComposeColor(int red, int green, int blue)
{
    auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
    return ColorValue((clamp(red) << 16) | (clamp(green) << 8) | clamp(blue));
}

int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue color, int filled)
{
    if (!g_kit.running) return -1;
    // Covered: from the first corner's column and row up to, not including,
    // the second corner's, on whichever side the second corner lies.
    int64_t left = x1 <= x2 ? x1 : int64_t(x2) + 1, right = x1 <= x2 ? x2 : int64_t(x1) + 1;
    int64_t top = y1 <= y2 ? y1 : int64_t(y2) + 1, bottom = y1 <= y2 ? y2 : int64_t(y1) + 1;
    if (left == right || top == bottom) return 0;
    Surface& target = Target();
    uint32_t value = uint32_t(color) & 0xFFFFFFu;
    auto fill = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        l = std::max<int64_t>(l, 0);
        t = std::max<int64_t>(t, 0);
        r = std::min<int64_t>(r, g_kit.width);
        b = std::min<int64_t>(b, g_kit.height);
        if (l >= r || t >= b) return;
        for (int64_t yy = t; yy < b; ++yy) {
            uint32_t* row = &target.pixels[size_t(yy) * g_kit.width];
            std::fill(row + l, row + r, value);
        }
    };
    if (filled) {
        fill(left, top, right, bottom);
    } else {
        fill(left, top, right, top + 1);
        fill(left, bottom - 1, right, bottom);
        fill(left, top, left + 1, bottom);
        fill(right - 1, top, right, bottom);
    }
    return 0;
}
