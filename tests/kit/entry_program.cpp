// A program started through the kit's real process entry point. It starts the
// kit and ends at once, or, when a file "hold" is in its working directory,
// keeps running (and holding the kit) until a file "release" appears. With a
// file "frame" it shows one frame, as a game's loop starts, before it ends.
#include <unistd.h>

#include <cstdio>

#include "kit.h"

namespace {

bool Exists(const char* name)
{
    return access(name, F_OK) == 0;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and the GL driver keep memory to the end of the process; the
// exit status is what is tested here, not their leaks.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

int WinMain(void*, void*, char*, int)
{
    ChangeWindowMode(1);
    if (InitializeKit() != 0) return -1;
    if (Exists("hold")) {
        if (FILE* ready = std::fopen("ready", "w")) std::fclose(ready);
        for (int i = 0; i < 3000 && !Exists("release"); ++i) usleep(10000);
    }
    if (Exists("frame")) {
        PumpWindowMessages();
        PresentScreen();
    }
    ShutdownKit();
    return 0;
}
