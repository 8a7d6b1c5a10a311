// Process entry point of every game: hands over to the program's WinMain.
#include "kit.h"

int main()
{
    static char emptyCommandLine[] = "";
    return WinMain(nullptr, nullptr, emptyCommandLine, 1);
}
