#pragma once

// Finds the font file of a family through fontconfig.  A family the system does not have (or
// an empty one) falls back to the system's sans-serif font for Japanese, so that kana and kanji
// can always be drawn.

#include <cstdint>
#include <string>

#include "platform/glyphdraw.h"

namespace platform {

struct FontFile {
    std::string path;
    int32_t index = 0;      // the face within the file
    std::string family;     // the family name the file gives first
    bool fellBack = false;  // the requested family was not found
};

// The file that best matches req's family, weight and slant (a leading "@" of the family is
// not part of its name).  False when not even the fallback font can be found.
bool findFontFile(const FontRequest& req, FontFile& out);

}  // namespace platform
