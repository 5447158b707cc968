#pragma once

// The palette's cursor tables: the screen-cursor slot each tool sub-kind and each tool shows
// over a document window (the slots the main window loads the program's cursors into, from 5,
// the selection cursor, upwards).

#include <cstdint>

#include "foundation/toolkinds.h"

// The slot of the selection cursor, which a value without a cursor of its own shows.
inline constexpr int32_t kSelectCursorSlot = 5;

// The cursor slot of a sub-kind (the freehand tool's is its tool's, see below).
int32_t subKindCursorSlot(TToolSubKind sk);
// The cursor slot of a tool.
int32_t toolDetailCursorSlot(TToolDetail td);
