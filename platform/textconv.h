#pragma once

// Conversions of text at the boundary of files and records: the program keeps UTF-8 inside,
// files hold UTF-16LE ("wide") or the 8-bit system code page, CP932 ("ANSI").

#include <cstddef>
#include <string>

namespace platform {

// The text as UTF-16 (invalid UTF-8 sequences become U+FFFD).
std::u16string utf8ToUtf16(const std::string& text);
// Back to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);
// The text in the system code page (CP932), cut to at most maxChars characters and maxBytes
// bytes without splitting a character; characters the code page lacks become '?'.
std::string utf8ToAnsi(const std::string& text, size_t maxChars, size_t maxBytes);
// Back from the system code page; undecodable bytes become U+FFFD.
std::string ansiToUtf8(const std::string& ansi);

}  // namespace platform
