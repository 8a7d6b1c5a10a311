// Preloaded (LD_PRELOAD) into a program by the start-up tests: the window's
// surface cannot be had, and SDL's error is left empty, as SDL's Wayland
// driver does where there is no GL to back the surface.
#include <SDL.h>

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window*)
{
    SDL_ClearError();
    return nullptr;
}
