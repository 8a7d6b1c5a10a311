// Mekurin's fixed data: card names, picture files, categories, fortunes.
// Every text is a NUL-terminated code page 932 string.
#pragma once

#include "tarot.h"

// Row k: the name of card k ("０ THE FOOL 正位置"); cards 0..21 upright,
// 22..43 the same arcana reversed.
extern const char CardNameTable[CardCount][30];

// Picture file of card k, relative to the working directory:
// "0 THE FOOL N.png" .. "21 THE WORLD N.png", then the same ending " M.png".
extern const char* const CardImageFileNames[CardCount];

// Row c: the name of fortune category c ("全体運", ...).
extern const char CategoryNameTable[CategoryCount][10];

// [category][card]: the fortune text. Category 0 texts start with a line
// break and hold only double-byte characters and line breaks after it.
extern const char FortuneTextTable[CategoryCount][CardCount][400];
