// The key-hold counter, fed through the kit's keyboard snapshot by the driver.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "key_hold.h"
#include "test_pictures.h"
#include "test_support.h"

namespace {

using kitdriver::FrameInput;
using kitdriver::Keys;

// Sets each listed scan code's byte in the frame's keyboard snapshot to the given raw value, so a
// case can feed bytes other than 0 and 1. Scan codes that are not listed keep the values of a
// default FrameInput.
FrameInput Bytes(std::initializer_list<std::pair<int, unsigned char>> bytes)
{
    FrameInput frame;
    for (const auto& [key, value] : bytes) frame.keys[size_t(key)] = value;
    return frame;
}

// Sets every byte of the snapshot to 1, so every scan code reads as held in that frame.
FrameInput AllDown()
{
    FrameInput frame;
    frame.keys.fill(1);
    return frame;
}

// A case must give a count for every frame of `script` for each key in `expected`, because the
// expected lines are built by indexing each key's counts by frame number.
struct HoldCase {
    const char* name;
    std::vector<FrameInput> script;
    std::map<int, int32_t> start;                   // counters set before the first update
    std::map<int, std::vector<int64_t>> expected;   // key -> count after each frame's update
};

// Runs the counter once a frame and reports "status key=count ..." per frame.
std::vector<std::string> RunCounter(const HoldCase& c)
{
    // Keys are taken in the map's ascending order. The expected lines are built from the same map,
    // so both strings list the keys in the same order.
    std::vector<int> watched;
    for (const auto& entry : c.expected) watched.push_back(entry.first);
    kitdriver::RunOptions options;
    options.input = c.script;
    kitdriver::RunResult result = support::RunProgram(
        [&] {
            // A failed start returns -1, so the exit code is not 0 and the check on the exit code
            // fails.
            if (!support::StartKit()) return -1;
            // The counts live across frames, so each update builds on the previous frame's values.
            // They start at 0, except for the scan codes that `start` presets.
            int32_t counts[KeyCount] = {};
            for (const auto& [key, value] : c.start) counts[key] = value;
            while (PumpWindowMessages() == 0) {
                // Clearing the report on every frame makes each presented frame's probe hold only
                // that frame's status line.
                support::ClearReport();
                int status = UpdateKeyHoldCounts(counts);
                // The status comes first, and every expected line starts with "0".
                support::Report("%d", status);
                for (int key : watched) support::Report(" %d=%d", key, counts[key]);
                PresentScreen();
            }
            ShutdownKit();
            return 0;
        },
        options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> frames;
    // Each probe is the text that was reported when its frame was presented, so there is one line
    // per presented frame.
    for (const auto& f : result.presented) frames.push_back(f.probe);
    return frames;
}

TEST(KitKeyHold, CountsFramesOfEachHoldThroughTheKeyboardSnapshot)
{
    // With Z preset to Max - 1, the first held frame raises it to Max, and the next held frames
    // keep it at Max.
    const int32_t Max = INT32_MAX;
    const std::vector<HoldCase> cases = {
        {"down at the first update reads 1", {Keys({DIK_Z})}, {}, {{DIK_Z, {1}}}},
        {"n-th frame of a hold reads n", std::vector<FrameInput>(6, Keys({DIK_RETURN})), {},
         {{DIK_RETURN, {1, 2, 3, 4, 5, 6}}}},
        {"up for one update is a new press",
         {Keys({DIK_Z}), Keys({DIK_Z}), Keys({}), Keys({DIK_Z}), Keys({DIK_Z})}, {},
         {{DIK_Z, {1, 2, 0, 1, 2}}}},
        {"several keys in one frame",
         {Keys({DIK_Z, DIK_X, DIK_RETURN, DIK_ESCAPE}), Keys({DIK_X}), Keys({DIK_X, DIK_Z})}, {},
         {{DIK_Z, {1, 0, 1}}, {DIK_X, {1, 2, 3}}, {DIK_RETURN, {1, 0, 0}},
          {DIK_ESCAPE, {1, 0, 0}}, {DIK_SPACE, {0, 0, 0}}}},
        {"a byte other than 0 or 1 counts as up",
         {Bytes({{DIK_Z, 1}}), Bytes({{DIK_Z, 2}}), Bytes({{DIK_Z, 1}}), Bytes({{DIK_Z, 0xFF}}),
          Bytes({{DIK_Z, 0x80}}), Bytes({{DIK_Z, 1}})},
         {},
         {{DIK_Z, {1, 0, 1, 0, 0, 1}}}},
        {"every scan code moves together",
         {AllDown(), AllDown(), Keys({0x00, 0xFF})}, {},
         {{0x00, {1, 2, 3}}, {0x01, {1, 2, 0}}, {0x80, {1, 2, 0}}, {0xFF, {1, 2, 3}}}},
        {"a counter at its largest value stays there while held",
         {Keys({DIK_Z, DIK_X}), Keys({DIK_Z}), Keys({DIK_Z}), Keys({}), Keys({DIK_Z})},
         {{DIK_Z, Max - 1}, {DIK_X, Max}},
         {{DIK_Z, {Max, Max, Max, 0, 1}}, {DIK_X, {Max, 0, 0, 0, 0}}}},
        {"a stale counter of a key that is up is reset",
         {Keys({})}, {{DIK_Z, 7}, {DIK_X, Max}},
         {{DIK_Z, {0}}, {DIK_X, {0}}}},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        // For example, the first case expects the single line "0 <Z's code>=1".
        for (size_t frame = 0; frame < c.script.size(); ++frame) {
            std::string line = "0";
            for (const auto& [key, counts] : c.expected)
                line += " " + std::to_string(key) + "=" + std::to_string(counts[frame]);
            expected.push_back(line);
        }
        // Each case runs as a separate program, and its start values come from the case alone.
        EXPECT_EQ(RunCounter(c), expected);
    }
}

}  // namespace
