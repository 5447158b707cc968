#pragma once

// The routine types of the smallest pixel operations (pixelput.h holds the routines): what an
// image, a channel or a mix takes to put colours and values into its pixels.

#include <cstdint>

#include "base/records.h"

// Puts colour col into the pixel at dst with alpha a (only a's low byte counts).
using fptrPixelPut4core = void (*)(psBGRA dst, uint32_t col, uint32_t a);
// Mixes the value a into the 8-bit pixel at dst.
using fptrMixPixel1 = void (*)(uint8_t* dst, uint8_t a);
// Puts value v into the 8-bit pixel at dst with coverage a (only a's low byte counts).
using fptrPixelPut1 = void (*)(uint8_t* dst, uint32_t v, uint32_t a);
// Handles one row of w pixels of a blit from src into dst at alpha a.
using fptrBltLine = void (*)(psBGRA dst, const sBGRA* src, int32_t w, uint32_t a);
