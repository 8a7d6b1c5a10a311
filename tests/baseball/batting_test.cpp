// Swings, outcomes, runners, counts and the change of sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "pitchora_test_util.h"

using namespace pitchtest;

namespace {

constexpr int S = PlayPhase::SingleHit, D = PlayPhase::TwoBase, T = PlayPhase::ThreeBase,
              H = PlayPhase::HomeRun, O = PlayPhase::Out, N = -1;

// Ranges and outcomes of a swing inside each square's box.
const std::vector<int> Outcomes[9] = {
    {D, O, S, S},
    {T, D, O, O, N, N},
    {S, O},
    {H, D, S, O},
    {H, T, T, S, S, O, O, D, D, D, D},
    {H, D, S, O, O},
    {D, O, O, S, S, S, S},
    {D, O, O, S, S},
    {S, O},
};

// ---------------------------------------------------------------- runners

struct HitCase {
    const char* name;
    int phase;
    int runners[3];
    int batterUp;
    int runs;
    int after[3];
};

TEST(PitchoraRunners, HitsMoveRunnersAndScore)
{
    const HitCase cases[] = {
        {"single, bases loaded", S, {1, 1, 1}, 1, 1, {1, 1, 1}},
        {"double, bases loaded", D, {1, 1, 1}, 1, 2, {0, 1, 1}},
        {"triple, bases loaded", T, {1, 1, 1}, 1, 3, {0, 0, 1}},
        {"home run, bases loaded", H, {1, 1, 1}, 1, 4, {0, 0, 0}},
        {"double, first and third", D, {1, 0, 1}, 1, 1, {0, 1, 1}},
        {"single, bases empty", S, {0, 0, 0}, 1, 0, {1, 0, 0}},
        {"single, runner on second", S, {0, 1, 0}, 1, 0, {1, 0, 1}},
        {"home run, bases empty", H, {0, 0, 0}, 1, 1, {0, 0, 0}},
        {"triple, runner on first", T, {1, 0, 0}, 1, 1, {0, 0, 1}},
        {"single with no batter up", S, {1, 0, 0}, 0, 0, {0, 1, 0}},
        {"home run with no batter up", H, {0, 1, 0}, 0, 1, {0, 0, 0}},
    };
    for (const HitCase& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << c.name << ", side " << side);
            BaseballMatch m;
            m.PlayPhase = c.phase;
            m.BattingSide = side;
            m.HalfInning = side;
            m.PlayerScore = 5;
            m.ComputerScore = 7;
            m.BatterUp = c.batterUp;
            m.BallInFlight = 1;
            for (int b = 0; b < 3; ++b) m.Runners[b] = c.runners[b];
            AdvanceRunners(m);
            EXPECT_EQ(m.PlayerScore, 5 + (side == 0 ? c.runs : 0));
            EXPECT_EQ(m.ComputerScore, 7 + (side == 1 ? c.runs : 0));
            for (int b = 0; b < 3; ++b) EXPECT_EQ(m.Runners[b], c.after[b]) << "base " << b;
            EXPECT_EQ(m.BatterUp, 0);
            EXPECT_EQ(m.BallInFlight, 0);
            EXPECT_EQ(m.PlayPhase, c.phase);
        }
    }
}

TEST(PitchoraRunners, ChangeOfSidesEmptiesTheBases)
{
    // The player leaves the bases loaded; the computer's first hit of the
    // next half-inning scores only what the computer earns.
    BaseballMatch m;
    m.HalfInning = 0;
    m.PlayPhase = PlayPhase::Change;
    m.Runners[0] = m.Runners[1] = m.Runners[2] = 1;
    m.PlayerScore = 2;
    m.StrikeCount = 2;
    m.OutCount = 2;
    m.BallOffsetX = 300;
    m.BallOffsetY = 900;
    m.BallInFlight = 1;
    m.BatterUp = 1;
    m.ChoosingPitchType = 0;
    m.SwingFlags[3] = 1;
    ChangeSides(m);
    EXPECT_EQ(m.HalfInning, 1);
    EXPECT_EQ(m.PlayPhase, PlayPhase::PlayerPitches);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(m.Runners[b], 0) << b;
    for (int f : m.SwingFlags) EXPECT_EQ(f, 0);
    EXPECT_EQ(m.StrikeCount, 0);
    EXPECT_EQ(m.OutCount, 0);
    EXPECT_EQ(m.BallOffsetX, 0);
    EXPECT_EQ(m.BallOffsetY, 0);
    EXPECT_EQ(m.BallInFlight, 0);
    EXPECT_EQ(m.PlayerScore, 2);
    EXPECT_EQ(m.ChoosingPitchType, 0);
    EXPECT_EQ(m.BatterUp, 1);
    EXPECT_EQ(m.BaseballScreen, BaseballScreen::Title);  // untouched before the sixth

    m.BattingSide = 1;
    for (int hit : {S, S, D}) {
        m.PlayPhase = hit;
        m.BatterUp = 1;
        AdvanceRunners(m);
    }
    EXPECT_EQ(m.ComputerScore, 1);  // the double brings home only its own first runner
    EXPECT_EQ(m.PlayerScore, 2);
}

TEST(PitchoraRunners, SixthChangeOfSidesEndsTheMatch)
{
    for (int half = 0; half < 6; ++half) {
        BaseballMatch m;
        m.BaseballScreen = BaseballScreen::Play;
        m.HalfInning = half;
        ChangeSides(m);
        EXPECT_EQ(m.HalfInning, half + 1);
        EXPECT_EQ(m.PlayPhase, (half + 1) % 2 == 0 ? PlayPhase::ComputerPitches
                                                    : PlayPhase::PlayerPitches);
        EXPECT_EQ(m.BaseballScreen, half == 5 ? BaseballScreen::End : BaseballScreen::Play);
    }
}

TEST(PitchoraRunners, NextPitchKeepsWhatItShould)
{
    for (int side = 0; side < 2; ++side) {
        for (bool keep : {false, true}) {
            BaseballMatch m;
            m.BattingSide = side;
            m.PlayPhase = PlayPhase::Strike;
            m.StrikeCount = 2;
            m.OutCount = 1;
            m.Runners[1] = 1;
            m.PlayerScore = 3;
            m.TargetSquare = 5;
            m.PitchType = 6;
            m.ChoosingPitchType = 0;
            m.FlightFrameCount = 40;
            m.BallOffsetX = -100;
            m.BallOffsetY = 5000;
            m.BallInFlight = 1;
            m.SwingFlags[8] = 1;
            PrepareNextPitch(m, keep);
            EXPECT_EQ(m.PlayPhase, side == 0 ? PlayPhase::ComputerPitches : PlayPhase::PlayerPitches);
            EXPECT_EQ(m.StrikeCount, keep ? 2 : 0);
            EXPECT_EQ(m.BallOffsetX, 0);
            EXPECT_EQ(m.BallOffsetY, 0);
            EXPECT_EQ(m.BallInFlight, 0);
            EXPECT_EQ(m.SwingFlags[8], 0);
            EXPECT_EQ(m.OutCount, 1);
            EXPECT_EQ(m.Runners[1], 1);
            EXPECT_EQ(m.PlayerScore, 3);
            EXPECT_EQ(m.TargetSquare, 5);
            EXPECT_EQ(m.PitchType, 6);
            EXPECT_EQ(m.ChoosingPitchType, 0);
            EXPECT_EQ(m.FlightFrameCount, 40);
        }
    }
}

// ------------------------------------------------------------------ boxes

TEST(PitchoraSwing, BoxesExcludeTheirEdges)
{
    struct EdgeCase {
        int square, x, y;
        bool inside;
    };
    const EdgeCase cases[] = {
        {0, 370, 450, false}, {0, 371, 450, true},  {0, 459, 450, true},  {0, 460, 450, false},
        {0, 400, 400, false}, {0, 400, 401, true},  {0, 400, 519, true},  {0, 400, 520, false},
        {4, 441, 461, true},  {4, 440, 500, false}, {4, 529, 579, true},  {4, 500, 580, false},
        {7, 454, 600, false}, {7, 455, 600, true},  {7, 507, 600, true},  {7, 508, 600, false},
        {8, 589, 639, true},  {8, 590, 600, false}, {2, 501, 401, true},  {6, 371, 640, false},
    };
    for (const EdgeCase& c : cases)
        EXPECT_EQ(InsideHitBox(SwingBox[c.square], c.x, c.y), c.inside)
            << "square " << c.square << " (" << c.x << ", " << c.y << ")";

    // The computer only swings inside the box that judges the swing.
    for (int k = 0; k < 9; ++k) {
        const HitBox& c = ComputerSwingBox[k];
        for (int x : {c.left + 1, c.right - 1})
            for (int y : {c.top + 1, c.bottom - 1})
                EXPECT_TRUE(InsideHitBox(SwingBox[k], x, y)) << k;
    }
    EXPECT_EQ(ComputerSwingBox[7].left, SwingBox[7].left);
    EXPECT_EQ(ComputerSwingBox[7].right, SwingBox[7].right);
}

// A match whose ball starts the frame at pixel (x, y).
BaseballMatch BallAt(int x, int y)
{
    BaseballMatch m;
    m.BallPositionX = x * 60;
    m.BallPositionY = y * 60;
    m.BallInFlight = 1;
    return m;
}

std::string Describe(const BaseballMatch& m)
{
    std::ostringstream out;
    out << m.PlayPhase << " " << m.OutcomePending;
    for (int f : m.SwingFlags) out << f;
    return out.str();
}

TEST(PitchoraSwing, EveryDrawOfEverySquare)
{
    // For each square a ball in the middle of its box, swung at by its key,
    // over enough seeds to see every draw. One kit run per square.
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const HitBox& box = SwingBox[k];
        const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
        const int swings = 400;
        auto run = RunInKit(EmptyFolder(), 100 + k, [=] {
            std::string seen;
            for (int i = 0; i < swings; ++i) {
                BaseballMatch m = BallAt(x, y);
                m.KeyHoldCounts[DIK_1 + k] = 1;
                ReadSwingKeys(m);
                ResolveSwing(m);
                seen += Describe(m) + ";";
            }
            return seen;
        });
        RandomUpToModel draws(100 + k);
        std::string expected;
        std::set<int> drawn;
        for (int i = 0; i < swings; ++i) {
            const int r = draws.UpTo(int(Outcomes[k].size()) - 1);
            drawn.insert(r);
            BaseballMatch m = BallAt(x, y);
            m.PlayPhase = Outcomes[k][r] == N ? PlayPhase::ComputerPitches : Outcomes[k][r];
            m.OutcomePending = 1;
            expected += Describe(m) + ";";
        }
        EXPECT_EQ(drawn.size(), Outcomes[k].size());
        EXPECT_EQ(run.text, expected);
    }
}

TEST(PitchoraSwing, SeveralKeysInOneFrame)
{
    // The ball at (450, 480) lies inside the boxes of squares 0, 1, 3 and 4,
    // outside those of 6 and 8. A later square's result replaces an earlier
    // one; a miss or a draw without result leaves it.
    struct KeysCase {
        std::vector<int> keys;
        std::vector<int> squares;  // the flags raised, in square order
    };
    const KeysCase cases[] = {
        {{DIK_5, DIK_1}, {0, 4}},
        {{DIK_1, DIK_2}, {0, 1}},
        {{DIK_9, DIK_1, DIK_7}, {0, 6, 8}},
    };
    const int rounds = 40;
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.squares.back());
        auto run = RunInKit(EmptyFolder(), 3, [&c] {
            std::string seen;
            for (int i = 0; i < rounds; ++i) {
                BaseballMatch m = BallAt(450, 480);
                for (int key : c.keys) m.KeyHoldCounts[key] = 1;
                m.KeyHoldCounts[DIK_3] = 2;  // held, not pressed
                ReadSwingKeys(m);
                ResolveSwing(m);
                seen += Describe(m) + ";";
            }
            return seen;
        });
        RandomUpToModel draws(3);
        std::string expected;
        for (int i = 0; i < rounds; ++i) {
            int phase = PlayPhase::ComputerPitches;
            for (int k : c.squares) {
                const int r = draws.UpTo(int(Outcomes[k].size()) - 1);
                if (InsideHitBox(SwingBox[k], 450, 480) && Outcomes[k][r] != N) phase = Outcomes[k][r];
            }
            BaseballMatch m = BallAt(450, 480);
            m.PlayPhase = phase;
            m.OutcomePending = 1;
            expected += Describe(m) + ";";
        }
        EXPECT_EQ(run.text, expected);
    }
}

TEST(PitchoraSwing, ComputerSwingsOnlyInsideTheTargetBox)
{
    // Per frame: one draw of 0..3; a swing on 0 or 1 inside the box of the
    // target square only.
    struct SwingCase {
        int square, x, y;
        bool inside;
    };
    const SwingCase cases[] = {
        {4, 480, 500, true},
        {4, 480, 470, false},  // inside SwingBox 4 but not the computer's box
        {1, 480, 500, false},  // inside square 4's box, but the pitch is aimed at 1
        {7, 455, 541, true},
        {7, 454, 541, false},
    };
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.square << " (" << c.x << ", " << c.y << ")");
        auto run = RunInKit(EmptyFolder(), 7, [c] {
            std::string seen;
            for (int i = 0; i < 40; ++i) {
                BaseballMatch m = BallAt(c.x, c.y);
                m.PlayPhase = PlayPhase::PlayerPitches;
                m.TargetSquare = c.square;
                m.ChoosingPitchType = 0;
                DecideComputerSwing(m);
                seen += std::to_string(m.BatterUp) + std::to_string(m.ChoosingPitchType) +
                        std::to_string(m.SwingFlags[c.square]) + ";";
            }
            return seen;
        });
        RandomUpToModel draws(7);
        std::string expected;
        for (int i = 0; i < 40; ++i) {
            const bool swing = draws.UpTo(3) < 2 && c.inside;
            expected += swing ? "111;" : "100;";
        }
        EXPECT_EQ(run.text, expected);
    }
}

// ------------------------------------------- batting through the program

TEST(PitchoraBatting, DigitsAreReadOnlyWhileThePitchFlies)
{
    const uint32_t seed = SeedForPitch(2, 0, 4);
    Script s;
    s.Press({DIK_RETURN}).Press({DIK_C}).Press({DIK_5}).Idle();  // 5 before the launch
    const int launch = s.Next();
    auto flight = [launch](int n) { return launch + n - 1; };
    s.Press({DIK_SPACE, DIK_5});    // judged at the release point (430, 210): a miss
    s.Hold({DIK_1}, 10);            // flight frames 2-11: one swing only
    s.Idle(flight(29) - s.Next());
    s.Press({DIK_5});               // the limit frame: not judged
    s.Idle(2);
    auto options = Options(MarkerPictures(true), s);
    options.seed = seed;
    auto result = RunPitchora(options);
    ASSERT_EQ(MatchAt(result, launch).PitchType, 0);
    ASSERT_EQ(MatchAt(result, launch).TargetSquare, 4);

    RandomUpToModel draws(seed);
    int type, square;
    DrawPitch(draws, 2, &type, &square);
    const long pitchDraws = draws.Count();
    // RandomUpToModel made in the run since its first frame.
    auto calls = [&](int frame) {
        return result.Frame(frame)->randomUpToCalls - result.Frame(0)->randomUpToCalls;
    };
    EXPECT_EQ(calls(launch - 1), 0);
    EXPECT_EQ(calls(flight(1)), pitchDraws + 1);
    EXPECT_EQ(calls(flight(2)), pitchDraws + 2);
    EXPECT_EQ(calls(flight(29)), pitchDraws + 2);
    for (int n = 1; n < 29; ++n) {
        BaseballMatch m = MatchAt(result, flight(n));
        EXPECT_EQ(m.PlayPhase, PlayPhase::ComputerPitches) << n;  // misses are no strikes
        EXPECT_EQ(m.BatterUp, 1);
    }
    BaseballMatch limit = MatchAt(result, flight(29));
    EXPECT_EQ(limit.PlayPhase, PlayPhase::Strike);
    EXPECT_EQ(limit.OutcomePending, 0);
}

// A seed whose first pitch at difficulty 2 ends as a strike and whose second
// is type 0 at square 4, hit with key 5 for a home run (square 4's draw 0).
uint32_t SecondPitchHomeRunSeed()
{
    for (uint32_t seed = 1;; ++seed) {
        RandomUpToModel draws(seed);
        int t, q;
        DrawPitch(draws, 2, &t, &q);
        DrawPitch(draws, 2, &t, &q);
        if (t == 0 && q == 4 && draws.UpTo(10) == 0) return seed;
    }
}

// The script to that home run: the first pitch left alone, the second hit
// in its flight frame 28. Returns the frame of the second pitch's launch.
int ToSecondPitchHomeRun(Script& s)
{
    s.Press({DIK_RETURN}).Press({DIK_C}).Press({DIK_SPACE}).Idle(95).Press({DIK_RETURN}).Idle();
    const int launch = s.Next();
    s.Press({DIK_SPACE}).Idle(26).Press({DIK_5});
    return launch;
}

TEST(PitchoraBatting, HitInTheLastFrameBeforeTheLimitStands)
{
    const uint32_t seed = SecondPitchHomeRunSeed();
    Script s;
    const int launch = ToSecondPitchHomeRun(s);
    const int swing = s.Next() - 1;
    s.Idle(3);
    const int enter = s.Next();
    s.Press({DIK_RETURN}).Idle();
    auto options = Options(MarkerPictures(), s, [](int) { return true; });
    options.seed = seed;
    auto result = RunPitchora(options);
    ASSERT_EQ(swing - launch + 1, 28);

    EXPECT_EQ(MatchAt(result, launch - 1).StrikeCount, 1);
    ASSERT_EQ(MatchAt(result, launch).PitchType, 0);
    ASSERT_EQ(MatchAt(result, launch).TargetSquare, 4);

    // Judged and booked in the swing frame; its screen from the next frame.
    BaseballMatch hit = MatchAt(result, swing);
    EXPECT_EQ(hit.PlayPhase, PlayPhase::HomeRun);
    EXPECT_EQ(hit.PlayerScore, 1);
    EXPECT_EQ(hit.BallInFlight, 0);
    EXPECT_EQ(hit.StrikeCount, 1);
    EXPECT_EQ(hit.OutcomePending, 0);
    EXPECT_EQ(result.Frame(swing)->At(5, 5), PlayerBatsColor);
    EXPECT_EQ(FindBall(*result.Frame(swing)), (Point{466, 502}));

    // The home-run screen: its picture, the ball climbing from 20 px right
    // and 140 px below where it was, and the caption.
    for (int i = 1; i <= 3; ++i) {
        const kitdriver::PresentedFrame& f = *result.Frame(swing + i);
        EXPECT_EQ(f.At(5, 5), HomeRunColor);
        EXPECT_EQ(f.At(285, 207), HomeRunCaptionColor);
        const int offX = 80 * 28 + 10 * (i - 1), offY = 650 * 28 - 100 * (i - 1);
        EXPECT_EQ(FindBall(f), (Point{(offX + 27016) / 60, (offY + 21016) / 60})) << i;
        EXPECT_EQ(MatchAt(result, swing + i).PlayPhase, PlayPhase::HomeRun);
        EXPECT_EQ(MatchAt(result, swing + i).StrikeCount, 1);  // no strike counted
    }
    BaseballMatch next = MatchAt(result, enter);
    EXPECT_EQ(next.PlayPhase, PlayPhase::ComputerPitches);
    EXPECT_EQ(next.StrikeCount, 0);
    EXPECT_EQ(next.BallOffsetX, 0);
    EXPECT_EQ(next.BallOffsetY, 0);
    EXPECT_EQ(next.PlayerScore, 1);
}

TEST(PitchoraBatting, HomeRunBallStopsOnceItHasLeftTheScreen)
{
    // The home-run screen left open: the ball climbs off the top of the
    // screen, and from then on neither the picture nor the ball's offsets
    // change.
    Script s;
    ToSecondPitchHomeRun(s);
    const int swing = s.Next() - 1;
    s.Idle(600);
    const int last = s.Next() - 1;
    auto options = Options(MarkerPictures(), s, [&](int f) { return f == swing + 1 || f == last; });
    options.seed = SecondPitchHomeRunSeed();
    auto result = RunPitchora(options);
    ASSERT_EQ(MatchAt(result, swing).PlayPhase, PlayPhase::HomeRun);
    EXPECT_FALSE(FindBall(*result.Frame(swing + 1)) == Point{});
    EXPECT_EQ(FindBall(*result.Frame(last)), Point{});

    // The frame before the first one that looks like its predecessor is
    // the first without the ball.
    int gone = -1;
    for (int f = swing + 2; f <= last && gone < 0; ++f)
        if (result.Frame(f)->hash == result.Frame(f - 1)->hash) gone = f - 1;
    ASSERT_GT(gone, swing + 300) << "the ball climbs 100/60 pixel a frame from row 653";
    ASSERT_LT(gone, last - 100);
    for (int f = swing + 2; f < gone; ++f)
        EXPECT_EQ(MatchAt(result, f).BallOffsetY, MatchAt(result, f - 1).BallOffsetY - 100) << f;
    const BaseballMatch stopped = MatchAt(result, gone);
    for (int f = gone; f <= last; ++f) {
        EXPECT_EQ(result.Frame(f)->hash, result.Frame(gone)->hash) << f;
        EXPECT_EQ(MatchAt(result, f).BallOffsetY, stopped.BallOffsetY) << f;
        EXPECT_EQ(MatchAt(result, f).BallOffsetX, stopped.BallOffsetX) << f;
        EXPECT_EQ(MatchAt(result, f).PlayPhase, PlayPhase::HomeRun) << f;
    }

    // A ball at the far end of the vertical range stays where it is.
    auto run = RunInKit(MarkerPictures(true), 1, [] {
        BaseballMatch m;
        m.PlayPhase = PlayPhase::HomeRun;
        m.BallOffsetX = 2240;
        m.BallOffsetY = INT32_MIN + 50;
        HandleOutcome(m);
        return std::to_string(m.BallOffsetX) + " " + std::to_string(m.BallOffsetY);
    });
    EXPECT_EQ(run.text, "2240 " + std::to_string(INT32_MIN + 50));
}

TEST(PitchoraBatting, StrikesAndOutsCarryAsCounted)
{
    Script s;
    s.Press({DIK_RETURN}).Press({DIK_Z});
    std::vector<int> strikeEnters;
    for (int i = 0; i < 3; ++i) {
        s.Press({DIK_SPACE}).Idle(95);
        strikeEnters.push_back(s.Next());
        if (i < 2) s.Press({DIK_RETURN}).Idle();
    }
    // The third strike's Enter, held on into the Out screen, acts once; a
    // fresh press counts the out.
    s.Hold({DIK_RETURN}, 5);
    const int heldEnd = s.Next() - 1;
    s.Idle();
    const int outEnter = s.Next();
    s.Press({DIK_RETURN}).Idle();
    auto result = RunPitchora(Options(MarkerPictures(), s, [&](int f) {
        return f == strikeEnters[2] || f == strikeEnters[2] + 1;
    }));

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MatchAt(result, strikeEnters[i] - 1).PlayPhase, PlayPhase::Strike) << i;
        EXPECT_EQ(MatchAt(result, strikeEnters[i] - 1).StrikeCount, i) << i;
    }
    EXPECT_EQ(MatchAt(result, strikeEnters[0]).StrikeCount, 1);
    EXPECT_EQ(MatchAt(result, strikeEnters[0]).PlayPhase, PlayPhase::ComputerPitches);
    EXPECT_EQ(MatchAt(result, strikeEnters[1]).StrikeCount, 2);
    BaseballMatch third = MatchAt(result, strikeEnters[2]);
    EXPECT_EQ(third.StrikeCount, 0);
    EXPECT_EQ(third.PlayPhase, PlayPhase::Out);
    EXPECT_EQ(third.OutCount, 0);
    EXPECT_EQ(result.Frame(strikeEnters[2])->At(5, 5), StrikeColor);  // Out shows next frame
    EXPECT_EQ(result.Frame(strikeEnters[2] + 1)->At(5, 5), OutColor);
    EXPECT_EQ(MatchAt(result, heldEnd).OutCount, 0);
    EXPECT_EQ(MatchAt(result, heldEnd).PlayPhase, PlayPhase::Out);
    BaseballMatch out = MatchAt(result, outEnter);
    EXPECT_EQ(out.OutCount, 1);
    EXPECT_EQ(out.StrikeCount, 0);
    EXPECT_EQ(out.PlayPhase, PlayPhase::ComputerPitches);
}

// The player strikes out three times; the computer comes to bat.
int ToComputerBatting(Script& s)
{
    s.Press({DIK_RETURN}).Press({DIK_Z});
    StrikeOutPlayer(s, 3);
    s.Press({DIK_RETURN}).Idle();  // the Change screen
    return s.Next();
}

TEST(PitchoraBatting, RunnersLeftOnDoNotScoreForTheOtherSide)
{
    // The player singles (square 4's draws 3 and 4) and is then stranded on
    // first. The computer comes to bat and hits a home run off a straight
    // pitch at square 4 (it swings in flight frame 26, 27 or 28 on a draw
    // of 0 or 1; square 4's draw 0 is a home run): it scores its batter
    // alone, not the player's runner.
    const uint32_t seed = SeedForPitch(2, 0, 4, [](RandomUpToModel& d) {
        const int r = d.UpTo(10);
        if (r != 3 && r != 4) return false;
        int type, square;
        for (int pitch = 0; pitch < 9; ++pitch) DrawPitch(d, 2, &type, &square);
        for (int n = 1; n <= 28; ++n)
            if (d.UpTo(3) < 2 && n >= 26) return d.UpTo(10) == 0;
        return false;
    });
    Script s;
    s.Press({DIK_RETURN}).Press({DIK_C}).Press({DIK_SPACE}).Idle(26).Press({DIK_5});
    const int swing = s.Next() - 1;
    s.Idle().Press({DIK_RETURN}).Idle();
    StrikeOutPlayer(s, 3);
    const int change = s.Next();
    s.Press({DIK_RETURN}).Idle(2);
    s.Press({DIK_A}).Idle().Press({DIK_5});   // type 0 at square 4
    const int launch = s.Next() - 1;
    s.Idle(30);
    auto options = Options(MarkerPictures(), s);
    options.seed = seed;
    auto result = RunPitchora(options);

    EXPECT_EQ(MatchAt(result, swing).PlayPhase, PlayPhase::SingleHit);
    EXPECT_EQ(MatchAt(result, swing).Runners[0], 1);
    BaseballMatch before = MatchAt(result, change - 1);
    EXPECT_EQ(before.PlayPhase, PlayPhase::Change);
    EXPECT_EQ(before.Runners[0], 1);
    BaseballMatch after = MatchAt(result, change);
    EXPECT_EQ(after.HalfInning, 1);
    EXPECT_EQ(after.PlayPhase, PlayPhase::PlayerPitches);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(after.Runners[b], 0) << b;

    int hit = -1;
    for (int f = launch; f < s.Next() && hit < 0; ++f)
        if (MatchAt(result, f).PlayPhase == PlayPhase::HomeRun) hit = f;
    ASSERT_GE(hit, launch + 25) << "the computer's home run";
    const BaseballMatch homeRun = MatchAt(result, hit);
    EXPECT_EQ(homeRun.BattingSide, 1);
    EXPECT_EQ(homeRun.ComputerScore, 1);
    EXPECT_EQ(homeRun.PlayerScore, 0);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(homeRun.Runners[b], 0) << b;
}

TEST(PitchoraBatting, PlayerPitchKeys)
{
    Script s;
    const int half = ToComputerBatting(s);
    s.Press({DIK_SPACE});                   // half+0: Space does nothing here
    s.Press({DIK_D, DIK_S, DIK_4});         // half+1: S before D wins; the digit is not read
    s.Hold({DIK_4}, 2);                     // half+2..3: held digit does nothing
    s.Idle();
    s.Press({DIK_9, DIK_3});                // half+5: 3 before 9: square 2, launch
    s.Idle(10);
    s.Press({DIK_A});                       // half+16: no type asked: nothing
    s.Idle(60);
    auto result = RunPitchora(Options(MarkerPictures(), s, [&](int f) { return f >= half; }));

    auto promptPixels = [&](int frame, int x0, int y0) {
        const auto& f = *result.Frame(frame);
        int n = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 150; ++x) n += f.At(x, y) == 0;
        return n;
    };

    BaseballMatch start = MatchAt(result, half - 1);
    EXPECT_EQ(start.HalfInning, 1);
    EXPECT_EQ(start.ChoosingPitchType, 1);
    EXPECT_EQ(MatchAt(result, half).BallInFlight, 0);
    EXPECT_GT(promptPixels(half, 400, 300), 50);   // "what to throw"
    EXPECT_EQ(promptPixels(half, 380, 400), 0);    // no "where" yet
    EXPECT_EQ(result.Frame(half)->At(575, 275), BlueBatterColor);
    EXPECT_EQ(result.Frame(half)->At(500, 20), ComputerBatsColor);

    BaseballMatch typed = MatchAt(result, half + 1);
    EXPECT_EQ(typed.PitchType, 1);
    EXPECT_EQ(typed.ChoosingPitchType, 0);
    EXPECT_EQ(typed.BallInFlight, 0);
    EXPECT_EQ(promptPixels(half + 1, 380, 400), 0);  // not in the frame of the type key
    for (int f = half + 2; f <= half + 4; ++f) {
        EXPECT_EQ(MatchAt(result, f).BallInFlight, 0) << f;
        EXPECT_GT(promptPixels(f, 400, 300), 50);
        EXPECT_GT(promptPixels(f, 380, 400), 50);
    }

    const int launch = half + 5;
    BaseballMatch launched = MatchAt(result, launch);
    EXPECT_EQ(launched.TargetSquare, 2);
    EXPECT_EQ(launched.BallInFlight, 1);
    EXPECT_EQ(launched.FlightFrameCount, 1);
    EXPECT_EQ(FindBall(*result.Frame(launch)), (Point{430, 210}));
    EXPECT_EQ(MatchAt(result, half + 16).PitchType, 1);

    // Type 1 at square 2: the computer never swings, a strike in frame 46.
    for (int n = 1; n < 46; ++n) {
        BaseballMatch m = MatchAt(result, launch + n - 1);
        EXPECT_EQ(m.PlayPhase, PlayPhase::PlayerPitches) << n;
        EXPECT_EQ(m.ChoosingPitchType, 0) << n;
    }
    EXPECT_EQ(MatchAt(result, launch + 45).PlayPhase, PlayPhase::Strike);
}

TEST(PitchoraBatting, ReaimingInFlight)
{
    // Type 3 at square 3, aimed at square 8 in flight frame 10: the count
    // runs on to the type's limit (51) and the steps follow square 8.
    Script s;
    const int half = ToComputerBatting(s);
    s.Press({DIK_F}).Idle().Press({DIK_4});
    const int launch = s.Next() - 1;
    s.Idle(8).Press({DIK_9}).Idle(50);
    auto result = RunPitchora(Options(MarkerPictures(), s, [&](int f) { return f >= launch; }));
    (void)half;

    const int reaim = launch + 9;
    BaseballMatch m = MatchAt(result, reaim);
    EXPECT_EQ(m.TargetSquare, 8);
    EXPECT_EQ(m.FlightFrameCount, 10);
    // Square 3's first step (-120, 400) up to frame 9, square 8's (70, 450) from frame 10.
    Point p9 = FindBall(*result.Frame(reaim - 1)), p10 = FindBall(*result.Frame(reaim)),
          p11 = FindBall(*result.Frame(reaim + 1));
    EXPECT_LT(p10.x, p9.x);
    EXPECT_GT(p11.x, p10.x);
    const int offX = -120 * 9 + 70, offY = 400 * 9 + 450;
    EXPECT_EQ(p11, (Point{(ReleasePointX + offX + 16) / 60, (ReleasePointY + offY + 16) / 60}));
    EXPECT_EQ(MatchAt(result, launch + 49).PlayPhase, PlayPhase::PlayerPitches);
    EXPECT_EQ(MatchAt(result, launch + 50).PlayPhase, PlayPhase::Strike);
}

TEST(PitchoraBatting, ComputerSwingAsksForANewType)
{
    // Type 4 at square 1 lies in the computer's box in flight frames 42-51.
    Script s;
    ToComputerBatting(s);
    s.Press({DIK_Z}).Idle().Press({DIK_2});
    const int launch = s.Next() - 1;
    s.Idle(60);
    auto result = RunPitchora(Options(MarkerPictures(), s));
    int swungAt = -1;
    for (int n = 1; n <= 52; ++n) {
        BaseballMatch m = MatchAt(result, launch + n - 1);
        if (m.ChoosingPitchType == 1) {
            swungAt = n;
            break;
        }
    }
    EXPECT_GE(swungAt, 42);
    EXPECT_LE(swungAt, 51);
}

}  // namespace
