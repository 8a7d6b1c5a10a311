/*
 * Helpers for the Mekurin tests. Each screen step taps one key. Snapshots read the TarotState
 * record that the probe set in RunMekurin stores with each presented frame. Card prediction
 * replays the game's random draws for a seed, and reference frames come from a one-frame run of
 * the kit itself.
 */
#include "mekurin_test_util.h"

#include <gtest/gtest.h>

namespace mt {

void ToExplanation(Script& s) { s.Tap(DIK_RETURN); }
void ToInvitation(Script& s) { s.Tap(DIK_Z); }
void ToReading(Script& s) { s.Tap(DIK_RETURN); }
void ToEnd(Script& s) { s.Tap(DIK_RETURN); }
void ToTitle(Script& s) { s.Tap(DIK_RETURN); }

Snapshot StateOf(const kitdriver::PresentedFrame& frame)
{
    const TarotState state = support::RecordOf<TarotState>(frame);
    return {int(state.Screen), state.CardIndex, state.CardDrawnFlag, state.FortuneCategory};
}

Snapshot StateAfter(const kitdriver::RunResult& result, int frame)
{
    const kitdriver::PresentedFrame* f = result.Frame(frame);
    if (!f) {
        ADD_FAILURE() << "frame " << frame << " was not presented";
        // An all -1 Snapshot lets the test go on after the recorded failure.
        return Snapshot{};
    }
    return StateOf(*f);
}

const std::string& RealPictures()
{
    // The copy is made on the first call only, and every later call returns the same path.
    static const support::TempDir copy = support::GameFolderCopy("Mekurin");
    return copy.path();
}

const std::string& EmptyDir()
{
    static const support::TempDir empty("mekurin");
    return empty.path();
}

kitdriver::RunResult RunMekurin(const Script& script, const std::string& workDir, uint32_t seed,
                                kitdriver::EntryPoint entry)
{
    kitdriver::RunOptions options;
    options.input = script.frames;
    options.workDir = workDir;
    options.seed = seed;
    options.probe = support::RecordProbe(Tarot);
    return kitdriver::Run(entry, options);
}

int CardOfReading(uint32_t seed, int n)
{
    support::RandomUpToModel draws(seed);
    int card = -1;
    // Each reading takes one draw, so the n-th draw is the n-th reading's card. An n of 0 or less
    // returns -1.
    for (int i = 0; i < n; ++i) card = draws.UpTo(CardCount - 1);
    return card;
}

uint32_t SeedForCard(int card)
{
    // The search starts at 1 and its only exit is the first match.
    for (uint32_t seed = 1;; ++seed) {
        if (CardOfReading(seed, 1) == card) return seed;
    }
}

kitdriver::PresentedFrame ReferenceFrame(const std::vector<TextAt>& texts)
{
    support::FrameLoop loop;
    // Capturing texts by reference works because RunFrames finishes before this call returns.
    loop.frame = [&texts](int) {
        for (const TextAt& t : texts) DrawTextAt(t.x, t.y, t.text.c_str(), ComposeColor(255, 255, 255), 0);
        return std::string();
    };
    const kitdriver::RunResult result = support::RunFrames(loop, kitdriver::RunOptions{});
    // With default options the loop should present exactly one frame.
    if (result.presented.size() != 1) {
        ADD_FAILURE() << "the reference frame was not drawn";
        return kitdriver::PresentedFrame{};
    }
    return result.presented[0];
}

}  // namespace mt
