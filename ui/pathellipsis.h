#pragma once

// A path shortened to a width with an ellipsis in the middle: as much as fits of its start,
// "...", and its last part from the last separator ("/" or "\") on, which is kept whole while
// it can be.  The end of the text is what stays longest, so a mark after the name (the "*" of
// a modified file) shows whenever anything of the text does.

#include <cstdint>
#include <functional>
#include <string>

// The width of a UTF-8 text in the font it is drawn in.
using TTextWidth = std::function<int32_t(const std::string&)>;

inline constexpr const char* kPathEllipsis = "...";

// Text when it fits MaxWidth; else the first of these that fits: the longest start of the text
// before its last part, "..." and the last part (the start may be empty); "..." and the
// longest end of the last part; the longest end of the text alone; the empty text.  Texts are
// cut between characters, never inside one.
std::string pathEllipsis(const std::string& Text, int32_t MaxWidth, const TTextWidth& Width);
