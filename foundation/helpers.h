#pragma once

// Small helpers shared by many units: arrow keys as steps, keeping windows on the screen,
// moving stream bytes into a clipboard block, allocation and file opening that give nothing
// instead of raising, path pieces, a copy of a wide text, the modifier state as bits, and a
// decimal parser for ANSI text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "base/stream.h"
#include "platform/clipboard.h"
#include "platform/filestream.h"
#include "platform/screen.h"
#include "platform/windowid.h"

// Bits of getShiftBits: set while the key or button is down.
constexpr int32_t SHIFT_BIT_SHIFT = 1;
constexpr int32_t SHIFT_BIT_ALT = 2;
constexpr int32_t SHIFT_BIT_CTRL = 4;
constexpr int32_t SHIFT_BIT_LBUTTON = 8;
constexpr int32_t SHIFT_BIT_RBUTTON = 16;
constexpr int32_t SHIFT_BIT_MBUTTON = 32;

// The left, up, right and down arrow keys (virtual keys 0x25 .. 0x28) give (-1, 0), (0, -1),
// (1, 0), (0, 1) in *step (when step is given) and true; any other key false, step unchanged.
bool arrowKeyToStep(int32_t key, sPos* step);

// Moves the window's rectangle into the virtual screen by fitBoxInBox (an axis of size 0 takes
// the primary screen's size); pos receives the resulting top-left.  True when that differs from
// the window's present top-left; a window larger than the screen stays where it is (false).
// An unknown window gives false with pos (0, 0).
bool fitWindowToScreen(platform::WindowId hwnd, sPos& pos);
// fitWindowToScreen of the form's window; when it moved, the form's Left and Top are set.
bool fitFormToScreen(platform::MovableWindow& form);

// A zero-filled block of bytes filled from the stream's current position; nullptr (nothing
// allocated, or the block freed) when bytes is 0, the stream has fewer bytes left, or the read
// falls short.
platform::HGlobal streamToGlobal(TStream& stream, int64_t bytes);

// Does nothing and returns flag; stands on error paths.
uint8_t debugNop(uint8_t flag);

// p receives a new uninitialised block of size bytes; false with p empty when size is 0 or the
// memory cannot be had.
bool safeGetMem(std::unique_ptr<uint8_t[]>& p, size_t size);

// A file stream in the given mode (fmCreate, fmOpenRead ... with a share mode); nullptr instead
// of an error.
std::unique_ptr<TFileStream> openFileStream(const std::string& path, uint32_t mode);

// The file name without folder and extension (the extension starts at the name's last '.').
std::string fileTitle(const std::string& path);
// folder with a trailing '/' added when missing, then name.  An empty folder gives name alone
// (not "/name", which would be a path below the root).
std::string joinPath(const std::string& folder, const std::string& name);

// A new copy of the zero-terminated text src with its terminator; nullptr when src is nullptr
// or the memory cannot be had.
std::unique_ptr<char16_t[]> dupWideString(const char16_t* src);

// The modifier bits above from the present key state.
int32_t getShiftBits();

// Advances p over blanks (0x20 only) and returns how many it skipped.
int32_t skipSpaces(const char*& p);
// '0' .. '9'.
bool isDigitChar(char c);
// Reads a decimal number after leading blanks: value = the number, count = the characters
// consumed (blanks and digits), true.  Without a digit after the blanks: value 0, false.  A
// number above 2147483647 is an error: false, value clamped to 2147483647, and count still takes
// in the whole run of digits.  A null s: false, value 0, count 0.
bool parseDecimal(const char* s, int32_t& value, int32_t& count);
// Index of the first c in the zero-terminated text s, or the text's length when c does not
// occur (0 for a null s).
int32_t findCharIndex(const char* s, char c);
