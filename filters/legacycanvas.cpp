/*
 * Joins a layer's block image to the active mask, so that a kernel can ask how strongly a pixel is
 * affected and write a colour back with that strength. A kernel builds the canvas, checks usable()
 * before it asks for a size or writes, then hands the result of amount to put. The canvas keeps
 * plain pointers, so the layer's image and the mask must outlive it. Rectangle clipping and a
 * bounded double-to-integer conversion complete the set.
 */
#include "filters/legacycanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/image/blockvmtc.h"
#include "document/image/paintputs.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "filters/flt4core.h"
#include "foundation/pixelput.h"

CLegacyCanvas::CLegacyCanvas(CLayerData& layer, const CMaskData* mask)
    : m_image(layer.imageTC.get()), m_mask(hasMask(mask) ? mask : nullptr) {
    if (m_mask != nullptr) {
        m_dx = m_mask->viewPos.X - layer.viewPos.X;
        m_dy = m_mask->viewPos.Y - layer.viewPos.Y;
    }
}

bool CLegacyCanvas::usable() const {
    return m_image != nullptr && m_image->isEnable() && m_image->width() > 0 &&
           m_image->height() > 0;
}

int32_t CLegacyCanvas::width() const {
    return m_image->width();
}

int32_t CLegacyCanvas::height() const {
    return m_image->height();
}

uint32_t CLegacyCanvas::amount(int32_t x, int32_t y) const {
    if (m_mask == nullptr) return 255;
    // The sums are formed in 64 bits because x plus the offset can leave the int32 range; such a
    // position gives 0.
    const int64_t mx = int64_t(x) + m_dx, my = int64_t(y) + m_dy;
    if (mx < std::numeric_limits<int32_t>::min() || mx > std::numeric_limits<int32_t>::max() ||
        my < std::numeric_limits<int32_t>::min() || my > std::numeric_limits<int32_t>::max())
        return 0;
    return m_mask->effectMask(int32_t(mx), int32_t(my), 255);
}

bool CLegacyCanvas::put(int32_t x, int32_t y, uint32_t col, uint32_t m, ELegacyPut how) const {
    psBGRA px = m_image->seekPixelNC(x, y);
    if (px == nullptr) return false;
    switch (how) {
        case ELegacyPut::Blend:
            pixelPutBlend(px, col, m);
            break;
        case ELegacyPut::Merge:
            putAlphaMerge(px, col, m);
            break;
        case ELegacyPut::Replace:
            // Only the low 8 bits of m are tested, so an amount of 256 would count as 0.
            if ((m & 255) != 0) *px = sBGRA::fromWord(col);
            break;
    }
    return true;
}

bool legacyFilterRect(const CLayerData& layer, const CMaskData* mask, sRect* clip, sRect& rect) {
    sRect r;
    if (!getFilterRect(layer, mask, r) || r.x0 >= r.x1 || r.y0 >= r.y1) return false;
    if (clip != nullptr) {
        // clip is written before the emptiness test, so it holds the empty intersection when the
        // answer is false; rect is set only on success.
        r = {std::max(r.x0, clip->x0), std::max(r.y0, clip->y0), std::min(r.x1, clip->x1),
             std::min(r.y1, clip->y1)};
        *clip = r;
        if (r.x0 >= r.x1 || r.y0 >= r.y1) return false;
    }
    rect = r;
    return true;
}

// The limits are compared before the cast, since converting a double outside the int32 range is
// undefined. -0.9 gives 0 and 300.7 gives 300.
int32_t truncSat(double v) {
    if (std::isnan(v)) return 0;
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}
