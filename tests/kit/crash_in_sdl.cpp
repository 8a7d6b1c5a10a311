// Preloaded (LD_PRELOAD) into a program by the start-up tests: the SDL call
// named by KIT_TEST_CRASH_IN crashes (SIGSEGV), as SDL's Wayland driver does
// where its connection dies under it; the others go through.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include <SDL.h>

namespace {

template <typename Function>
Function Real(const char* name)
{
    const char* crashIn = std::getenv("KIT_TEST_CRASH_IN");
    if (crashIn && std::strcmp(crashIn, name) == 0) raise(SIGSEGV);
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_Init(Uint32 flags)
{
    return Real<int (*)(Uint32)>("SDL_Init")(flags);
}

extern "C" int SDL_PollEvent(SDL_Event* event)
{
    return Real<int (*)(SDL_Event*)>("SDL_PollEvent")(event);
}
