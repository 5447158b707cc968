/*
 * Gives averaged area colours of a layer as seen through its effect mask. seekSrc composes a
 * single source pixel over FUndefCol, seekDst points into the layer, and the GetColorAA and
 * GetColorAA2 overloads all end in areaColor, differing in the area and the alpha flag.
 */
#include "filters/scaleimagefilter.h"

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "filters/filterutil4.h"
#include "foundation/tmtc.h"

CScaleImageFilter::CScaleImageFilter(const sFlt4Params& AParam, eEdgeType AEdgeType,
                                     bool AUseOutMask)
    : Param(AParam), FUseOutMask(AUseOutMask), FEdgeType(AEdgeType) {
    const sSize ls = Param.layerTC != nullptr ? Param.layerTC->getImageSize() : sSize{};
    srcSize = dstSize = {ls.x + 1, ls.y + 1};
    rate = {0x10000, 0x10000};
    fnPut = Param.layerPrt ? pixelPutBlend : putAlphaMerge;
    // The background colour of the layer mode, opaque when layerPrt is set and with alpha 0
    // otherwise; fnPut follows the same flag.
    FUndefCol = sBGRA::fromWord((getLayerModeBgColor(Param.layerMode) & 0x00FFFFFFu) |
                                (Param.layerPrt ? 0xFF000000u : 0u));
}

bool CScaleImageFilter::sourceReady() const {
    return Param.layerTC != nullptr && Param.flowTC != nullptr && Param.fnEffectMask != nullptr;
}

bool CScaleImageFilter::destReady() const {
    return Param.layerTC != nullptr;
}

uint8_t* CScaleImageFilter::seekSrc(int32_t x, int32_t y) const {
    // The returned pointer leads to this one member, so the next call overwrites the pixel, and
    // threads must not share an object. sourceReady must hold beforehand.
    SrcCol = FUndefCol;
    const TMTC& flow = *Param.flowTC;
    if (x >= 0 && y >= 0 && x < Param.layerTC->width() && y < Param.layerTC->height() &&
        x < flow.m_dwWidth && y < flow.m_dwHeight)
        fnPut(&SrcCol, flow.getColor(x, y),
              Param.fnEffectMask(Param.maskData, &Param.layerPos, x, y));
    return reinterpret_cast<uint8_t*>(&SrcCol);
}

uint8_t* CScaleImageFilter::seekDst(int32_t x, int32_t y) const {
    return reinterpret_cast<uint8_t*>(Param.layerTC->seekPixelNC(x, y));
}

void CScaleImageFilter::areaColor(sBGRA& col, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                  bool alpha) {
    col = FUndefCol;
    calcSrcAreaUnclipped(reinterpret_cast<uint8_t*>(&col), x0, y0, x1, y1, alpha);
}

void CScaleImageFilter::GetColorAA(sBGRA& col, const sRect& rect) {
    areaColor(col, rect.x0, rect.y0, rect.x1, rect.y1, false);
}

void CScaleImageFilter::GetColorAA2(sBGRA& col, const sRect& rect) {
    areaColor(col, rect.x0, rect.y0, rect.x1, rect.y1, true);
}

void CScaleImageFilter::GetColorAA(sBGRA& col, const sFXPos& pos) {
    // Widened to 64 bits before the offsets, so positions near the int32 limits do not overflow.
    // For pos.x 0x18000 the span is 0x10000 to 0x20001.
    areaColor(col, int64_t(pos.x) - 0x8000, int64_t(pos.y) - 0x8000, int64_t(pos.x) + 0x8001,
              int64_t(pos.y) + 0x8001, false);
}

void CScaleImageFilter::GetColorAA2(sBGRA& col, const sFXPos& pos) {
    areaColor(col, int64_t(pos.x) - 0x8000, int64_t(pos.y) - 0x8000, int64_t(pos.x) + 0x8001,
              int64_t(pos.y) + 0x8001, true);
}
