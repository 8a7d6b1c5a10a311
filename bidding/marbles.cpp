// Marble rows: n marbles as 10-, 5- and 1-marble pictures, largest first,
// in rows at most 135 pixels wide starting at y 220.
#include "bidding.h"

int DrawMarbleRows(int n, int x)
{
    const BiddingImages& img = Yurarin.Images;
    int offset = 0;
    int y = 220;
    while (n > 0) {
        int value, advance;
        ImageHandle image;
        if (n >= 10) {
            value = 10, advance = 40, image = img.Marble10;
        } else if (n >= 5) {
            value = 5, advance = 30, image = img.Marble5;
        } else {
            value = 1, advance = 20, image = img.Marble1;
        }
        if (offset + advance > 135) {
            offset = 0;
            y += 40;
        }
        DrawImageAt(x + offset, y, image, 1);
        offset += advance;
        n -= value;
    }
    return 0;
}
