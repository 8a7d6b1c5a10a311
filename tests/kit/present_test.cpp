// Presenting: how the window shows frames on each kind of display, and what
// PresentScreen reports when a frame cannot be shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitimpl::PresentPath;

TEST(KitPresentChoice, SoftwareGlGoesToTheWindowSurfaceAndAGpuKeepsTheRenderer)
{
    const uint32_t Gl = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    struct Case {
        const char* glRenderer;
        uint32_t flags;
        PresentPath path;
        const char* why;   // part of the reason logged
        const char* driver = "x11";
    };
    const Case cases[] = {
        // Mesa drawing with the CPU, as under Xvfb or in a VM without 3D.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Gl, PresentPath::WindowSurface,
         "OpenGL renderer is llvmpipe (LLVM 15.0.6, 256 bits), a software rasterizer"},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", Gl, PresentPath::WindowSurface, "a software rasterizer"},
        {"softpipe", Gl, PresentPath::WindowSurface, "a software rasterizer"},
        {"Mesa X11 swrast", Gl, PresentPath::WindowSurface, "a software rasterizer"},
        {"Software Rasterizer", Gl, PresentPath::WindowSurface, "a software rasterizer"},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", Gl,
         PresentPath::WindowSurface, "a software rasterizer"},
        // GPUs, also where the driver's name mentions LLVM.
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Gl, PresentPath::Renderer,
         "OpenGL renderer is Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", Gl, PresentPath::Renderer, "NVIDIA GeForce RTX 3060"},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", Gl, PresentPath::Renderer,
         "AMD Radeon RX 6600"},
        // An accelerated renderer whose GL name could not be read: trusted.
        {"", Gl, PresentPath::Renderer, "accelerated renderer"},
        // No accelerated renderer at all: no GL, or only SDL's software one.
        {"", 0, PresentPath::WindowSurface, "no accelerated renderer"},
        {"", SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE, PresentPath::WindowSurface,
         "no accelerated renderer"},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", SDL_RENDERER_SOFTWARE, PresentPath::WindowSurface,
         "no accelerated renderer"},
        // SDL's own drivers without a display keep a surface in memory.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Gl, PresentPath::WindowSurface, "a software rasterizer", "offscreen"},
        {"", 0, PresentPath::WindowSurface, "no accelerated renderer", "dummy"},
        // Wayland has no window surface but a renderer's: the renderer, even
        // where a software rasterizer draws behind it (a machine without a
        // GPU), then paced by the kit's clock.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Gl, PresentPath::SoftwareRenderer,
         "the wayland driver has no window surface of its own; OpenGL renderer is llvmpipe (LLVM 15.0.6, 256 bits), "
         "a software rasterizer",
         "wayland"},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Gl, PresentPath::Renderer,
         "OpenGL renderer is Mesa Intel(R) UHD Graphics 620", "wayland"},
        // Only a renderer that draws with the CPU there (SDL's software
        // one, or none reported accelerated): paced by the kit's clock too.
        {"", 0, PresentPath::SoftwareRenderer,
         "the kmsdrm driver has no window surface of its own, and no accelerated", "kmsdrm"},
        {"", SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
         PresentPath::SoftwareRenderer, "no accelerated renderer was found", "wayland"},
        {"", Gl, PresentPath::Renderer, "the wayland driver has no window surface of its own", "wayland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.glRenderer) + " on " + c.driver);
        kitimpl::PresentChoice choice = kitimpl::ChoosePresentPath(c.glRenderer, c.flags, c.driver);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_NE(choice.why.find(c.why), std::string::npos) << choice.why;
    }
}

// The kit's clock paces every way of presenting but a renderer that is
// accelerated and waits for the vertical blank.
TEST(KitPresentChoice, OnlyAnAcceleratedRendererWaitingForTheVerticalBlankPacesItself)
{
    const uint32_t Vsync = SDL_RENDERER_PRESENTVSYNC, Accelerated = SDL_RENDERER_ACCELERATED;
    struct Case {
        PresentPath path;
        uint32_t flags;
        bool pacedByKit;
    };
    const Case cases[] = {
        {PresentPath::Renderer, Accelerated | Vsync | SDL_RENDERER_TARGETTEXTURE, false},
        {PresentPath::Renderer, Accelerated, true},                            // vsync not given
        {PresentPath::Renderer, SDL_RENDERER_SOFTWARE | Vsync, true},          // SDL's software renderer
        {PresentPath::Renderer, Accelerated | SDL_RENDERER_SOFTWARE | Vsync, true},
        {PresentPath::Renderer, 0, true},                                      // flags unknown
        {PresentPath::SoftwareRenderer, Accelerated | Vsync, true},
        {PresentPath::WindowSurface, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kitimpl::PacedByKit(c.path, c.flags), c.pacedByKit)
            << "path " << int(c.path) << ", flags 0x" << std::hex << c.flags;
    }
}

// Under Wayland SDL keeps the last place inside the window once the pointer
// has left: the game is told a place just beyond the edge nearest to it.
TEST(KitPresentScaling, APointerThatHasLeftIsBeyondTheEdgeItLeftBy)
{
    struct Case {
        SDL_Point last;
        SDL_Point beyond;
    };
    const Case cases[] = {
        {{3, 200}, {-1, 200}},      // by the left edge
        {{636, 100}, {640, 100}},   // by the right
        {{300, 2}, {300, -1}},      // by the top
        {{320, 479}, {320, 480}},   // by the bottom
        {{0, 0}, {-1, 0}},          // a corner: by one of its edges
    };
    for (const Case& c : cases) {
        SDL_Point beyond = kitimpl::BeyondEdge(c.last, 640, 480);
        EXPECT_EQ(beyond.x, c.beyond.x) << "from " << c.last.x << ", " << c.last.y;
        EXPECT_EQ(beyond.y, c.beyond.y) << "from " << c.last.x << ", " << c.last.y;
        // Outside the window, and so outside the game's screen however it is scaled.
        SDL_Point game = kitimpl::WindowToGame(beyond, kitimpl::FrameInWindow(640, 480, 960, 704), 960, 704);
        EXPECT_TRUE(game.x < 0 || game.y < 0 || game.x >= 960 || game.y >= 704) << game.x << ", " << game.y;
    }
}

// A window of another size than the game's screen: the frame as large as
// fits with its proportions kept, centred; the mouse mapped back the same
// way, so what is drawn under the cursor is what the game is told.
TEST(KitPresentScaling, TheFrameKeepsItsProportionsAndTheMouseFollowsIt)
{
    struct Case {
        int windowWidth, windowHeight, gameWidth, gameHeight;
        SDL_Rect frame;
        // Window points and the game points they map to.
        std::vector<std::pair<SDL_Point, SDL_Point>> points;
    };
    const Case cases[] = {
        // The game's own size: nothing moves, and a cursor outside the window
        // stays outside the screen.
        {640, 480, 640, 480, {0, 0, 640, 480},
         {{{0, 0}, {0, 0}}, {{639, 479}, {639, 479}}, {{-5, 500}, {-5, 500}}}},
        // Twice the size.
        {1280, 960, 640, 480, {0, 0, 1280, 960},
         {{{640, 540}, {320, 270}}, {{1, 1}, {0, 0}}, {{1279, 959}, {639, 479}}}},
        // Maximised by a window manager: 1268 x 959 is narrower than 4:3,
        // bars above and below.
        {1268, 959, 640, 480, {0, 4, 1268, 951},
         {{{634, 539}, {320, 270}}, {{0, 4}, {0, 0}}, {{0, 0}, {0, -3}}}},
        // Square: bars above and below.
        {800, 800, 640, 480, {0, 100, 800, 600},
         {{{400, 437}, {320, 269}}, {{400, 99}, {320, -1}}, {{799, 699}, {639, 479}}}},
        // Wide: bars left and right; a point in a bar maps off the screen.
        {1000, 500, 640, 480, {166, 0, 667, 500},
         {{{499, 281}, {319, 269}}, {{166, 0}, {0, 0}}, {{10, 250}, {-150, 240}}, {{999, 499}, {799, 479}}}},
        // Pitchora's 960 x 704 in a window of 640 x 480.
        {640, 480, 960, 704, {0, 5, 640, 469}, {{{320, 240}, {480, 352}}, {{639, 473}, {958, 702}}}},
        // A window shrunk to almost nothing still shows a pixel.
        {1, 1, 640, 480, {0, 0, 1, 1}, {{{0, 0}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        SDL_Rect frame = kitimpl::FrameInWindow(c.windowWidth, c.windowHeight, c.gameWidth, c.gameHeight);
        EXPECT_EQ(frame.x, c.frame.x);
        EXPECT_EQ(frame.y, c.frame.y);
        EXPECT_EQ(frame.w, c.frame.w);
        EXPECT_EQ(frame.h, c.frame.h);
        for (const auto& point : c.points) {
            SDL_Point game = kitimpl::WindowToGame(point.first, frame, c.gameWidth, c.gameHeight);
            EXPECT_EQ(game.x, point.second.x) << "window x " << point.first.x;
            EXPECT_EQ(game.y, point.second.y) << "window y " << point.first.y;
        }
    }
}

TEST(KitPresent, AFrameThatCannotBeShownGivesMinusOneAndTheNextOneGoesOn)
{
    kitdriver::RunOptions options;
    options.input.resize(4);
    options.failPresent = [](int frame) { return frame == 1 || frame == 2; };
    // The exit code has bit n set when the present of frame n failed.
    kitdriver::RunResult result = support::RunProgram(
        [] {
            if (!support::StartKit()) return -1;
            int failed = 0;
            for (int frame = 0; PumpWindowMessages() == 0; ++frame) {
                ClearDrawTarget();
                DrawRectangle(0, 0, 10, 10, ComposeColor(255, 255, 255), 1);
                int r = PresentScreen();
                if (r == -1) failed |= 1 << frame;
                else if (r != 0) return 100;
            }
            ShutdownKit();
            return failed;
        },
        options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0b0110) << result.log;
    ASSERT_EQ(result.presented.size(), 2u);
    EXPECT_EQ(result.presented[0].frame, 0);
    EXPECT_EQ(result.presented[1].frame, 3);
    EXPECT_EQ(result.presented[1].At(5, 5), 0xFFFFFFu);
}

}  // namespace
