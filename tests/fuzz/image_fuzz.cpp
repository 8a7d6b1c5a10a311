// Fuzz target for the picture loader: each input is written to a file and
// read by the code behind LoadImageFile and LoadImageSheet.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "image_file.h"

namespace {

// One file per process, rewritten for each input and removed at exit.
std::string g_path;

void RemoveFile()
{
    unlink(g_path.c_str());
}

bool WriteInput(const uint8_t* data, size_t size)
{
    if (g_path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/kit-image-fuzz-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) return false;
        close(fd);
        g_path = pattern;
        std::atexit(RemoveFile);
    }
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteInput(data, size)) std::abort();
    kitimpl::Image image;
    if (kitimpl::DecodeFile(g_path.c_str(), &image)) {
        // A loaded picture holds exactly its pixels.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != size_t(image.width) * size_t(image.height)) {
            std::abort();
        }
    }
    return 0;
}

#ifdef KIT_LIBFUZZER
#include <zlib.h>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// libpng checks each chunk's CRC, so most mutations of a PNG would end
// there. Three mutations in four get their chunks' CRCs set right, so that
// they reach the decoder proper.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 4 == 0 || size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return size;
    for (size_t at = 8; size - at >= 12;) {
        uint8_t* chunk = data + at;
        size_t length = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 | size_t(chunk[2]) << 8 | chunk[3];
        if (length > size - at - 12) break;
        uLong crc = crc32(0, chunk + 4, uInt(length + 4));
        uint8_t* end = chunk + 8 + length;
        end[0] = uint8_t(crc >> 24);
        end[1] = uint8_t(crc >> 16);
        end[2] = uint8_t(crc >> 8);
        end[3] = uint8_t(crc);
        at += 12 + length;
    }
    return size;
}
#endif
