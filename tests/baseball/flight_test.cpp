// Pitch choice and the ball's flight.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "pitchora_test_util.h"

using namespace pitchtest;

namespace {

// Title, difficulty key, then Space: flight frame n is frame n + 1.
Script ComputerPitch(int difficultyKey, int flightFrames)
{
    Script s;
    // Each test pairs DIK_Z, DIK_X and DIK_C with 0, 1 and 2 as the first argument of
    // SeedForPitch, and the Idle count sets how many flight frames are played.
    s.Press({DIK_RETURN}).Press({difficultyKey}).Press({DIK_SPACE}).Idle(flightFrames);
    return s;
}

// Where the marker ball was drawn in each captured frame, by flight frame.
std::map<int, Point> BallPath(const kitdriver::RunResult& result, int launchFrame)
{
    // Frames with no pixels were not captured and are skipped. With launchFrame 2, frame 2 becomes
    // flight frame 1. Reading an absent flight frame through operator[] gives a default Point.
    std::map<int, Point> path;
    for (const auto& f : result.presented)
        if (!f.pixels.empty() && f.frame >= launchFrame) path[f.frame - launchFrame + 1] = FindBall(f);
    return path;
}

TEST(PitchoraFlight, StraightPitchAtTheMiddleSquare)
{
    // The seed is picked by difficulty, pitch type and square. The two ASSERTs below confirm that
    // the computer really chose type 0 at square 4 before any position is checked.
    const uint32_t seed = SeedForPitch(2, 0, 4);
    Script s = ComputerPitch(DIK_C, 32);
    // Pixels are kept only from frame 2, the Space frame, onward.
    auto options = Options(MarkerPictures(), s, [](int f) { return f >= 2; });
    options.seed = seed;
    auto result = RunPitchora(options);

    // The Space frame already launches the ball and counts it as flight frame 1.
    BaseballMatch launch = MatchAt(result, 2);
    ASSERT_EQ(launch.PitchType, 0);
    ASSERT_EQ(launch.TargetSquare, 4);
    EXPECT_EQ(launch.FlightFrameCount, 1);
    EXPECT_EQ(launch.BallInFlight, 1);

    auto path = BallPath(result, 2);
    // The straight pitch gains one column per frame and about 10.8 rows per frame: from row 210 to
    // row 513 over 28 steps.
    EXPECT_EQ(path[1], (Point{430, 210}));
    EXPECT_EQ(path[2], (Point{431, 221}));
    EXPECT_EQ(path[3], (Point{432, 231}));
    EXPECT_EQ(path[29], (Point{467, 513}));
    EXPECT_EQ(path[30], (Point{}));  // no ball once the strike is shown

    EXPECT_EQ(MatchAt(result, 2 + 27).PlayPhase, PlayPhase::ComputerPitches);
    // Frame 30 is flight frame 29, the limit for type 0. The phase turns to Strike there, while
    // the ball found in that frame is still path[29]. From frame 31 on, it is gone.
    BaseballMatch limit = MatchAt(result, 2 + 28);
    EXPECT_EQ(limit.PlayPhase, PlayPhase::Strike);
    EXPECT_EQ(limit.BallInFlight, 0);
    EXPECT_EQ(limit.FlightFrameCount, 29);
    // The strike screen is drawn in the limit frame itself, over the ball.
    EXPECT_EQ(result.Frame(2 + 28)->At(5, 5), StrikeColor);
}

TEST(PitchoraFlight, ComputerPitchesEndAsStrikesAtTheirLimitFrame)
{
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        const uint32_t seed = SeedForPitch(2, type, 4);
        auto options = Options(MarkerPictures(true), ComputerPitch(DIK_C, 95));
        options.seed = seed;
        auto result = RunPitchora(options);
        ASSERT_EQ(MatchAt(result, 2).PitchType, type);
        // Stays -1 when no captured frame reaches Strike, so the expectation below then fails.
        // Subtracting one from a frame gives its flight frame.
        int strikeFlightFrame = -1;
        for (const auto& f : result.presented) {
            if (f.frame < 2) continue;
            BaseballMatch m = MatchAt(result, f.frame);
            if (m.PlayPhase == PlayPhase::Strike) {
                strikeFlightFrame = f.frame - 1;
                break;
            }
        }
        EXPECT_EQ(strikeFlightFrame, LimitFrame[type]);
    }
}

TEST(PitchoraFlight, BreakingPitchesSwitchStepAtTheirBreakRow)
{
    // Type 1 at square 0: first step for 18 frames, the second from flight
    // frame 19, which begins at row 303.
    {
        auto options = Options(MarkerPictures(true), ComputerPitch(DIK_X, 24),
                               [](int f) { return f >= 2; });
        // Difficulty 1 (DIK_X) is one of the difficulties whose allowed set in the last test
        // includes type 1.
        options.seed = SeedForPitch(1, 1, 0);
        auto result = RunPitchora(options);
        ASSERT_EQ(MatchAt(result, 2).PitchType, 1);
        auto path = BallPath(result, 2);
        EXPECT_EQ(path[18], (Point{345, 298}));
        EXPECT_EQ(path[19], (Point{340, 303}));
        EXPECT_EQ(path[20], (Point{342, 308}));
        // The leftward step still moves the ball in frame 19 (345 to 340). The rightward step
        // shows first in frame 20 (340 to 342).
        for (int n = 2; n <= 19; ++n) EXPECT_LT(path[n].x, path[n - 1].x) << n;
        for (int n = 20; n <= 24; ++n) EXPECT_GT(path[n].x, path[n - 1].x) << n;
    }
    // Type 7 at square 6 breaks in flight frame 61, at row 450.
    {
        // Only frames from 60 on are captured, which covers path[60] to path[62].
        auto options = Options(MarkerPictures(true), ComputerPitch(DIK_Z, 64),
                               [](int f) { return f >= 60; });
        options.seed = SeedForPitch(0, 7, 6);
        auto result = RunPitchora(options);
        ASSERT_EQ(MatchAt(result, 2).PitchType, 7);
        auto path = BallPath(result, 2);
        // Here the ball drops four rows per frame, while x moves left by one and then right by two
        // across the break.
        EXPECT_EQ(path[60], (Point{331, 446}));
        EXPECT_EQ(path[61], (Point{330, 450}));
        EXPECT_EQ(path[62], (Point{332, 454}));
    }
}

// One flight step at a set position, in a running kit: the step taken and
// where the ball was drawn.
struct StepCase {
    // positionY is the absolute height in sixtieths of a pixel. The drawn row is that value
    // divided by 60, either with or without adding 16 first.
    int type, square, positionY;
    int dx, dy;      // the step expected
    int drawnRow;
};

TEST(PitchoraFlight, TheRowThatDecidesTheBreakAndTheDrawing)
{
    // Worked example: 60 * 400 - 16 is 23984. Unrounded, 23984 / 60 is 399; rounded, (23984 + 16)
    // / 60 is 400; and 23983 rounds to 399. Likewise, 12650 / 60 is 210, but 12666 / 60 is 211.
    const StepCase cases[] = {
        // Type 7, squares 6 to 8: the row without rounding decides.
        {7, 6, 60 * 450 - 16, -100, 240, 449},
        {7, 7, 60 * 450 - 1, -40, 240, 449},
        {7, 6, 60 * 450, 150, 240, 450},
        {7, 8, 60 * 400 - 16, -20, 240, 399},
        // Type 7, squares 0 to 5, test the rounded row but draw unrounded.
        {7, 3, 60 * 400 - 16, 110, 200, 399},
        {7, 3, 60 * 400 - 17, -100, 200, 399},
        // Every other type tests and draws the rounded row.
        {1, 6, 60 * 400 - 16, 150, 460, 400},
        {1, 6, 60 * 400 - 17, -200, 460, 399},
        // An offset of 50: type 7 draws at row 210, any other at 211.
        {7, 0, 12600 + 50, -90, 160, 210},
        {0, 0, 12600 + 50, -50, 520, 211},
    };
    const std::string folder = MarkerPictures(true);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " square " << c.square << " y "
                                        << c.positionY);
        // RunInKit runs the lambda in a live kit for one frame and hands back its text and the
        // captured frame.
        auto run = RunInKit(folder, 1, [c] {
            BaseballMatch m;
            LoadImageSheet(BallSheetPath, 16, 4, 4, 32, 32, m.BallSheetHandles, 0);
            m.PitchType = c.type;
            m.TargetSquare = c.square;
            // BallOffsetY is kept relative to ReleasePointY, so the absolute case value is
            // converted.
            m.BallOffsetY = c.positionY - ReleasePointY;
            m.BallInFlight = 1;
            // Drawing happens before the step, so drawnRow reflects the set position rather than
            // the stepped one.
            DrawPlayScreen(m);
            StepBallFlight(m);
            // dx is BallOffsetX as the step left it, starting from the default-constructed match.
            // dy is the change from the set offset.
            return std::to_string(m.BallOffsetX) + " " +
                   std::to_string(m.BallOffsetY - (c.positionY - ReleasePointY));
        });
        EXPECT_EQ(run.text, std::to_string(c.dx) + " " + std::to_string(c.dy));
        // Column 430 matches flight frame 1 of the straight pitch, because the step's x change is
        // never drawn here.
        EXPECT_EQ(FindBall(run.frame), (Point{430, c.drawnRow}));
    }
}

// The flight of every type and square, step by step, with the ball's
// frame-start pixel of each flight frame before the limit frame.
std::vector<std::pair<int, int>> FlightBeforeLimit(int type, int square, int* limitFrame)
{
    // No kit and no drawing are involved: StepBallFlight is driven directly on a default match,
    // with Difficulty left unset.
    BaseballMatch m;
    m.PitchType = type;
    m.TargetSquare = square;
    m.BallInFlight = 1;
    std::vector<std::pair<int, int>> pixels;
    for (int n = 1; n <= 200; ++n) {
        // The absolute position is rebuilt from the offsets before each step, as it would stand at
        // the start of a frame.
        m.BallPositionX = m.BallOffsetX + ReleasePointX;
        m.BallPositionY = m.BallOffsetY + ReleasePointY;
        // This uses the same rounding as the drawing of most types, so 23984 sixtieths maps to
        // pixel 400.
        const std::pair<int, int> pixel{(m.BallPositionX + 16) / 60, (m.BallPositionY + 16) / 60};
        StepBallFlight(m);
        // The limit frame's pixel is not stored, so pixels holds limit - 1 entries, and index i is
        // flight frame i + 1.
        if (m.PlayPhase == PlayPhase::Strike) {
            *limitFrame = n;
            return pixels;
        }
        pixels.push_back(pixel);
    }
    *limitFrame = -1;
    return pixels;
}

bool Inside(const int box[4], std::pair<int, int> p)
{
    // The bounds are strict, so a pixel on a box edge counts as outside.
    return box[0] < p.first && p.first < box[1] && box[2] < p.second && p.second < box[3];
}

TEST(PitchoraFlight, WhereTheComputerCanSwing)
{
    // The computer's boxes, {left, right, top, bottom}.
    const int computerBox[9][4] = {
        {390, 442, 420, 490}, {454, 508, 420, 490}, {520, 572, 420, 490},
        {390, 442, 480, 553}, {454, 508, 480, 553}, {520, 572, 480, 553},
        {390, 442, 540, 617}, {454, 508, 540, 617}, {520, 572, 540, 617},
    };
    // These are the type and square pairs whose flight never enters that square's box before the
    // limit frame.
    const std::set<std::pair<int, int>> never = {{1, 2}, {1, 7}, {1, 8}, {3, 3}, {3, 5},
                                                 {3, 7}, {3, 8}, {7, 5}, {7, 8}};
    for (int type = 0; type < 8; ++type) {
        for (int square = 0; square < 9; ++square) {
            SCOPED_TRACE(testing::Message() << "type " << type << " square " << square);
            int limit = 0;
            auto pixels = FlightBeforeLimit(type, square, &limit);
            EXPECT_EQ(limit, LimitFrame[type]);
            std::vector<int> swingFrames;
            for (size_t i = 0; i < pixels.size(); ++i)
                if (Inside(computerBox[square], pixels[i])) swingFrames.push_back(int(i) + 1);
            if (never.count({type, square})) {
                EXPECT_TRUE(swingFrames.empty());
            } else {
                EXPECT_GE(swingFrames.size(), 1u);
                EXPECT_LE(swingFrames.size(), 10u);
            }
            if (type == 0 && square == 4) {
                // The straight pitch to the middle square is inside only in flight frames 26 to
                // 28, just before its limit of 29.
                EXPECT_EQ(swingFrames, (std::vector<int>{26, 27, 28}));
            }
            if (type == 4 && square <= 2) {
                // Type 4 gives the same ten frames for all three top squares.
                EXPECT_EQ(swingFrames, (std::vector<int>{42, 43, 44, 45, 46, 47, 48, 49, 50, 51}));
            }
        }
    }
}

TEST(PitchoraFlight, LowOuterPitchesPassLeftOfTheNarrowSquare)
{
    // Types 1 and 3 at square 7 never enter square 7's box; boxes of the
    // left column (keys 1, 4, 7) are crossed.
    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        int limit = 0;
        auto pixels = FlightBeforeLimit(type, 7, &limit);
        bool inSeven = false, inLeft = false;
        for (auto p : pixels) {
            // This check uses SwingBox and InsideHitBox rather than the boxes of the previous
            // test. Both checks run over every pixel before the limit.
            inSeven |= InsideHitBox(SwingBox[7], p.first, p.second);
            for (int k : {0, 3, 6}) inLeft |= InsideHitBox(SwingBox[k], p.first, p.second);
        }
        EXPECT_FALSE(inSeven);
        EXPECT_TRUE(inLeft);
    }
}

TEST(PitchoraFlight, ComputerThrowsOnlyWhatTheDifficultyAllows)
{
    // Exactly these types may appear. The size check below rules out missing types, and the
    // membership check rules out extra ones.
    const std::set<int> allowed[3] = {{5, 6, 7}, {0, 1, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}};
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        const int pitches = 18000;
        std::map<int, int> types, squares;
        BaseballMatch m;
        m.Difficulty = difficulty;
        for (int i = 0; i < pitches; ++i) {
            // These fields are cleared before each call, so the asserts show that
            // ChooseComputerPitch itself starts the flight and zeroes the count.
            m.BallInFlight = 0;
            m.FlightFrameCount = 7;
            ChooseComputerPitch(m);
            ++types[m.PitchType];
            ++squares[m.TargetSquare];
            ASSERT_EQ(m.BallInFlight, 1);
            ASSERT_EQ(m.FlightFrameCount, 0);
        }
        ASSERT_EQ(types.size(), allowed[difficulty].size());
        for (auto [type, count] : types) {
            EXPECT_TRUE(allowed[difficulty].count(type)) << type;
            const double expected = double(pitches) / allowed[difficulty].size();
            // Worked example: difficulty 0 expects 18000 / 3 = 6000 of each type, within 480.
            // Difficulty 2 expects 2250 of each, within 180.
            EXPECT_NEAR(count, expected, expected * 0.08) << type;
        }
        ASSERT_EQ(squares.size(), 9u);
        // At every difficulty, each of the nine squares should get about 2000 pitches, within 200.
        for (auto [square, count] : squares) EXPECT_NEAR(count, pitches / 9.0, pitches / 9.0 * 0.1);
    }
}

}  // namespace
