#pragma once

// A drawing surface seen by Qt without a copy: its 32-bit pixels (bytes b, g, r, a, rows
// top-down with no gap) are QImage's ARGB32 words.  The wrap borrows the pixels: it is valid
// while the surface keeps its size.

#include <QImage>

#include "ui/memorygraphic.h"

// Null while the surface is empty.
QImage wrapMemoryGraphic(const TMemoryGraphic& Graphic);
