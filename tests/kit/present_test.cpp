// Presenting: how the window shows frames on each kind of display, and what
// PresentScreen reports when a frame cannot be shown.
#include <gtest/gtest.h>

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glRenderer);
        kitimpl::PresentChoice choice = kitimpl::ChoosePresentPath(c.glRenderer, c.flags, "x11");
        EXPECT_EQ(choice.path, c.path);
        EXPECT_NE(choice.why.find(c.why), std::string::npos) << choice.why;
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
