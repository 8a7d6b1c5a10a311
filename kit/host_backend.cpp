// The test driver's host in place of the window: frames go to the host and
// input comes from it. SDL runs on its offscreen driver, with a hidden window
// that only carries the title.
#include <SDL.h>

#include "backend.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

class HostBackend : public Backend {
public:
    explicit HostBackend(Host& host) : host_(host) { SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); }
    ~HostBackend() override { DestroyKitWindow(); }

    bool Open() override { return CreateKitWindow(SDL_WINDOW_HIDDEN); }

    bool Present(const Surface& frame) override
    {
        return host_.Present(frame.pixels.data(), g_kit.width, g_kit.height);
    }

    bool Pump() override { return host_.Pump() == 0; }
    void Keyboard(unsigned char keys[256]) override { host_.Keyboard(keys); }

    void MousePosition(int* x, int* y) override
    {
        int buttons = 0;
        host_.Mouse(x, y, &buttons);
    }

    int MouseButtons() override
    {
        int x = 0, y = 0, buttons = 0;
        host_.Mouse(&x, &y, &buttons);
        return buttons;
    }

private:
    Host& host_;
};

}  // namespace

std::unique_ptr<Backend> MakeHostBackend(Host& host)
{
    return std::make_unique<HostBackend>(host);
}

}  // namespace kitimpl
