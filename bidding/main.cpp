// Yurarin's entry point, start-up, input, frame loop and the screens that
// belong to no match: the title, the three help pages and the result delay.
#include <cstdlib>

#include "bidding.h"

// The single program state, set to its start values by WinMain before start-up; ResetMatch later
// replaces only its Match.
BiddingGlobals Yurarin;

bool InBox(const HitBox& box, int x, int y)
{
    // The comparisons are strict, so a point on an edge is outside: StartBox {220, 250, 420, 290}
    // takes x 221..419 and y 251..289.
    return box.Left < x && x < box.Right && box.Top < y && y < box.Bottom;
}

bool MouseIn(const HitBox& box)
{
    return InBox(box, Yurarin.MouseX, Yurarin.MouseY);
}

bool LeftClicked()
{
    // A click counts only in the frame the button went down. UpdateMouseState raises the count to
    // 1 in the first held frame and to 2 in the next, so holding the button does not repeat the
    // click.
    return Yurarin.MouseHoldCounts[0] == 1;
}

bool EnterPressed()
{
    // The same rule for Enter, with the per-key counts that UpdateKeyHoldCounts keeps.
    return Yurarin.KeyHoldCounts[DIK_RETURN] == 1;
}

static void LoadImages()
{
    BiddingImages& img = Yurarin.Images;
    img.Title = LoadImageFile("img\\title.png", 0);
    img.StartButton = LoadImageFile("img\\start_q.png", 0);
    img.StartButtonLit = LoadImageFile("img\\start_e.png", 0);
    img.HelpButton = LoadImageFile("img\\help_q.png", 0);
    img.HelpButtonLit = LoadImageFile("img\\help_e.png", 0);
    img.Frame = LoadImageFile("img\\枠.png", 0);
    img.OkButton = LoadImageFile("img\\button_ok.png", 0);
    img.Background = LoadImageFile("img\\back.png", 0);
    img.OkButtonLit = LoadImageFile("img\\button_ok_2.png", 0);
    // Indexed by card number, so entry 0 is null and the loop starts at 1; CardImages[0] keeps its
    // -1.
    static const char* const cards[CardCount + 1] = {
        nullptr,
        "img\\card_1.jpg", "img\\card_2.jpg", "img\\card_3.jpg", "img\\card_4.jpg",
        "img\\card_5.jpg", "img\\card_6.jpg", "img\\card_7.jpg", "img\\card_8.jpg",
        "img\\card_9.jpg", "img\\card_10.jpg", "img\\card_11.jpg", "img\\card_12.jpg",
        "img\\card_13.jpg", "img\\card_14.jpg", "img\\card_15.jpg",
    };
    for (int n = 1; n <= CardCount; ++n) img.CardImages[n] = LoadImageFile(cards[n], 0);
    // The index is the digit itself, as DrawNumber picks DigitImages[value % 10].
    static const char* const digits[10] = {
        "img\\num_0.png", "img\\num_1.png", "img\\num_2.png", "img\\num_3.png", "img\\num_4.png",
        "img\\num_5.png", "img\\num_6.png", "img\\num_7.png", "img\\num_8.png", "img\\num_9.png",
    };
    for (int d = 0; d < 10; ++d) img.DigitImages[d] = LoadImageFile(digits[d], 0);
    img.Minus = LoadImageFile("img\\num_-.png", 0);
    img.CardPointsLabel = LoadImageFile("img\\num_card.png", 0);
    img.MarblesLabel = LoadImageFile("img\\num_point.png", 0);
    img.TotalLabel = LoadImageFile("img\\num_sum.png", 0);
    img.CardBack = LoadImageFile("img\\card.bmp", 0);
    img.BidPanel = LoadImageFile("img\\marble_set.png", 0);
    img.Marble10 = LoadImageFile("img\\marble_10.bmp", 0);
    img.Marble5 = LoadImageFile("img\\marble_5.bmp", 0);
    img.Marble1 = LoadImageFile("img\\marble_1.bmp", 0);
    img.ArrowPlus = LoadImageFile("img\\arrow_plus.png", 0);
    img.ArrowMinus = LoadImageFile("img\\arrow_minus.png", 0);
    img.Player = LoadImageFile("img\\player.png", 0);
    img.Computer = LoadImageFile("img\\cpu.png", 0);
    img.ComputerSmaller = LoadImageFile("img\\shou.png", 0);
    img.BidsEqual = LoadImageFile("img\\equal2.png", 0);
    img.ComputerLarger = LoadImageFile("img\\dai.png", 0);
    img.HelpPages[0] = LoadImageFile("img\\help.png", 0);
    img.HelpPages[1] = LoadImageFile("img\\help2.png", 0);
    img.HelpPages[2] = LoadImageFile("img\\help3.png", 0);
    img.PlayerWins = LoadImageFile("img\\mewin.png", 0);
    img.ComputerWins = LoadImageFile("img\\enwin.png", 0);
}

int InitBiddingGame()
{
    // Any failing step ends start-up with -1, which WinMain returns before any frame is drawn.
    if (ChangeWindowMode(1) != 0) return -1;
    if (InitializeKit() == -1) return -1;
    if (SetWindowTitle("Yurarinなう") == -1) return -1;
    // Every draw goes to the back screen, which PresentScreen shows once per frame.
    SelectDrawTarget(BackScreenTarget);
    // Runs after InitializeKit has succeeded, so every picture is loaded once, with the kit
    // already up.
    LoadImages();
    return 0;
}

int UpdateMouseState()
{
    // A failed read returns -1, and WinMain's nonzero check then ends the frame loop.
    if (ReadMousePosition(&Yurarin.MouseX, &Yurarin.MouseY) == -1) return -1;
    int32_t& left = Yurarin.MouseHoldCounts[0];
    // Bit 1 of the button mask is taken as the left button; other buttons are ignored.
    if (ReadMouseButtons() & 1) {
        // The cap stops a very long hold from overflowing to a value that could read as 1, a fresh
        // click.
        if (left < INT32_MAX) ++left;   // a held button stays above 1
    } else {
        // On release the count returns to 0, so the next press counts 1 again.
        left = 0;
    }
    return 0;
}

int RunBiddingTitle()
{
    const BiddingImages& img = Yurarin.Images;
    // The hover tests come before drawing, so a button is drawn lit in the same frame the mouse is
    // over it.
    const bool onStart = MouseIn(StartBox);
    const bool onHelp = MouseIn(HelpBox);
    DrawImageAt(0, 0, img.Title, 1);
    DrawImageAt(220, 250, onStart ? img.StartButtonLit : img.StartButton, 1);
    DrawImageAt(220, 300, onHelp ? img.HelpButtonLit : img.HelpButton, 1);
    // Start is tested first, but the boxes cannot both hold the mouse: Start spans y 250..290 and
    // Help spans y 300..340.
    if (onStart && LeftClicked()) return BiddingState::Deal;
    if (onHelp && LeftClicked()) return BiddingState::Help1;
    return BiddingState::Title;
}

// One help page over the board; Enter turns to the next, the last leads
// straight into a match.
int RunHelpPage(int page)
{
    // While Enter is not pressed, here[page] keeps the same page. next[2] is Deal, so the third
    // page leads straight into a match. page must be 0..2.
    static const int here[3] = {BiddingState::Help1, BiddingState::Help2, BiddingState::Help3};
    static const int next[3] = {BiddingState::Help2, BiddingState::Help3, BiddingState::Deal};
    DrawImageAt(0, 0, Yurarin.Images.HelpPages[page], 0);
    return EnterPressed() ? next[page] : here[page];
}

int RunBiddingStep(int state)
{
    // Each step draws its screen and returns the state to run in the next frame.
    switch (state) {
    case BiddingState::Title: return RunBiddingTitle();
    case BiddingState::Deal: return DealCard();
    case BiddingState::Bid: return RunBidScreen();
    case BiddingState::Resolve: return ResolveBids();
    case BiddingState::BidResult: return ShowBidResult();
    case BiddingState::Verdict: return ShowVerdict();
    case BiddingState::Reset: return ResetMatch();
    case BiddingState::ResultDelay: return BiddingState::BidResult;   // one frame of the board alone
    case BiddingState::Help1: return RunHelpPage(0);
    case BiddingState::Help2: return RunHelpPage(1);
    case BiddingState::Help3: return RunHelpPage(2);
    }
    // An unknown state is returned unchanged, so the loop keeps drawing only the board.
    return state;
}

int WinMain(void*, void*, char*, int)
{
    // Resets every field to the start values given in bidding.h.
    Yurarin = BiddingGlobals{};
    if (InitBiddingGame() == -1) return -1;

    // The messages are pumped once before the first frame, so a window closed at start skips the
    // loop.
    if (PumpWindowMessages() == 0) {
        do {
            // Any failing kit call breaks out of the loop and goes straight to shutdown.
            if (ClearDrawTarget() != 0) break;
            if (UpdateKeyHoldCounts(Yurarin.KeyHoldCounts) != 0) break;
            if (UpdateMouseState() != 0) break;
            // Fills the screen with white under everything else drawn in the frame.
            DrawRectangle(0, 0, 640, 480, ComposeColor(255, 255, 255), 1);
            // The board is drawn first so each state's screen lands on top of it. The title skips
            // the board and draws its own full picture.
            if (Yurarin.State != BiddingState::Title) DrawBiddingBoard();
            Yurarin.State = RunBiddingStep(Yurarin.State);
            PresentScreen();
        } while (PumpWindowMessages() == 0);
    }

    ShutdownKit();
    // Exits with 0 whether the loop ended because the window closed or because a kit call failed.
    exit(0);
}
