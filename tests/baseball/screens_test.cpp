// The program shell: start-up, screens, keys, Escape, pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "pitchora_test_util.h"
#include "test_pictures.h"

using namespace pitchtest;

namespace {

// The opaque pixels of a picture file drawn at (0, 0): how many there are,
// and how many of them a frame shows in the picture's colour.
struct Shown {
    int opaque = 0, shown = 0;
};
Shown PictureShown(const kitdriver::PresentedFrame& f, const std::string& path)
{
    const support::Picture picture = support::LoadPicture(path);
    EXPECT_FALSE(picture.pixels.empty()) << path;
    Shown result;
    for (int y = 0; y < std::min(picture.height, f.height); ++y)
        for (int x = 0; x < std::min(picture.width, f.width); ++x) {
            if (picture.At(x, y) >> 24 != 0xFF) continue;
            ++result.opaque;
            result.shown += f.At(x, y) == (picture.At(x, y) & 0xFFFFFF);
        }
    return result;
}

TEST(PitchoraScreens, TitleDifficultyAndPlayFollowOnKeys)
{
    struct Case {
        int key;
        int difficulty;
    };
    for (Case c : {Case{DIK_Z, 0}, Case{DIK_X, 1}, Case{DIK_C, 2}}) {
        SCOPED_TRACE(c.key);
        Script s;
        s.Idle().Press({DIK_RETURN}).Idle().Press({c.key}).Idle();
        auto result = RunPitchora(Options(MarkerPictures(), s, [](int) { return true; }));
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_EQ(result.presented.size(), 5u);  // closing the window still shows the last frame

        EXPECT_EQ(MatchAt(result, 0).BaseballScreen, BaseballScreen::Title);
        EXPECT_EQ(result.Frame(0)->At(500, 20), TitleColor);
        EXPECT_EQ(MatchAt(result, 1).BaseballScreen, BaseballScreen::Difficulty);
        EXPECT_EQ(result.Frame(1)->At(500, 20), DifficultyColor);
        EXPECT_EQ(MatchAt(result, 2).BaseballScreen, BaseballScreen::Difficulty);

        BaseballMatch play = MatchAt(result, 3);
        EXPECT_EQ(play.BaseballScreen, BaseballScreen::Play);
        EXPECT_EQ(play.Difficulty, c.difficulty);
        EXPECT_EQ(play.PlayPhase, PlayPhase::ComputerPitches);
        EXPECT_EQ(play.BallInFlight, 0);  // the difficulty key does not pitch

        // The player bats first: pitcher2, the red batter, the zone and two
        // black score lines.
        const kitdriver::PresentedFrame& f = *result.Frame(3);
        EXPECT_EQ(f.At(500, 20), PlayerBatsColor);
        EXPECT_EQ(f.At(575, 275), RedBatterColor);
        EXPECT_EQ(f.At(305, 655), ZoneColor);
        EXPECT_GT(support::Count(f, 0, 0, 100, 120, 118), 20);
        EXPECT_GT(support::Count(f, 0, 0, 150, 120, 168), 20);
        EXPECT_EQ(support::Count(f, 0, 0, 119, 200, 149), 0);
    }
}

TEST(PitchoraScreens, KeysReachingOneInTheSameFrame)
{
    // Enter and X together on the title: all three screens in frame 0.
    Script s1;
    s1.Press({DIK_RETURN, DIK_X}).Idle();
    auto r1 = RunPitchora(Options(MarkerPictures(), s1, [](int) { return true; }));
    EXPECT_EQ(MatchAt(r1, 0).BaseballScreen, BaseballScreen::Play);
    EXPECT_EQ(MatchAt(r1, 0).Difficulty, 1);
    EXPECT_EQ(r1.Frame(0)->At(500, 20), PlayerBatsColor);

    // Z and C together on the difficulty screen: Z is tested first.
    Script s2;
    s2.Press({DIK_RETURN}).Press({DIK_Z, DIK_C}).Idle();
    auto r2 = RunPitchora(Options(MarkerPictures(), s2));
    EXPECT_EQ(MatchAt(r2, 1).Difficulty, 0);
}

TEST(PitchoraScreens, HeldKeyNeedsAFreshPress)
{
    // Z held from the title through Enter: no difficulty until pressed again.
    Script s;
    s.Press({DIK_Z}).Hold({DIK_Z, DIK_RETURN}, 1).Hold({DIK_Z}, 3).Idle().Press({DIK_Z}).Idle();
    auto result = RunPitchora(Options(MarkerPictures(), s));
    for (int frame = 1; frame <= 5; ++frame)
        EXPECT_EQ(MatchAt(result, frame).BaseballScreen, BaseballScreen::Difficulty) << frame;
    EXPECT_EQ(MatchAt(result, 6).BaseballScreen, BaseballScreen::Play);
    EXPECT_EQ(MatchAt(result, 6).Difficulty, 0);
}

TEST(PitchoraScreens, EscapeEndsWithoutDrawingThatFrame)
{
    struct Case {
        const char* where;
        Script script;
        int escapeFrame;
    };
    std::vector<Case> cases;
    {
        Script s;
        s.Hold({DIK_ESCAPE}, 3);
        cases.push_back({"held from the start", s, 0});
    }
    {
        Script s;
        s.Idle(2).Hold({DIK_ESCAPE}, 2);
        cases.push_back({"title", s, 2});
    }
    {
        Script s;
        s.Press({DIK_RETURN}).Idle().Press({DIK_ESCAPE}).Idle();
        cases.push_back({"difficulty", s, 2});
    }
    {
        // With the ball in flight.
        Script s;
        s.Press({DIK_RETURN}).Press({DIK_Z}).Press({DIK_SPACE}).Idle(5).Press({DIK_ESCAPE}).Idle();
        cases.push_back({"pitch in flight", s, 8});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto result = RunPitchora(Options(MarkerPictures(), c.script));
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.framesStarted, c.escapeFrame + 1);
        ASSERT_EQ(result.presented.empty() ? -1 : result.presented.back().frame, c.escapeFrame - 1);
    }
}

TEST(PitchoraScreens, MissingPicturesLeaveBlackScreensAndThePlayGoesOn)
{
    Script s;
    s.Idle().Press({DIK_RETURN}).Press({DIK_X}).Press({DIK_SPACE}).Idle(100).Press({DIK_RETURN})
        .Idle();
    const int strikeEnter = 104;
    auto result = RunPitchora(Options(EmptyFolder(), s, [](int f) { return f < 2; }));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(support::Lit(*result.Frame(0)), 0);  // the title picture is missing
    EXPECT_EQ(support::Lit(*result.Frame(1)), 0);
    BaseballMatch m = MatchAt(result, 2);
    EXPECT_EQ(m.BaseballScreen, BaseballScreen::Play);
    for (int handle : m.BallSheetHandles) EXPECT_EQ(handle, -1);
    EXPECT_EQ(m.TitleImage, -1);
    EXPECT_EQ(m.PitcherImages[0], -1);
    // The pitch flies, ends as a strike, and Enter still counts it.
    EXPECT_EQ(MatchAt(result, strikeEnter - 1).PlayPhase, PlayPhase::Strike);
    EXPECT_EQ(MatchAt(result, strikeEnter).StrikeCount, 1);
    EXPECT_EQ(MatchAt(result, strikeEnter).PlayPhase, PlayPhase::ComputerPitches);
}

TEST(PitchoraScreens, RealPicturesKeepTheScoresReadable)
{
    Script s;
    s.Press({DIK_RETURN}).Press({DIK_Z}).Press({DIK_SPACE}).Idle(8);
    const int playerBats = s.Next() - 1;
    const int strikeFrame = 2 + 91;  // the latest limit frame at difficulty 0
    s.Idle(strikeFrame - playerBats);
    const std::string folder = RealPictures();
    auto result = RunPitchora(Options(folder, s, [](int) { return true; }));
    EXPECT_EQ(result.exitCode, 0);
    const kitdriver::PresentedFrame& f = *result.Frame(playerBats);
    const kitdriver::PresentedFrame& strike = *result.Frame(strikeFrame);
    kitdriver::SaveFrame(*result.Frame(0), "title");
    kitdriver::SaveFrame(*result.Frame(1), "first_play");
    kitdriver::SaveFrame(f, "flight");
    kitdriver::SaveFrame(strike, "strike");

    // The last frame is the strike screen: its picture over the play screen.
    EXPECT_EQ(MatchAt(result, strikeFrame).PlayPhase, PlayPhase::Strike);
    const Shown strikePicture = PictureShown(strike, folder + "/画像/STRIKE.png");
    EXPECT_GT(strikePicture.opaque, 1000);
    EXPECT_EQ(strikePicture.shown, strikePicture.opaque);
    EXPECT_LT(PictureShown(f, folder + "/画像/STRIKE.png").shown, strikePicture.opaque / 2);

    // Every picture loaded.
    BaseballMatch m = MatchAt(result, 0);
    for (int handle : {m.BallSheetHandles[0], m.BallSheetHandles[15], m.PitcherImages[0],
                       m.PitcherImages[1], m.BatterImages[0], m.BatterImages[1],
                       m.StrikeZoneImage, m.HomeRunImage, m.HomeRunCaptionImage,
                       m.ThreeBaseImage, m.TwoBaseImage, m.SingleHitImage, m.OutImage,
                       m.StrikeImage, m.ChangeImage, m.TitleImage, m.DifficultyImage,
                       m.VictoryImage, m.DefeatImage, m.TieImage})
        EXPECT_GE(handle, 0);

    // Black score text on a light plate: around the two lines nearly every
    // pixel is either text black or light.
    for (int top : {100, 150}) {
        int black = 0, light = 0, other = 0;
        for (int y = top - 2; y < top + 18; ++y)
            for (int x = 0; x < 120; ++x) {
                uint32_t p = f.At(x, y);
                int lum = ((p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255)) / 10;
                if (lum < 40) ++black;
                else if (lum > 190) ++light;
                else ++other;
            }
        EXPECT_GT(black, 40) << top;
        EXPECT_GT(light, black) << top;
        EXPECT_LT(other, (black + light) / 4) << top;
    }
}

}  // namespace
