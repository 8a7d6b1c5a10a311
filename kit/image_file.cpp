// Reading picture files. A file is read whole and checked before a decoder
// sees it: only PNG, JPEG and BMP get through, the size its header claims
// must be one we accept, and every PNG chunk up to IEND must lie within the
// file (libpng, as SDL_image drives it, is not told of a short read and
// goes on with stale bytes, for ever at times).
#include "image_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "kit_internal.h"

namespace kitimpl {

namespace {

// Larger pictures are refused before they are decoded.
const int64_t MaxImageSide = 16384;
const int64_t MaxImagePixels = 8192 * 8192;
// Larger files are not read: the largest picture as a 32-bit BMP, with room
// for its headers.
const int64_t MaxFileBytes = MaxImagePixels * 4 + (1 << 20);
// libjpeg goes over the whole picture for each scan, so a small file of many
// scans keeps it busy for minutes. libjpeg's own progressions take at most
// 6 scans a component, 60 for the 10 components a JPEG can have.
const int MaxJpegScans = 64;

bool SizeAllowed(int64_t width, int64_t height)
{
    return width <= MaxImageSide && height <= MaxImageSide && width * height <= MaxImagePixels;
}

int64_t Be16(const uint8_t* p)
{
    return int64_t(p[0]) << 8 | p[1];
}

int64_t Be32(const uint8_t* p)
{
    return int64_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

int64_t Le32(const uint8_t* p)
{
    return int64_t(int32_t(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]));
}

// Reads a regular file whole. Pipes, devices and folders are refused
// before they are read from: a pipe would block, a device never end.
// O_NONBLOCK keeps the open itself from waiting for a pipe's writer.
bool ReadWhole(const std::string& path, const char* shown, std::vector<uint8_t>* bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Log("Cannot open image %s: %s\n", shown, std::strerror(errno));
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        Log("Cannot read image %s: not a regular file\n", shown);
        return false;
    }
    if (info.st_size > MaxFileBytes) {
        close(fd);
        Log("Cannot read image %s: file too large (%lld bytes)\n", shown,
            static_cast<long long>(info.st_size));
        return false;
    }
    bytes->resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
        ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
        if (n == 0) break;   // the file has shrunk since fstat
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            close(fd);
            Log("Cannot read image %s: %s\n", shown, std::strerror(error));
            return false;
        }
        got += size_t(n);
    }
    close(fd);
    bytes->resize(got);
    return true;
}

enum class Format { Png, Jpeg, Bmp, Other };

// Told by the signature, whatever the file is called.
Format FormatOf(const std::vector<uint8_t>& b)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Format::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return Format::Bmp;
    return Format::Other;
}

// What keeps a PNG's chunks from being read within the file, or null when
// IHDR comes first and every chunk up to IEND lies within the file.
const char* PngChunkFault(const std::vector<uint8_t>& b)
{
    size_t at = 8;
    for (bool first = true;; first = false) {
        if (at == b.size()) return "no IEND chunk";
        if (b.size() - at < 12 || size_t(Be32(&b[at])) > b.size() - at - 12) {
            return "a chunk runs past the end of the file";
        }
        size_t length = size_t(Be32(&b[at]));
        const uint8_t* type = &b[at + 4];
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13)) return "no IHDR chunk first";
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) return nullptr;
    }
}

// Walks a JPEG's markers as libjpeg does: bytes up to an 0xFF are skipped
// (the coded data of scans among them), fill bytes too, and FF 00 is no
// marker. Gives the size in the first frame header and the number of scans
// up to EOI; false when a scan or EOI comes before any frame header, which
// libjpeg fails on.
bool JpegHeader(const std::vector<uint8_t>& b, int64_t* width, int64_t* height, int* scans)
{
    const size_t n = b.size();
    size_t at = 2;
    bool frame = false;
    *scans = 0;
    for (;;) {
        while (at < n && b[at] != 0xFF) ++at;
        while (at < n && b[at] == 0xFF) ++at;
        if (at >= n) return frame;
        uint8_t code = b[at++];
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;   // no segment
        if (code == 0xD9) return frame;   // EOI
        if (code == 0xD8 || (code == 0xDA && !frame)) return false;
        if (code == 0xDA) ++*scans;
        bool frameHeader = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frameHeader && !frame) {
            if (n - at < 7) return false;
            *height = Be16(&b[at + 3]);
            *width = Be16(&b[at + 5]);
            frame = true;
        }
        if (n - at < 2) return frame;
        at += size_t(std::max<int64_t>(Be16(&b[at]), 2));   // libjpeg skips no less than the length bytes
    }
}

// The size a BMP header claims; false when the header is cut short.
bool BmpSize(const std::vector<uint8_t>& b, int64_t* width, int64_t* height)
{
    if (b.size() < 26) return false;
    if (Le32(&b[14]) == 12) {   // the old core header: 16-bit sizes
        *width = int64_t(b[18] | b[19] << 8);
        *height = int64_t(b[20] | b[21] << 8);
    } else {
        *width = std::llabs(Le32(&b[18]));
        *height = std::llabs(Le32(&b[22]));
    }
    return true;
}

SDL_Surface* Decode(const std::vector<uint8_t>& bytes, Format format)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return nullptr;
    SDL_Surface* loaded = format == Format::Png    ? IMG_LoadPNG_RW(source)
                          : format == Format::Jpeg ? IMG_LoadJPG_RW(source)
                                                   : IMG_LoadBMP_RW(source);
    SDL_RWclose(source);
    return loaded;
}

// Premultiplied ARGB pixels from a decoded surface, which it frees.
bool ToImage(SDL_Surface* loaded, const char* shown, Image* out)
{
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
            Log("Cannot convert image %s: %s\n", shown, SDL_GetError());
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

}  // namespace

bool DecodeFile(const char* path, Image* out)
{
    std::string systemPath;
    if (!path || !SystemPath(path, &systemPath)) {
        Log("Image path is not valid text: %s\n", ShownPath(path).c_str());
        return false;
    }
    const std::string shownPath = ShownPath(path);
    const char* shown = shownPath.c_str();
    std::vector<uint8_t> bytes;
    if (!ReadWhole(systemPath, shown, &bytes)) return false;

    Format format = FormatOf(bytes);
    if (format == Format::Other) {
        Log("Cannot read image %s: not a PNG, JPEG or BMP picture\n", shown);
        return false;
    }
    int64_t claimedWidth = 0, claimedHeight = 0;
    if (format == Format::Png) {
        if (const char* fault = PngChunkFault(bytes)) {
            Log("Cannot read image %s: broken PNG (%s)\n", shown, fault);
            return false;
        }
        claimedWidth = Be32(&bytes[16]);
        claimedHeight = Be32(&bytes[20]);
    } else if (format == Format::Jpeg) {
        int scans = 0;
        if (!JpegHeader(bytes, &claimedWidth, &claimedHeight, &scans)) {
            Log("Cannot read image %s: broken JPEG (no frame header)\n", shown);
            return false;
        }
        if (scans > MaxJpegScans) {
            Log("Cannot read image %s: JPEG of %d scans, more than %d\n", shown, scans, MaxJpegScans);
            return false;
        }
    } else if (format == Format::Bmp && !BmpSize(bytes, &claimedWidth, &claimedHeight)) {
        Log("Cannot read image %s: broken BMP (header cut short)\n", shown);
        return false;
    }
    if (!SizeAllowed(claimedWidth, claimedHeight)) {
        Log("Cannot read image %s: %lld x %lld pixels is too large\n", shown,
            static_cast<long long>(claimedWidth), static_cast<long long>(claimedHeight));
        return false;
    }

    SDL_Surface* loaded = Decode(bytes, format);
    if (!loaded) {
        Log("Cannot read image %s: %s\n", shown, IMG_GetError());
        return false;
    }
    if (!SizeAllowed(loaded->w, loaded->h)) {
        Log("Cannot read image %s: %d x %d pixels is too large\n", shown, loaded->w, loaded->h);
        SDL_FreeSurface(loaded);
        return false;
    }
    return ToImage(loaded, shown, out);
}

}  // namespace kitimpl
