#pragma once

// Where the old image's origin lands when a canvas of oldSize becomes one of newSize pinned at
// an anchor.

#include "base/records.h"
#include "foundation/docenums.h"

// dx = W - w, dy = H - h, halves rounding toward zero: pgtL (0, dy/2), pgtBL (0, dy), pgtT
// (dx/2, 0), pgtC (dx/2, dy/2), pgtB (dx/2, dy), pgtTR (dx, 0), pgtR (dx, dy/2), pgtBR (dx, dy);
// pgtTL and any other value (0, 0).
sPos getAnchorOffset(const sSize& newSize, const sSize& oldSize, pgType place);
