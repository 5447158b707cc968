#pragma once

// The program's own cursors: their resource names and the numbered screen-cursor slots the
// main window loads them into at its creation, from 5 upwards in this order, slot 38 left
// empty.

#include <cstdint>
#include <string_view>

// The first and the last slot, and the one left empty.
inline constexpr int32_t kFirstCursorSlot = 5;
inline constexpr int32_t kLastCursorSlot = 53;
inline constexpr int32_t kEmptyCursorSlot = 38;

// The resource name of slot (empty for the empty slot and outside 5..53).
std::string_view cursorName(int32_t slot);
// The slot of a resource name; -1 for a name the program has no cursor of.
int32_t cursorSlot(std::string_view name);
