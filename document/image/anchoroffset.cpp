// The offset of a canvas resize.

#include "document/image/anchoroffset.h"

#include <cstdint>

// Each axis is handled alone: the left or top side gives 0, the middle half the difference, the
// far side all of it. Growing 100 x 50 to 151 x 80 at pgtC gives (25, 15); a difference of -5
// halves to -2.
sPos getAnchorOffset(const sSize& newSize, const sSize& oldSize, pgType place) {
    const int32_t dx = newSize.x - oldSize.x;
    const int32_t dy = newSize.y - oldSize.y;
    switch (place) {
        case pgtL:
            return {0, dy / 2};
        case pgtBL:
            return {0, dy};
        case pgtT:
            return {dx / 2, 0};
        case pgtC:
            return {dx / 2, dy / 2};
        case pgtB:
            return {dx / 2, dy};
        case pgtTR:
            return {dx, 0};
        case pgtR:
            return {dx, dy / 2};
        case pgtBR:
            return {dx, dy};
        default:
            return {0, 0};
    }
}
