// Preloaded (LD_PRELOAD) into a program by wayland.sh: no renderer can be
// made, and SDL's error is left empty.
#include <SDL.h>

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window*, int, Uint32)
{
    SDL_ClearError();
    return nullptr;
}
