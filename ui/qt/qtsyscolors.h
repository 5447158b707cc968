#pragma once

// The skin's system colours from a Qt palette: each Windows role taken from the palette role
// that paints the same part of a window.

#include <QPalette>

#include "ui/systemcolors.h"

// The 28 colours as platform colours, in the order of TSysColorTable.
TSysColorTable sysColorTableFromPalette(const QPalette& Palette);
TSysColor32 sysColor32FromPalette(const QPalette& Palette);
