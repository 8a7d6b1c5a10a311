// Starts like a game: kit up, every picture of the working directory loaded
// (the file "list.txt" names them, one a line), then one frame drawn and
// presented. Runs headless; at its first present it writes the monotonic
// clock in nanoseconds to standard output and ends.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_internal.h"

namespace {

uint64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

struct FirstFrameHost : kitimpl::Host {
    bool presented = false;
    int Pump() override { return presented ? -1 : 0; }
    void Keyboard(unsigned char keys[256]) override { std::memset(keys, 0, 256); }
    void Mouse(int* x, int* y, int* buttons) override { *x = *y = *buttons = 0; }
    bool Present(const uint32_t*, int, int) override
    {
        if (!presented) std::printf("%llu\n", static_cast<unsigned long long>(NowNs()));
        std::fflush(stdout);
        presented = true;
        return true;
    }
    bool FixedSeed(uint32_t*) override { return false; }
    bool LockDir(std::string*, std::string*) override { return false; }
};

FirstFrameHost g_firstFrame;

}  // namespace

int WinMain(void*, void*, char*, int)
{
    kitimpl::g_host = &g_firstFrame;
    ChangeWindowMode(1);
    if (InitializeKit() != 0) return -1;
    SelectDrawTarget(BackScreenTarget);
    std::vector<ImageHandle> images;
    if (FILE* list = std::fopen("list.txt", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, list)) {
            line[std::strcspn(line, "\r\n")] = 0;
            if (line[0]) images.push_back(LoadImageFile(line, 0));
        }
        std::fclose(list);
    }
    ColorValue white = ComposeColor(255, 255, 255);
    while (PumpWindowMessages() == 0) {
        ClearDrawTarget();
        if (!images.empty()) DrawImageAt(0, 0, images[0], 1);
        DrawFormattedText(16, 16, white, "%d pictures", int(images.size()));
        PresentScreen();
    }
    ShutdownKit();
    int failed = 0;
    for (ImageHandle h : images) failed += h < 0;
    return failed == 0 ? 0 : 2;
}
