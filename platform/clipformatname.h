#pragma once

// The names of clipboard formats: the formats a program registers by name, and the standard
// device-independent bitmap.  The same name gives the same id for the life of the process, new
// ids from 0xC000 on, so that a clipboard of the window system can tell its formats by name.

#include <string>

#include "platform/clipentries.h"

namespace platform {

// The standard format of a device-independent bitmap.
inline constexpr ClipFormat kClipFormatDib = 8;

// The id of the format called name.
ClipFormat registerClipFormat(const std::string& name);
// The name a format was registered under; empty for one never registered.
std::string clipFormatName(ClipFormat format);

}  // namespace platform
