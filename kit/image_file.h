// Reading picture files into images.
#pragma once

#include "kit_state.h"

namespace kitimpl {

// Reads a PNG, JPEG or BMP file (told apart by its first bytes, whatever
// its name) into premultiplied ARGB pixels. `path` is as a program passes
// it. Anything else, a file that is not a regular file, a broken picture or
// one too large gives false and a log line naming the file and the reason.
bool DecodeFile(const char* path, Image* out);

}  // namespace kitimpl
