#include "mekurin_test_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace mt {

using kitdriver::FrameInput;

void Idle(Script& s, int frames)
{
    kitdriver::Append(s.input, FrameInput{}, frames);
}

void Hold(Script& s, std::initializer_list<int> keys, int frames)
{
    kitdriver::Append(s.input, kitdriver::Keys(keys), frames);
}

void Press(Script& s, int key)
{
    Hold(s, {key});
    Idle(s);
}

// Each step presses the key in one frame (the old screen's last frame) and
// leaves the next frame, the new screen's first, without keys.
void ToExplanation(Script& s) { Press(s, DIK_RETURN); }
void ToInvitation(Script& s) { Press(s, DIK_Z); }
void ToReading(Script& s) { Press(s, DIK_RETURN); }
void ToEnd(Script& s) { Press(s, DIK_RETURN); }
void ToTitle(Script& s) { Press(s, DIK_RETURN); }

std::string Probe(int)
{
    char text[64];
    snprintf(text, sizeof text, "%d %d %d %d", int(Tarot.Screen), Tarot.CardIndex,
             Tarot.CardDrawnFlag, Tarot.FortuneCategory);
    return text;
}

Snapshot Parse(const std::string& probe)
{
    Snapshot s;
    sscanf(probe.c_str(), "%d %d %d %d", &s.screen, &s.cardIndex, &s.cardDrawn, &s.category);
    return s;
}

const kitdriver::PresentedFrame& FrameOf(const kitdriver::RunResult& result, int frame)
{
    static const kitdriver::PresentedFrame none;
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        return none;
    }
    return *f;
}

Snapshot StateAfter(const kitdriver::RunResult& result, int frame)
{
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        return Snapshot{};
    }
    return Parse(f->probe);
}

kitdriver::RunResult RunMekurin(const Script& script, const std::string& workDir, uint32_t seed,
                                kitdriver::EntryPoint entry)
{
    kitdriver::RunOptions options;
    options.input = script.input;
    options.workDir = workDir;
    options.seed = seed;
    options.probe = Probe;
    return kitdriver::Run(entry, options);
}

// The kit's draw: the upper 32 bits of a 32-bit MT19937 output times max + 1.
int CardOfReading(uint32_t seed, int n)
{
    std::mt19937 twister(seed);
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = twister();
    return int((uint64_t(value) * 44) >> 32);
}

uint32_t SeedForCard(int card)
{
    for (uint32_t seed = 1;; ++seed) {
        if (CardOfReading(seed, 1) == card) return seed;
    }
}

static std::vector<TextAt> g_reference;

static int ReferenceMain(void*, void*, char*, int)
{
    ChangeWindowMode(1);
    if (InitializeKit() != 0) return -1;
    if (SelectDrawTarget(BackScreenTarget) != 0) return -1;
    const ColorValue white = ComposeColor(255, 255, 255);
    while (PumpWindowMessages() == 0) {
        ClearDrawTarget();
        for (const TextAt& t : g_reference) DrawTextAt(t.x, t.y, t.text.c_str(), white, 0);
        PresentScreen();
    }
    ShutdownKit();
    return 0;
}

kitdriver::PresentedFrame ReferenceFrame(const std::vector<TextAt>& texts)
{
    g_reference = texts;   // the child process sees it as it is at the fork
    kitdriver::RunOptions options;
    options.workDir = EmptyDir();
    kitdriver::Append(options.input, FrameInput{});
    kitdriver::RunResult result = kitdriver::Run(ReferenceMain, options);
    if (result.presented.size() != 1) {
        ADD_FAILURE() << "the reference frame was not drawn";
        return kitdriver::PresentedFrame{};
    }
    return result.presented[0];
}

int Differences(const kitdriver::PresentedFrame& a, const kitdriver::PresentedFrame& b, int x0,
                int y0, int x1, int y1)
{
    if (a.pixels.empty() || b.pixels.empty()) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}

int Lit(const kitdriver::PresentedFrame& f, int x0, int y0, int x1, int y1)
{
    if (f.pixels.empty()) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f.At(x, y) != 0;
    return n;
}

int RightmostLit(const kitdriver::PresentedFrame& f, int x0, int y0, int y1)
{
    if (f.pixels.empty()) return -1;
    for (int x = f.width - 1; x >= x0; --x)
        for (int y = y0; y < y1; ++y)
            if (f.At(x, y) != 0) return x;
    return -1;
}

std::string RealPictures()
{
    return GAMES_DIR "/Mekurin";
}

std::string EmptyDir()
{
    std::string pattern = ::testing::TempDir() + "mekurin_XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temp folder";
    return pattern;
}

}  // namespace mt
