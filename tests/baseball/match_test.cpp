// Whole matches, the end screens and a new match. Compiled as code page 932
// (the picture paths below are the game's own).
#include <gtest/gtest.h>

#include "pitchora_test_util.h"

using namespace pitchtest;

namespace {

void ExpectFreshPlayFields(const BaseballMatch& m)
{
    EXPECT_EQ(m.PlayPhase, PlayPhase::ComputerPitches);
    EXPECT_EQ(m.ChoosingPitchType, 1);
    EXPECT_EQ(m.BallOffsetX, 0);
    EXPECT_EQ(m.BallOffsetY, 0);
    EXPECT_EQ(m.BallInFlight, 0);
    EXPECT_EQ(m.FlightFrameCount, 0);
    EXPECT_EQ(m.StrikeCount, 0);
    EXPECT_EQ(m.OutCount, 0);
    EXPECT_EQ(m.HalfInning, 0);
    EXPECT_EQ(m.PlayerScore, 0);
    EXPECT_EQ(m.ComputerScore, 0);
    for (int r : m.Runners) EXPECT_EQ(r, 0);
    EXPECT_EQ(m.BatterUp, 0);
    for (int f : m.SwingFlags) EXPECT_EQ(f, 0);
    EXPECT_EQ(m.OutcomePending, 0);
}

// A square the computer never swings at for this pitch type, or -1.
int NeverSquare(int type)
{
    return type == 1 ? 2 : type == 3 ? 3 : type == 7 ? 5 : -1;
}

// The player's pitch types in half-innings 1, 3 and 5 of a match without a
// swing: type 3 chosen with F in the first; later ones keep the type of the
// computer's last pitch, since both sides share the one field. False when
// one of them has no square the computer leaves alone.
bool PlanScorelessMatch(RandomUpToModel& draws, int difficulty, int types[3])
{
    int lastType = 3;
    for (int half = 0; half < 6; ++half) {
        for (int pitch = 0; pitch < 9; ++pitch) {
            if (half % 2 == 0) {
                int square;
                DrawPitch(draws, difficulty, &lastType, &square);
            } else {
                if (NeverSquare(lastType) < 0) return false;
                types[half / 2] = lastType;
                // The computer's swing draw in every flight frame but the last.
                for (int n = 1; n < LimitFrame[lastType]; ++n) draws.UpTo(3);
            }
        }
        if (half == 0) lastType = 3;
    }
    return true;
}

// One match with no swings: the player strikes out in 0, 2 and 4, and
// throws where the computer never swings in 1, 3 and 5. Returns the frames
// of the six Enter presses that change sides.
std::vector<int> PlayScorelessMatch(Script& s, int difficultyKey, const int types[3])
{
    std::vector<int> changes;
    s.Press({DIK_RETURN}).Press({difficultyKey});
    for (int half = 0; half < 6; ++half) {
        if (half % 2 == 0) {
            StrikeOutPlayer(s, 3);
        } else {
            const int type = types[half / 2];
            StrikeOutComputer(s, 3, half == 1 ? DIK_F : 0, DIK_1 + NeverSquare(type),
                              LimitFrame[type] + 4);
        }
        changes.push_back(s.Next());
        s.Press({DIK_RETURN}).Idle();
    }
    return changes;
}

TEST(PitchoraMatch, SixHalfInningsThenTheResultAndANewMatch)
{
    // A seed whose two matches (difficulty 0, then 2) can be played through
    // without the computer ever swinging.
    int types[2][3];
    uint32_t seed = 1;
    for (;; ++seed) {
        RandomUpToModel draws(seed);
        if (PlanScorelessMatch(draws, 0, types[0]) && PlanScorelessMatch(draws, 2, types[1])) break;
    }
    Script s;
    const std::vector<int> first = PlayScorelessMatch(s, DIK_Z, types[0]);
    s.Idle(2);
    const int f1 = s.Next();
    s.Press({DIK_F1}).Idle();
    const std::vector<int> second = PlayScorelessMatch(s, DIK_C, types[1]);
    s.Idle(2);
    auto options = Options(MarkerPictures(), s, [&](int f) {
        for (const auto* changes : {&first, &second})
            for (int c : *changes)
                if (f == c || f == c - 1 || f == c + 1) return true;
        return f == f1 || f == f1 + 1;
    });
    options.seed = seed;
    auto result = RunPitchora(options);
    EXPECT_EQ(result.exitCode, 0);

    for (const auto* changes : {&first, &second}) {
        for (int half = 0; half < 6; ++half) {
            SCOPED_TRACE(testing::Message() << "match " << (changes == &first ? 1 : 2) << " half "
                                            << half);
            const int c = (*changes)[size_t(half)];
            BaseballMatch before = MatchAt(result, c - 1);
            EXPECT_EQ(before.PlayPhase, PlayPhase::Change);
            EXPECT_EQ(before.HalfInning, half);
            EXPECT_EQ(before.BaseballScreen, BaseballScreen::Play);
            EXPECT_EQ(result.Frame(c - 1)->At(5, 5), ChangeColor);
            EXPECT_EQ(result.Frame(c - 1)->At(575, 275),
                      half % 2 == 0 ? RedBatterColor : BlueBatterColor);
            BaseballMatch after = MatchAt(result, c);
            EXPECT_EQ(after.HalfInning, half + 1);
            if (half == 0) {
                EXPECT_EQ(after.ChoosingPitchType, 1);
            }
            if (half == 2 || half == 4) {  // the computer's last pitch type stays
                EXPECT_EQ(after.PitchType, types[changes == &first ? 0 : 1][half / 2]);
            }
            EXPECT_EQ(after.PlayerScore, 0);
            EXPECT_EQ(after.ComputerScore, 0);
            if (half < 5) {
                EXPECT_EQ(after.BaseballScreen, BaseballScreen::Play);
                EXPECT_EQ(after.PlayPhase, half % 2 == 0 ? PlayPhase::PlayerPitches
                                                         : PlayPhase::ComputerPitches);
            }
        }
        // The last Enter shows the tie over that frame's play screen; the
        // frames after show it alone.
        const int end = changes->back();
        EXPECT_EQ(MatchAt(result, end).BaseballScreen, BaseballScreen::End);
        EXPECT_EQ(result.Frame(end)->At(500, 20), TieColor);
        EXPECT_EQ(result.Frame(end)->At(EndHoleX, EndHoleY), ComputerBatsColor);
        EXPECT_EQ(result.Frame(end + 1)->At(500, 20), TieColor);
        EXPECT_EQ(result.Frame(end + 1)->At(EndHoleX, EndHoleY), 0u);
        EXPECT_EQ(MatchAt(result, end + 1).BaseballScreen, BaseballScreen::End);
    }

    // F1: the title from the next frame, with every play field fresh.
    BaseballMatch reset = MatchAt(result, f1);
    EXPECT_EQ(reset.BaseballScreen, BaseballScreen::Title);
    ExpectFreshPlayFields(reset);
    EXPECT_EQ(result.Frame(f1)->At(500, 20), TieColor);
    EXPECT_EQ(result.Frame(f1 + 1)->At(500, 20), TitleColor);
    BaseballMatch start = MatchAt(result, f1 + 3);
    EXPECT_EQ(start.BaseballScreen, BaseballScreen::Play);
    EXPECT_EQ(start.Difficulty, 2);
    ExpectFreshPlayFields(start);
}

TEST(PitchoraMatch, EndScreenShowsTheResult)
{
    struct EndCase {
        int player, computer;
        uint32_t color;
    };
    const EndCase cases[] = {
        {3, 2, VictoryColor}, {2, 2, TieColor}, {0, 0, TieColor}, {1, 4, DefeatColor},
    };
    const std::string folder = MarkerPictures();
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " : " << c.computer);
        auto run = RunInKit(folder, 1, [c] {
            BaseballMatch m;
            m.VictoryImage = LoadImageFile("画像/勝利.png", 0);
            m.DefeatImage = LoadImageFile("画像/敗北.png", 0);
            m.TieImage = LoadImageFile("画像/引き分け.png", 0);
            m.BaseballScreen = BaseballScreen::End;
            m.PlayerScore = c.player;
            m.ComputerScore = c.computer;
            m.KeyHoldCounts[DIK_F1] = 2;  // held since before: no new match
            ShowEndScreen(m);
            ShowEndScreen(m);
            return std::to_string(m.BaseballScreen) + " " + std::to_string(m.PlayerScore) + " " +
                   std::to_string(m.ComputerScore);
        });
        EXPECT_EQ(run.frame.At(500, 20), c.color);
        EXPECT_EQ(run.text, std::to_string(BaseballScreen::End) + " " + std::to_string(c.player) +
                                " " + std::to_string(c.computer));
    }
}

TEST(PitchoraMatch, ResetTouchesOnlyThePlayFields)
{
    BaseballMatch m;
    m.BaseballScreen = BaseballScreen::End;
    m.PlayPhase = PlayPhase::Change;
    m.Difficulty = 2;
    m.PitchType = 7;
    m.TargetSquare = 8;
    m.ChoosingPitchType = 0;
    m.BallOffsetX = 123;
    m.BallOffsetY = -4567;
    m.BallInFlight = 1;
    m.FlightFrameCount = 33;
    m.StrikeCount = 2;
    m.OutCount = 2;
    m.HalfInning = 6;
    m.PlayerScore = 4;
    m.ComputerScore = 9;
    m.Runners[0] = m.Runners[2] = 1;
    m.BatterUp = 1;
    m.SwingFlags[4] = 1;
    m.OutcomePending = 1;
    m.TitleImage = 12;
    m.BallSheetHandles[0] = 3;
    m.BlackColor = 0;
    m.KeyHoldCounts[DIK_F1] = 1;
    ShowEndScreen(m);
    EXPECT_EQ(m.BaseballScreen, BaseballScreen::Title);
    ExpectFreshPlayFields(m);
    EXPECT_EQ(m.Difficulty, 2);
    EXPECT_EQ(m.PitchType, 7);
    EXPECT_EQ(m.TargetSquare, 8);
    EXPECT_EQ(m.TitleImage, 12);
    EXPECT_EQ(m.BallSheetHandles[0], 3);
    EXPECT_EQ(m.KeyHoldCounts[DIK_F1], 1);
    EXPECT_EQ(m.PitchAvailability[0][5], 1);
}

}  // namespace
