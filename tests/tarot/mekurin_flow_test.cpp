// Mekurin through its real WinMain: the five screens, the keys that move
// between them, Escape and the closed window, start-up failure, and the
// game without its pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "mekurin_test_util.h"

namespace {

using kitdriver::RunResult;
using mt::Script;

constexpr int Title = int(TarotScreen::Title);
constexpr int Explanation = int(TarotScreen::Explanation);
constexpr int Invitation = int(TarotScreen::Invitation);
constexpr int Reading = int(TarotScreen::Reading);
constexpr int End = int(TarotScreen::End);

// The screen that frame n drew: the title at first, then the one that the
// previous frame's step left.
int ScreenOf(const RunResult& result, int frame)
{
    return frame == 0 ? Title : mt::StateAfter(result, frame - 1).screen;
}

std::vector<int> Screens(const RunResult& result, int frames)
{
    std::vector<int> out;
    for (int n = 0; n < frames; ++n) out.push_back(ScreenOf(result, n));
    return out;
}

const std::vector<mt::TextAt> ExplanationTexts = {
    {50, 50, "このゲームは貴方の占いたい事柄を選択し、"},
    {50, 70, "一枚のタロットカードをめくる事で、"},
    {50, 90, "貴方の運命を占う、ワンスプレッド型のタロット占いです。"},
    {100, 120, "好きな占いを選んでください"},
    {170, 160, "全体運占い  \x81\x40[PUSH Z]"},
};

const std::vector<mt::TextAt> InvitationTexts = {
    {50, 50, "それでは、全体運のタロット占いを始めます。"},
    {50, 100, "貴方の気持ちを指先に込めて、ENTERキーを押して下さい。"},
    {50, 120, "貴方の運命を導く、一枚のカードを表示します。"},
};

// Frame numbers of one pass through every screen, from a fresh start.
struct Walk {
    Script script;
    int title = 0, explanation = 0, invitation = 0, reading = 0, end = 0, titleAgain = 0;
};

Walk WalkAllScreens()
{
    Walk w;
    w.script.Idle(2);
    mt::ToExplanation(w.script);
    w.explanation = w.script.Next() - 1;
    w.script.Idle();
    mt::ToInvitation(w.script);
    w.invitation = w.script.Next() - 1;
    w.script.Idle();
    mt::ToReading(w.script);
    w.reading = w.script.Next() - 1;
    w.script.Idle();
    mt::ToEnd(w.script);
    w.end = w.script.Next() - 1;
    w.script.Idle();
    mt::ToTitle(w.script);
    w.titleAgain = w.script.Next() - 1;
    w.script.Idle();
    return w;
}

TEST(MekurinFlow, WalksAllFiveScreensAndBackToTheTitle)
{
    const Walk w = WalkAllScreens();
    const RunResult result = mt::RunMekurin(w.script, mt::RealPictures());
    ASSERT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);   // the window closed after the last frame
    const int frames = w.script.Next();
    ASSERT_EQ(result.framesStarted, frames);
    ASSERT_EQ(int(result.presented.size()), frames);

    std::vector<int> expected;
    for (int n = 0; n < frames; ++n) {
        expected.push_back(n < w.explanation  ? Title
                           : n < w.invitation ? Explanation
                           : n < w.reading    ? Invitation
                           : n < w.end        ? Reading
                           : n < w.titleAgain ? End
                                              : Title);
    }
    EXPECT_EQ(Screens(result, frames), expected);

    for (int n = 0; n < frames; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const kitdriver::PresentedFrame& f = support::FrameOf(result, n);
        const mt::Snapshot s = mt::StateOf(f);
        EXPECT_EQ(s.category, 0);
        // The one draw of the run comes on the reading's first frame.
        EXPECT_EQ(f.randomUpToCalls, n < w.reading ? 0 : 1);
        EXPECT_EQ(f.randCalls, 0);
        // The card is drawn while the reading lasts; the end screen clears it.
        EXPECT_EQ(s.cardDrawn, n >= w.reading && n < w.end ? 1 : 0);
    }

    const auto& title = support::FrameOf(result, 0);
    const auto& explanation = support::FrameOf(result, w.explanation);
    const auto& invitation = support::FrameOf(result, w.invitation);
    const auto& reading = support::FrameOf(result, w.reading);
    const auto& end = support::FrameOf(result, w.end);
    kitdriver::SaveFrame(title, "title");
    kitdriver::SaveFrame(explanation, "explanation");
    kitdriver::SaveFrame(invitation, "invitation");
    kitdriver::SaveFrame(reading, "reading");
    kitdriver::SaveFrame(end, "end");

    // Pictures fill the title, explanation and end screens.
    EXPECT_GT(support::Lit(title, 0, 0, 640, 480), 640 * 480 * 9 / 10);
    EXPECT_GT(support::Lit(explanation, 0, 0, 640, 480), 640 * 480 * 9 / 10);
    EXPECT_GT(support::Lit(end, 0, 0, 640, 480), 640 * 480 * 9 / 10);
    EXPECT_NE(title.hash, end.hash);
    EXPECT_EQ(title.hash, support::FrameOf(result, w.titleAgain).hash);
    // The explanation's white text stands on the picture where it is drawn.
    int white = 0;
    for (int y = 50; y < 66; ++y)
        for (int x = 50; x < 600; ++x) white += explanation.At(x, y) == mt::White;
    EXPECT_GT(white, 300);

    // The invitation is its three lines on black, naming the overall fortune.
    EXPECT_EQ(support::Differences(invitation, mt::ReferenceFrame(InvitationTexts)), 0);

    // The card's picture lies at (75, 120), left of the text column.
    EXPECT_GT(support::Lit(reading, 75, 120, 235, 400), 160 * 280 * 8 / 10);
    EXPECT_EQ(support::Lit(reading, 0, 120, 75, 480), 0);
    EXPECT_EQ(support::Lit(reading, 235, 120, 250, 480), 0);
    EXPECT_EQ(support::Lit(reading, 0, 400, 250, 480), 0);
    EXPECT_EQ(support::Lit(reading, 0, 0, 640, 50), 0);
}

TEST(MekurinFlow, WithoutPicturesTheScreensAreTextOnBlack)
{
    const Walk w = WalkAllScreens();
    const RunResult result = mt::RunMekurin(w.script, mt::EmptyDir());
    ASSERT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(int(result.presented.size()), w.script.Next());
    EXPECT_EQ(ScreenOf(result, w.explanation), Explanation);
    EXPECT_EQ(ScreenOf(result, w.reading), Reading);
    EXPECT_EQ(ScreenOf(result, w.titleAgain), Title);

    EXPECT_EQ(support::Lit(support::FrameOf(result, 0), 0, 0, 640, 480), 0);
    EXPECT_EQ(support::Lit(support::FrameOf(result, w.end), 0, 0, 640, 480), 0);
    EXPECT_EQ(support::Differences(support::FrameOf(result, w.explanation),
                                   mt::ReferenceFrame(ExplanationTexts)),
              0);
    EXPECT_EQ(support::Differences(support::FrameOf(result, w.invitation),
                                   mt::ReferenceFrame(InvitationTexts)),
              0);
    // The reading shows its texts and no picture.
    const auto& reading = support::FrameOf(result, w.reading);
    EXPECT_EQ(support::Lit(reading, 0, 120, 250, 480), 0);
    EXPECT_GT(support::Lit(reading, 250, 100, 640, 116), 0);   // the card's name
    EXPECT_GT(support::Lit(reading, 250, 170, 640, 480), 0);   // its fortune
}

// Scripts that leave the game on each screen, with the frame that shows it.
struct OnScreen {
    const char* name;
    int screen;
    std::function<void(Script&)> reach;
};

const std::vector<OnScreen> AllScreens = {
    {"first frame", Title, [](Script&) {}},
    {"title", Title, [](Script& s) { s.Idle(3); }},
    {"explanation", Explanation, [](Script& s) { mt::ToExplanation(s); }},
    {"invitation", Invitation, [](Script& s) { mt::ToExplanation(s), mt::ToInvitation(s); }},
    {"reading", Reading,
     [](Script& s) { mt::ToExplanation(s), mt::ToInvitation(s), mt::ToReading(s); }},
    {"end", End,
     [](Script& s) {
         mt::ToExplanation(s), mt::ToInvitation(s), mt::ToReading(s), mt::ToEnd(s);
     }},
    {"title again", Title,
     [](Script& s) {
         mt::ToExplanation(s), mt::ToInvitation(s), mt::ToReading(s), mt::ToEnd(s);
         mt::ToTitle(s);
     }},
};

TEST(MekurinFlow, EscapeEndsTheGameBeforeDrawingItsFrame)
{
    for (const OnScreen& c : AllScreens) {
        SCOPED_TRACE(c.name);
        Script s;
        c.reach(s);
        const int escape = s.Next();
        s.Press({DIK_ESCAPE});
        s.Idle(5);   // never reached
        const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.framesStarted, escape + 1);
        ASSERT_EQ(int(result.presented.size()), escape);
        if (escape > 0) {
            EXPECT_EQ(result.presented.back().frame, escape - 1);
            EXPECT_EQ(mt::StateAfter(result, escape - 1).screen, c.screen);
        }
    }
}

// Runs WinMain and ends with a status that tells where the game was left:
// 100 + 10 x its screen + its card-drawn flag (or WinMain's own failure).
int WinMainThenState(void* instance, void* previous, char* commandLine, int show)
{
    const int code = WinMain(instance, previous, commandLine, show);
    return code != 0 ? code : 100 + 10 * int(Tarot.Screen) + Tarot.CardDrawnFlag;
}

TEST(MekurinFlow, EscapeWithTheKeyThatMovesOnEndsBeforeTheScreenActs)
{
    // Escape comes down in the same frame as the key that would leave the
    // screen: the game ends on that screen, its step never run.
    const int moveOn[] = {DIK_RETURN, DIK_RETURN, DIK_Z, DIK_RETURN, DIK_RETURN, DIK_RETURN, DIK_RETURN};
    for (size_t i = 0; i < AllScreens.size(); ++i) {
        const OnScreen& c = AllScreens[i];
        SCOPED_TRACE(c.name);
        Script s;
        c.reach(s);
        const int escape = s.Next();
        s.Press({moveOn[i], DIK_ESCAPE});
        s.Idle(3);   // never reached
        const RunResult result = mt::RunMekurin(s, mt::EmptyDir(), 1, WinMainThenState);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 100 + 10 * c.screen + (c.screen == Reading ? 1 : 0));
        EXPECT_EQ(result.framesStarted, escape + 1);
        EXPECT_EQ(int(result.presented.size()), escape);
    }
}

TEST(MekurinFlow, EscapeHeldWithOtherKeysStillEnds)
{
    Script s;
    s.Press({DIK_RETURN, DIK_Z, DIK_ESCAPE});
    s.Idle(3);
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.framesStarted, 1);
    EXPECT_TRUE(result.presented.empty());
}

TEST(MekurinFlow, ClosingTheWindowEndsTheGameWithZero)
{
    for (const OnScreen& c : AllScreens) {
        SCOPED_TRACE(c.name);
        Script s;
        c.reach(s);
        s.Idle();   // the screen's frame; the window closes after it
        const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.framesStarted, s.Next());
        EXPECT_EQ(int(result.presented.size()), s.Next());
        EXPECT_EQ(ScreenOf(result, s.Next() - 1), c.screen);
    }
}

TEST(MekurinFlow, EnterHeldPassesOnlyOneScreen)
{
    Script s;
    s.Hold({DIK_RETURN}, 4);          // frames 0..3: title, then explanation
    s.Hold({DIK_RETURN, DIK_Z}, 1);   // frame 4: Z moves on while Enter is held
    s.Hold({DIK_RETURN}, 5);          // frames 5..9: the invitation waits
    s.Idle();                         // frame 10: released
    s.Hold({DIK_RETURN}, 8);          // frames 11..18: pressed and held
    s.Idle();                         // frame 19
    s.Hold({DIK_RETURN}, 8);          // frames 20..27
    s.Idle();                         // frame 28
    s.Hold({DIK_RETURN}, 4);          // frames 29..32
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
    ASSERT_EQ(int(result.presented.size()), s.Next());
    std::vector<int> expected = {Title};
    expected.insert(expected.end(), 4, Explanation);   // 1..4
    expected.insert(expected.end(), 7, Invitation);    // 5..11
    expected.insert(expected.end(), 9, Reading);       // 12..20
    expected.insert(expected.end(), 9, End);           // 21..29
    expected.insert(expected.end(), 4, Title);         // 30..33
    expected.resize(s.Next());
    EXPECT_EQ(Screens(result, s.Next()), expected);
}

TEST(MekurinFlow, ZAlreadyDownShowsTheExplanationForOneFrame)
{
    Script s;
    s.Hold({DIK_Z}, 1);               // frame 0: Z alone does nothing on the title
    s.Hold({DIK_Z, DIK_RETURN}, 1);   // frame 1: Enter with Z held
    s.Hold({DIK_Z}, 3);               // frames 2..4
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
    EXPECT_EQ(Screens(result, s.Next()),
              (std::vector<int>{Title, Title, Explanation, Invitation, Invitation}));
    // The one explanation frame was drawn in full.
    EXPECT_EQ(support::Differences(support::FrameOf(result, 2), mt::ReferenceFrame(ExplanationTexts)), 0);
}

TEST(MekurinFlow, ZOnlyActsOnTheExplanation)
{
    Script s;
    s.Hold({DIK_Z}, 3);     // Z on the title does nothing
    mt::ToExplanation(s);   // frames 3, 4
    s.Idle();               // 5
    s.Hold({DIK_Z}, 4);     // 6..9: the first Z frame moves on
    s.Hold({DIK_Z}, 2);     // 10, 11: Z on the invitation does nothing
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
    EXPECT_EQ(Screens(result, s.Next()),
              (std::vector<int>{Title, Title, Title, Title, Explanation, Explanation,
                                Explanation, Invitation, Invitation, Invitation, Invitation,
                                Invitation}));
}

TEST(MekurinFlow, AnInactiveWindowPausesTheGameOnItsScreen)
{
    Script s;
    mt::ToExplanation(s);
    mt::ToInvitation(s);
    mt::ToReading(s);   // frame 5 draws the card
    kitdriver::FrameInput away = kitdriver::Keys({DIK_RETURN});
    away.inactive = true;   // keys pressed elsewhere do not reach the game
    s.Add(away, 5);
    s.Idle(2);
    const RunResult result = mt::RunMekurin(s, mt::EmptyDir());
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.framesStarted, 8);
    for (int f : {6, 7}) {
        EXPECT_EQ(ScreenOf(result, f), Reading);
        EXPECT_EQ(support::FrameOf(result, f).randomUpToCalls, 1);
        EXPECT_EQ(support::FrameOf(result, f).hash, support::FrameOf(result, 5).hash);
    }
}

TEST(MekurinFlow, StartUpFailsWhileAnotherProgramOfTheSetRuns)
{
    const support::TempDir lockDir;
    const std::string lockFile = lockDir / ("gamekit-" + std::to_string(getuid()) + ".lock");
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

    kitdriver::RunOptions options;
    kitdriver::Append(options.input, kitdriver::FrameInput{}, 3);
    options.workDir = mt::RealPictures();
    options.singleInstanceLock = true;
    options.lockDir = lockDir.path();
    const RunResult result = kitdriver::Run(WinMain, options);
    close(fd);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 255);   // -1
    EXPECT_EQ(result.framesStarted, 0);
    EXPECT_TRUE(result.presented.empty());
}

}  // namespace
