// The reading screen: the card drawn at random, its name, its picture and
// its fortune text wrapped into lines.
#include "tarot.h"
#include "tarot_tables.h"

int DrawCardReading()
{
    // One draw per reading picks both the arcanum and its orientation.
    if (Tarot.CardDrawnFlag == 0) {
        Tarot.CardIndex = RandomUpTo(43);
        Tarot.CardDrawnFlag = 1;
    }
    DrawFormattedText(250, 100, Tarot.WhiteColor, "%s", CardNameTable[Tarot.CardIndex]);
    DrawImageAt(75, 120, Tarot.CardImageHandles[Tarot.CardIndex], 1);
    return DrawFortuneText();
}

// Draws the fortune of the current card line by line from y 150, 20 pixels
// apart: a line ends at a line break or after FortuneLineBytes bytes.
int DrawFortuneText()
{
    const char* text = FortuneTextTable[Tarot.FortuneCategory][Tarot.CardIndex];
    char line[200];
    int pending = 0;
    int y = 150;

    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\n') {
            // Tested before the length, so a full line followed by a line
            // break gives one line, not a line and an empty one.
            line[pending] = '\0';
            DrawFormattedText(250, y, Tarot.WhiteColor, "%s", line);
            y += 20;
            pending = 0;
        } else if (pending < FortuneLineBytes) {
            line[pending++] = c;
        } else {
            line[pending] = '\0';
            DrawFormattedText(250, y, Tarot.WhiteColor, "%s", line);
            y += 20;
            line[0] = c;
            pending = 1;
        }
    }
    line[pending] = '\0';
    DrawFormattedText(250, y, Tarot.WhiteColor, "%s", line);
    return 0;
}
