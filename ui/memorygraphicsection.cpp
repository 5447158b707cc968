/*
 * Moves 32-bit pixels between a drawing surface and a bitmap section, one row at a time, in either
 * direction. Both functions take the size of the area from the section, never from the surface.
 */
#include "ui/memorygraphicsection.h"

#include <algorithm>

void copySurfaceToSection(const TMemoryGraphic& G, int32_t X, int32_t Y, platform::DibSection& S) {
    for (int32_t y = 0; y < S.height(); ++y)
        std::copy_n(reinterpret_cast<const uint8_t*>(G.Seek(X, Y + y)), 4 * size_t(S.width()),
                    S.row(y));
}

void copySectionToSurface(const platform::DibSection& S, TMemoryGraphic& G, int32_t X, int32_t Y,
                          bool KeepAlpha) {
    for (int32_t y = 0; y < S.height(); ++y) {
        const uint8_t* src = S.row(y);
        TColor32* dst = G.Seek(X, Y + y);
        if (!KeepAlpha) {
            std::copy_n(src, 4 * size_t(S.width()), reinterpret_cast<uint8_t*>(dst));
            continue;
        }
        // Each source pixel is four bytes, but only the three colour bytes are written; src still
        // steps by 4 to skip the alpha byte.
        for (int32_t x = 0; x < S.width(); ++x, src += 4, ++dst) {
            dst->B = src[0];
            dst->G = src[1];
            dst->R = src[2];
        }
    }
}
