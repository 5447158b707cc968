#pragma once

// Copies between a drawing surface and a bitmap section, for the drawing the device context
// does on a copy of the surface's pixels (text, plain lines).

#include <cstdint>

#include "platform/memorydc.h"
#include "ui/memorygraphic.h"

// The section's width x height pixels of the surface from (X, Y) into the section; the area
// must lie on the surface.
void copySurfaceToSection(const TMemoryGraphic& G, int32_t X, int32_t Y, platform::DibSection& S);
// Back from the section to (X, Y); with KeepAlpha only the colour bytes, the surface's alpha
// kept.
void copySectionToSurface(const platform::DibSection& S, TMemoryGraphic& G, int32_t X, int32_t Y,
                          bool KeepAlpha);
