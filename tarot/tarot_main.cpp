// Mekurin's start-up, frame loop and screens.
#include "tarot.h"
#include "tarot_tables.h"

TarotState Tarot;

static void DrawTitleScreen()
{
    DrawImageAt(0, 0, Tarot.TarotTitleImage, 1);
    if (Tarot.KeyHoldCounts[DIK_RETURN] == 1) Tarot.Screen = TarotScreen::Explanation;
}

static void DrawExplanationScreen()
{
    const ColorValue white = Tarot.WhiteColor;
    DrawImageAt(0, 0, Tarot.TarotBackgroundImage, 1);
    DrawFormattedText(50, 50, white, "このゲームは貴方の占いたい事柄を選択し、");
    DrawFormattedText(50, 70, white, "一枚のタロットカードをめくる事で、");
    DrawFormattedText(50, 90, white, "貴方の運命を占う、ワンスプレッド型のタロット占いです。");
    DrawFormattedText(100, 120, white, "好きな占いを選んでください");
    // Two ASCII spaces, then one ideographic space.
    DrawFormattedText(170, 160, white, "全体運占い  　[PUSH Z]");
    // Z chooses the overall fortune, the only reading offered; it acts
    // while held, not only on the first frame of a press.
    if (Tarot.KeyHoldCounts[DIK_Z] != 0) Tarot.Screen = TarotScreen::Invitation;
}

static void DrawInvitationScreen()
{
    const ColorValue white = Tarot.WhiteColor;
    DrawFormattedText(50, 50, white, "それでは、%sのタロット占いを始めます。",
                      CategoryNameTable[Tarot.FortuneCategory]);
    DrawFormattedText(50, 100, white, "貴方の気持ちを指先に込めて、ENTERキーを押して下さい。");
    DrawFormattedText(50, 120, white, "貴方の運命を導く、一枚のカードを表示します。");
    if (Tarot.KeyHoldCounts[DIK_RETURN] == 1) Tarot.Screen = TarotScreen::Reading;
}

static void DrawReadingScreen()
{
    DrawFormattedText(50, 50, Tarot.WhiteColor, "貴方の運命を表すカードは");
    DrawCardReading();
    if (Tarot.KeyHoldCounts[DIK_RETURN] == 1) Tarot.Screen = TarotScreen::End;
}

static void DrawEndScreen()
{
    DrawImageAt(0, 0, Tarot.TarotEndImage, 1);
    if (Tarot.KeyHoldCounts[DIK_RETURN] == 1) Tarot.Screen = TarotScreen::Title;
    // The next pass through the reading draws a new card.
    Tarot.CardDrawnFlag = 0;
    Tarot.FortuneCategory = 0;
}

void StepTarotScreen()
{
    switch (Tarot.Screen) {
    case TarotScreen::Title: DrawTitleScreen(); break;
    case TarotScreen::Explanation: DrawExplanationScreen(); break;
    case TarotScreen::Invitation: DrawInvitationScreen(); break;
    case TarotScreen::Reading: DrawReadingScreen(); break;
    case TarotScreen::End: DrawEndScreen(); break;
    }
}

int WinMain(void*, void*, char*, int)
{
    Tarot = TarotState{};
    Tarot.Screen = TarotScreen::Title;

    ChangeWindowMode(1);
    if (InitializeKit() == -1) return -1;
    if (SelectDrawTarget(BackScreenTarget) != 0) return -1;
    Tarot.WhiteColor = ComposeColor(255, 255, 255);

    // A picture that fails to load keeps -1 and is simply not drawn.
    for (int k = 0; k < CardCount; ++k) {
        Tarot.CardImageHandles[k] = LoadImageFile(CardImageFileNames[k], 0);
    }
    Tarot.TarotTitleImage = LoadImageFile("Mekurinスタート画面3.png", 0);
    Tarot.TarotBackgroundImage = LoadImageFile("Mekurin背景.png", 0);
    Tarot.TarotEndImage = LoadImageFile("Mekurinエンド画面1.png", 0);

    while (PumpWindowMessages() == 0) {
        if (ClearDrawTarget() != 0) break;
        if (UpdateKeyHoldCounts(Tarot.KeyHoldCounts) != 0) break;
        // Escape ends the game before anything of this frame is drawn.
        if (Tarot.KeyHoldCounts[DIK_ESCAPE] != 0) break;
        StepTarotScreen();
        PresentScreen();
    }

    ShutdownKit();
    return 0;
}
