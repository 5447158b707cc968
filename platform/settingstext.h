#pragma once

// The text form of a settings store, as its file holds it: UTF-8 lines ending in '\n'.
//
//   LOOMSTEAD settings 1
//
//   [penSetting\pen3]
//   dword airMap=00000002
//   string face=ＭＳ ゴシック
//   binary WIDTH=0000000000002440
//
// The first line names the format.  A line "[path]" begins a key (the empty path is the root),
// the lines after it are its values: the kind, one space, the name, '=' and the data, a DWORD
// as eight hexadecimal digits, binary data as two hexadecimal digits a byte, a string as its
// text.  In paths, names and strings every byte that could break a line or the layout is
// written as '%' and two hexadecimal digits: the control characters, DEL, '%', '=', the UTF-8
// forms of the other invisible line and format characters (U+0080..U+009F, U+2028, U+2029,
// U+FEFF), a space at the end, and each byte that is not part of a valid UTF-8 character; so
// every string and every name comes back byte for byte.  Empty lines and lines beginning with
// '#' are passed over; a last line without its '\n' is taken for a file cut short and skipped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/settingsstore.h"

namespace platform {

std::string formatSettingsText(const MemorySettingsStore& store);

struct SettingsTextReport {
    bool recognised = false;  // the first line names the format
    size_t ignoredLines = 0;  // lines that made no sense, skipped
};

// Adds the keys and values of text to store (a later line for the same value replaces an
// earlier one).  Nothing is read when the first line does not name the format.  A line that
// makes no sense is skipped, and so are the value lines after a key line that makes no sense.
SettingsTextReport parseSettingsText(std::span<const uint8_t> text, MemorySettingsStore& store);

}  // namespace platform
