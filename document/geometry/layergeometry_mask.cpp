// A layer erased, limited or painted through a mask, in place.

#include <exception>

#include "document/geometry/layergeometry.h"
#include "document/geometry/layergeometry_pass.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "foundation/dibcore.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// Changes a layer's pixels in place by mask values read at each pixel's paper position. Erasing
// and limiting move the mask's rectangle into layer coordinates, clip it to the image and run a
// function on each remaining pixel through passAndPreview, which then rebuilds the thumbnail.
// Painting goes through putThroughMask, a plain loop whose put function decides how colour and
// alpha are written.
bool hasImage(const CLayerData& ld) {
    return ld.imageTC != nullptr && ld.imageTC->isEnable();
}

// The mask value at layer pixel (x, y) of ld; 0 where the mask has no pixel.
uint32_t maskAt(const CMaskData& mask, const CLayerData& ld, int32_t x, int32_t y) {
    // Layer to paper means subtracting viewPos: with viewPos (10, 5), layer pixel (12, 9) reads
    // the mask at (2, 4). The 64-bit difference is clamped so that extreme positions cannot wrap
    // round onto the mask.
    const int32_t m = mask.getMaskValue(clampToInt32(int64_t(x) - ld.viewPos.X),
                                        clampToInt32(int64_t(y) - ld.viewPos.Y));
    return m < 0 ? 0u : uint32_t(m);
}

// The alpha a after erasing by the mask value m (0 < m < 255).
uint8_t maskEraseAlpha(uint32_t a, uint32_t m) {
    // For a = 255 the formula below reduces to 255 for each m, so an opaque pixel would never be
    // erased; hence its own case. For a below 255 the divisor stays positive. Example: a = 128, m
    // = 128 gives 4145280 / 48641 = 85.
    if (a == 255) return static_cast<uint8_t>(255 - m);
    return static_cast<uint8_t>((255 - m) * a * 255 / (65025 - a * m));
}

// Linear fade, rounded down: a = 200, m = 51 gives 200 x 204 / 255 = 160.
uint8_t maskFadeAlpha(uint32_t a, uint32_t m) {
    return static_cast<uint8_t>(a * (255 - m) / 255);
}

// Alpha is written after the blend so that it replaces whatever alpha the blend left.
void putBlendSetAlpha(psBGRA dst, uint32_t col, uint32_t m) {
    pixelPutBlend(dst, col, m);
    dst->A = static_cast<uint8_t>(mulDiv255(m, col >> 24));
}

bool putThroughMask(CLayerData& ld, const TMTC& src, const sPos& dpos, const sBox& box,
                    const CMaskData* mask, fptrPixelPut4core put) {
    if (!hasMask(mask) || !hasImage(ld) || !src.isEnable()) return false;
    CBlockVMTC& img = *ld.imageTC;
    // Copies, because clipBltArea adjusts position and box together.
    sPos d = dpos;
    sBox b = box;
    if (!clipBltArea(img.getImageSize(), src.size(), d, b)) return false;
    CBlockImage::COpScope op(img);
    for (int32_t y = 0; y < b.h; ++y) {
        for (int32_t x = 0; x < b.w; ++x) {
            const uint32_t m = maskAt(*mask, ld, d.X + x, d.Y + y);
            if (m == 0) continue;
            psBGRA p = img.seekPixelNC(d.X + x, d.Y + y);
            // A pixel without memory is skipped and the loop goes on, so a false result from
            // op.failed() can leave the other pixels painted.
            if (p != nullptr) put(p, src.getColor(b.x + x, b.y + y), m);
        }
    }
    return !op.failed();
}

// f(x, y, pixel) over box of ld's image on every core, then the thumbnail rebuilt; false, the
// blocks given back, when a block could not get memory.
template <class F>
bool passAndPreview(CLayerData& ld, const sBox& box, F&& f) {
    if (!forEachPixelEveryCore(*ld.imageTC, box, f)) {
        ld.imageTC->shrinkMemory();
        return false;
    }
    ld.updatePreview();
    return true;
}

}  // namespace

bool applyMaskToLayerAlpha(CLayerData& ld, const CMaskData* mask, int32_t kind) {
    if (kind != 0 && kind != 1) return false;
    if (!hasMask(mask) || !hasImage(ld)) return false;
    try {
        CBlockVMTC& img = *ld.imageTC;
        sRect mr;
        mask->getMaskRect(mr);
        // From paper to layer coordinates, so that the clip against the image compares like with
        // like.
        moveRect(mr, ld.viewPos.X, ld.viewPos.Y);
        if (!clipRectToSize(mr, img.getImageSize())) return false;
        return passAndPreview(ld, rectToBox(mr), [&](int32_t x, int32_t y, sBGRA& px) {
            const uint32_t m = maskAt(*mask, ld, x, y);
            if (m == 0) return;
            if (m == 255)
                px.A = 0;
            else
                px.A = kind == 0 ? maskEraseAlpha(px.A, m) : maskFadeAlpha(px.A, m);
        });
    } catch (const std::exception&) {
        return false;
    }
}

// A false result does not mean an untouched layer: when mask and layer do not meet, everything has
// already been made transparent.
bool limitLayerToMask(CLayerData& ld, const CMaskData* mask) {
    if (!hasMask(mask) || !hasImage(ld)) return false;
    try {
        CBlockVMTC& img = *ld.imageTC;
        const sRect whole{0, 0, img.width(), img.height()};
        sRect r;
        bool meets = mask->getMaskEnbBlkRect(r);
        if (meets) {
            moveRect(r, ld.viewPos.X, ld.viewPos.Y);
            meets = clipRect(r, whole);
        }
        if (!meets) {
            img.setAlphaAll(0);
            return false;
        }
        sRect outside[4];
        // Cuts the image around r into at most four boxes. They are cleared whole, and only r
        // needs a mask lookup for each pixel.
        const int32_t n = subtractRect(r, whole, outside);
        for (int32_t i = 0; i < n; ++i) {
            sBox b = rectToBox(outside[i]);
            img.setAlpha(b, 0);
        }
        return passAndPreview(ld, rectToBox(r), [&](int32_t x, int32_t y, sBGRA& px) {
            px.A = mulTable[px.A][maskAt(*mask, ld, x, y)];
        });
    } catch (const std::exception&) {
        return false;
    }
}

bool putImageThroughMask(CLayerData& ld, const TMTC& src, const sPos& dpos, const sBox& box,
                         const CMaskData* mask) {
    return putThroughMask(ld, src, dpos, box, mask, &pixelPutBlend);
}

bool putImageThroughMaskAlpha(CLayerData& ld, const TMTC& src, const sPos& dpos, const sBox& box,
                              const CMaskData* mask) {
    return putThroughMask(ld, src, dpos, box, mask, &putBlendSetAlpha);
}
