// A small program on the kit for the real-window test: white frame, a text
// line, a square that lights while Enter is held, a mark at the last click,
// Escape quits. On exit it prints the frame rate it ran at.
#include <chrono>
#include <cstdio>

#include "key_hold.h"
#include "kit.h"

namespace {
int32_t g_keys[KeyCount];
}

int WinMain(void*, void*, char*, int)
{
    ChangeWindowMode(1);
    if (InitializeKit() != 0) return -1;
    if (SelectDrawTarget(BackScreenTarget) != 0) return -1;
    SetWindowTitle("KitDemo");
    ColorValue white = ComposeColor(255, 255, 255);
    ColorValue green = ComposeColor(0, 200, 0);
    int markX = -100, markY = -100;
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    while (PumpWindowMessages() == 0) {
        ++frames;
        if (ClearDrawTarget() != 0 || UpdateKeyHoldCounts(g_keys) != 0) break;
        if (g_keys[DIK_ESCAPE]) break;
        int x = 0, y = 0;
        ReadMousePosition(&x, &y);
        if (ReadMouseButtons() & 1) {
            markX = x;
            markY = y;
        }
        DrawRectangle(0, 0, 640, 480, white, 0);
        DrawFormattedText(20, 20, white, "Kit demo %d", 42);
        if (g_keys[DIK_RETURN]) DrawRectangle(300, 200, 340, 240, green, 1);
        DrawRectangle(markX - 5, markY - 5, markX + 5, markY + 5, white, 1);
        PresentScreen();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %d seconds %.3f fps %.1f\n", frames, seconds, frames / seconds);
    ShutdownKit();
    return 0;
}
