#pragma once

// How the older filter kernels address a layer: the layer's block image, the amount of the
// active mask at a layer pixel and the three ways a result colour is written.
//
// The amount of layer pixel (x, y) is the mask's effectMask at (x + dx, y + dy, 255), where
// (dx, dy) is the mask's view position minus the layer's, when the mask has content, and 255
// otherwise.  A write addresses the pixel with commit of its block.

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

enum class ELegacyPut : uint8_t {
    Blend,    // pixelPutBlend: the layer keeps its alpha
    Merge,    // putAlphaMerge: the colour's alpha merged in, then the colour blended
    Replace,  // the whole pixel set; the amount only tested for 0
};

// Blend for keep-alpha, else merge.
inline ELegacyPut keepOrMerge(bool keepAlpha) {
    return keepAlpha ? ELegacyPut::Blend : ELegacyPut::Merge;
}

class CLegacyCanvas {
  public:
    // The layer's image and the mask (nullptr or empty: full amount everywhere).
    CLegacyCanvas(CLayerData& layer, const CMaskData* mask);

    // The layer has an enabled image.
    bool usable() const;
    int32_t width() const;
    int32_t height() const;
    CBlockVMTC& image() const { return *m_image; }
    // 0..255; 0 outside the mask image.
    uint32_t amount(int32_t x, int32_t y) const;
    // The colour written at (x, y) with amount m by the chosen way; false when (x, y) is outside
    // the image or its block cannot get memory.
    bool put(int32_t x, int32_t y, uint32_t col, uint32_t m, ELegacyPut how) const;

  private:
    CBlockVMTC* m_image = nullptr;  // not owned
    const CMaskData* m_mask = nullptr;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
};

// The filter rectangle of the layer under the mask, intersected with clip when one is given (the
// intersection is written back into clip).  False when either is empty.
bool legacyFilterRect(const CLayerData& layer, const CMaskData* mask, sRect* clip, sRect& rect);

// Truncation toward zero of v, limited to the int32 range (NaN gives 0).
int32_t truncSat(double v);
