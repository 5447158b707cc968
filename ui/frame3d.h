#pragma once

// The 3D frames of the docking windows and panels, drawn on a surface: one-pixel lines that
// paint every corner once, the left and top sides in one colour (with the bottom-left corner)
// and the right and bottom sides in the other (with the top-right corner); every pixel
// replaced, colour and alpha.  A fill, when given, covers the rectangle inside the frame.

#include <optional>

#include "base/records.h"
#include "ui/memorygraphic.h"
#include "ui/systemcolors.h"

void drawFrame3D(TMemoryGraphic& G, const TRect& R, TColor32 TopLeft, TColor32 BottomRight,
                 std::optional<TColor32> Fill);
// The outer frame without fill, then the rectangle one pixel in with the inner frame and the
// fill.
void drawDoubleFrame3D(TMemoryGraphic& G, const TRect& R, TColor32 OuterTopLeft,
                       TColor32 InnerTopLeft, TColor32 InnerBottomRight, TColor32 OuterBottomRight,
                       std::optional<TColor32> Fill);
// Outer scBtnShadow / scBtnHighlight, inner scWindowFrame on all four sides.
void drawSunkenFrame(TMemoryGraphic& G, const TRect& R, const TSysColor32& C,
                     std::optional<TColor32> Fill);
// scBtnHighlight top-left, scBtnShadow bottom-right.
void drawRaisedFrame(TMemoryGraphic& G, const TRect& R, const TSysColor32& C,
                     std::optional<TColor32> Fill);
