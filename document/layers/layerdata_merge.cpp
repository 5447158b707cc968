// Merging a layer into the one below, composing a layer onto flat images, and the old and the
// clipping compositions.
//
// A merge version holds the mode-pair version (0..3) in its low 16 bits; bit 16 makes fully
// transparent source pixels leave the destination as it is.

#include <algorithm>

#include "document/image/blendtables.h"
#include "document/image/layerblt.h"
#include "document/layers/layerdata.h"
#include "foundation/tmtc.h"

namespace {

// Merges layers and composes them onto flat images by choosing a pixel put and handing it to the
// image classes with the opacities. The versioned merges first look for a put made for the pair of
// modes and otherwise build a general mix from the two modes' rows. Merging into a layer uses up
// its opacity, so trans becomes 255 afterwards, while the flat-image routines leave the layer
// unchanged. A mode without a table row is refused before its row is used.
constexpr uint32_t kVerNopSrcTP = 0x10000;

// Drops bit 7 and above, so 0x85 becomes 5. The mask does not prove the mode valid; the callers
// check modeParam first.
uint32_t modeOf(uint32_t mode) {
    return mode & 0x7F;
}

// The compositing mix of a lower mode's row with an upper mode's row.
sTCMixParam makeMixParam(uint32_t lowerC0, fptrPixelPut4core lowerPut, const SLayerParam& upper,
                         uint32_t ver) {
    sTCMixParam mp;
    // The larger of two whole 32-bit words, not a maximum per channel. A lowerC0 of 0 therefore
    // always yields the upper row's colour.
    mp.c0 = sBGRA::fromWord(std::max(lowerC0, upper.c0.word()));
    // Only the upper mode's flags go into the mix; a negating lower mode is handled by mixWithEx
    // after the merge.
    mp.flags = upper.flags;
    if ((ver & kVerNopSrcTP) != 0) mp.flags = static_cast<bsMixTypeFlag>(mp.flags | kMtfNopSrcTP);
    mp.fnPut1 = lowerPut;
    mp.fnPut2 = upper.fnPut;
    return mp;
}

sBox wholeBox(const CBlockVMTC& img) {
    return sBox{0, 0, img.width(), img.height()};
}

}  // namespace

bool CLayerData::mixWith(const CLayerData& ld) {
    if (ld.imageTC == nullptr) return false;
    return mixWith(ld, sPos{0, 0}, wholeBox(*ld.imageTC));
}

bool CLayerData::mixWith(const CLayerData& ld, const sPos& pos, const sBox& box) {
    if (imageTC == nullptr || ld.imageTC == nullptr || &ld == this) return false;
    if (modeParam() == nullptr || ld.modeParam() == nullptr) return false;
    sPos d = pos;
    sBox b = box;
    // The put is chosen by the upper layer's mode alone. This layer's mode has to be valid but
    // does not influence the choice.
    const bool r =
        imageTC->mixWith(*ld.imageTC, d, b, trans, ld.trans, layerMixTable[modeOf(ld.mode)]);
    // The opacity is in the pixels now.
    trans = 255;
    return r;
}

bool CLayerData::mixWithEx(const CLayerData& ld, const sPos& pos, const sBox& box, uint32_t ver) {
    if (imageTC == nullptr || ld.imageTC == nullptr || &ld == this) return false;
    const SLayerParam* lower = modeParam();
    const SLayerParam* upper = ld.modeParam();
    if (lower == nullptr || upper == nullptr) return false;
    sPos d = pos;
    sBox b = box;
    // A pair row takes precedence over the general mix. The mask removes bit 16, so 0x10002 looks
    // up version 2, and on this path the bit has no further effect. The inversion below is skipped
    // too.
    if (const SModeMixParam* row = findModeMixParam(modeOf(mode), modeOf(ld.mode), ver & 0xFFFF)) {
        const bool r = imageTC->mixWith(*ld.imageTC, d, b, trans, ld.trans, row->fnPut);
        trans = 255;
        return r;
    }
    const sTCMixParam mp = makeMixParam(lower->c0.word(), lower->fnPut, *upper, ver);
    const bool r = imageTC->mixWithEx(*ld.imageTC, d, b, trans, ld.trans, mp);
    trans = 255;
    // Flips the colour bits and keeps alpha: 0x80102030 becomes 0x80EFDFCF.
    if ((lower->flags & kMtfNega) != 0) imageTC->FilterXor(0x00FFFFFF);
    return r;
}

bool CLayerData::mixToEx(TMTC& dst, const sPos& pos, const sBox& box, uint32_t ver) const {
    const SLayerParam* p = modeParam();
    if (imageTC == nullptr || p == nullptr) return false;
    // The flat target has no mode of its own, so it is looked up as LM_STD with opacity 255.
    if (const SModeMixParam* row = findModeMixParam(LM_STD, modeOf(mode), ver & 0xFFFF)) {
        sPos d = pos;
        sBox b = box;
        return imageTC->mixTo(dst, d, b, 255, trans, row->fnPut);
    }
    // Colour word 0 and the plain blend put take the place of a lower layer's row.
    const sTCMixParam mp = makeMixParam(0, pixelPutBlend, *p, ver);
    return imageTC->mixToEx(dst, pos, box, 255, trans, mp);
}

// Makes the same choices as mixToEx, but the pixels come from src. Only ld's mode and trans are
// read, so ld needs no image.
bool mixLayerImageTo(TMTC& dst, const TMTC& src, const CLayerData& ld, const sPos& dpos,
                     const sBox& box, uint32_t ver) {
    const SLayerParam* p = ld.modeParam();
    if (p == nullptr) return false;
    if (const SModeMixParam* row = findModeMixParam(LM_STD, modeOf(ld.mode), ver & 0xFFFF))
        return dst.mixWith(src, dpos, box, 255, ld.trans, row->fnPut);
    const sTCMixParam mp = makeMixParam(0, pixelPutBlend, *p, ver);
    return dst.mixWithEx(src, dpos, box, 255, ld.trans, mp);
}

bool bltLayerToTC(TMTC& target, const TMTC& src, const sPos& dpos, const sBox& box,
                  const CLayerData& ld, bool part) {
    const SLayerPut put = prepareLayerPut(layerBltAttr(ld), part);
    // Without a put there is nothing to compose with, and target is left as it was.
    if (put.fn == nullptr) return false;
    return src.bltPartEx2(target, dpos, box, ld.trans, put.fn);
}

bool CLayerData::clipBltToLayer(const CLayerData& src_ld) {
    if (imageTC == nullptr || src_ld.imageTC == nullptr || &src_ld == this) return false;
    const SLayerParam* p = src_ld.modeParam();
    if (p == nullptr) return false;
    // The row handed on carries the put the layer composes with, dithered when it dithers.
    SLayerParam row = *p;
    // Written into a local copy, because the row behind p belongs to the mode table and must not
    // change for other layers.
    row.fnPutA = prepareLayerPut(layerBltAttr(src_ld), false).fn;
    // Each box starts at its layer's viewPos, the image pixel at paper (0, 0), which lines the
    // layers up on the paper. With viewPos.X 10 here and 30 in src_ld, pixel 10 here meets pixel
    // 30 there.
    const sBox dstBox{viewPos.X, viewPos.Y, imageTC->width(), imageTC->height()};
    const sBox srcBox{src_ld.viewPos.X, src_ld.viewPos.Y, src_ld.imageTC->width(),
                      src_ld.imageTC->height()};
    return imageTC->clipBltTo(*src_ld.imageTC, dstBox, srcBox, src_ld.trans, row);
}

// ---- composition into flat images ----

bool CLayerData::bltTo(TMTC& dst, int32_t x, int32_t y) const {
    if (imageTC == nullptr) return false;
    // Image pixel (0, 0) goes to (x, y). viewPos is not applied, so a caller placing the layer on
    // the paper has to account for it.
    return imageTC->layerBltTo(dst, layerBltAttr(*this), sPos{x, y}, wholeBox(*imageTC), false);
}

bool CLayerData::bltPartTo(TMTC& dst, int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (imageTC == nullptr) return false;
    // x and y serve as both source corner and destination, so the box keeps its place; they are
    // image coordinates, not paper ones.
    return imageTC->layerBltTo(dst, layerBltAttr(*this), sPos{x, y}, sBox{x, y, w, h}, true);
}

bool CLayerData::oldBltTo(TMTC& dst, int32_t x, int32_t y) const {
    if (imageTC == nullptr) return false;
    return imageTC->layerOldBltTo(dst, layerBltAttr(*this), sPos{x, y}, wholeBox(*imageTC));
}

bool CLayerData::oldBltPartTo(TMTC& dst, int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (imageTC == nullptr) return false;
    return imageTC->layerOldBltTo(dst, layerBltAttr(*this), sPos{x, y}, sBox{x, y, w, h});
}

bool CLayerData::oldBltTo(CBlockVMTC& dst, int32_t x, int32_t y) const {
    // The layer's own image is refused as target, since it would be read and written at once.
    if (imageTC == nullptr || &dst == imageTC.get()) return false;
    sPos d{x, y};
    sBox b = wholeBox(*imageTC);
    return imageTC->oldBltTo(dst, layerBltAttr(*this), d, b);
}
