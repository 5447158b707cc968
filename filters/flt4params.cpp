#include "filters/flt4params.h"

#include "document/masks/maskdata.h"

uint32_t maskValueOnLayer(const CMaskData* mask, const sPos* layerPos, int32_t x, int32_t y) {
    if (mask == nullptr) return 0;
    const sPos pos = layerPos != nullptr ? *layerPos : sPos{};
    // Wrapping arithmetic: a far point simply lands outside the mask image.
    const int32_t px = int32_t(uint32_t(x) - uint32_t(pos.X));
    const int32_t py = int32_t(uint32_t(y) - uint32_t(pos.Y));
    return uint32_t(mask->getMaskValue(px, py));
}

uint32_t maskValueFull(const CMaskData*, const sPos*, int32_t, int32_t) {
    return 255;
}
