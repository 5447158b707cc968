#pragma once

// The block of values a filter kernel is called with, and the kernel's shape.  The filter
// engine fills it afresh for each call: the layer image the kernel writes, the layer's blend
// mode, position and transparency protection, the selection and its strength function, the
// backup of the layer, the source pixels (the layer as it was before the run) and the
// rectangles.  Rectangles are layer-local; dstRect lies inside maskRect.

#include <cstdint>

#include "base/records.h"
#include "foundation/layermode.h"

class CBlockVMTC;
class CMaskData;
class TChannel;
class TMTC;

// The effect strength at the layer-local pixel (x, y): 0 leaves the pixel alone; any other
// value is used through its low byte as the coverage 0..255 (so -1 acts as 255).
using fptrEffectMaskOnLayer = uint32_t (*)(const CMaskData* mask, const sPos* layerPos, int32_t x,
                                           int32_t y);

struct sFlt4Params {
    CBlockVMTC* layerTC = nullptr;
    TLayerMode layerMode = LM_STD;
    TPoint layerPos;
    bool layerPrt = false;
    const CMaskData* maskData = nullptr;
    sRect maskRect;
    CBlockVMTC* bkupTC = nullptr;
    TMTC* flowTC = nullptr;
    TChannel* flowCh = nullptr;
    sRect dstRect;
    fptrEffectMaskOnLayer fnEffectMask = nullptr;
};
using psFlt4Params = sFlt4Params*;

// A kernel: param filled by the engine, obj the filter's parameter record (nullptr for filters
// without one), len its size in bytes.  True when the kernel ran (also when nothing changed);
// false when it refused the call or the record, or could not get memory.
using fptrFilter4 = bool (*)(psFlt4Params param, const void* obj, int32_t len);

// The strength functions the engine installs: the mask value at the pixel's paper position
// (the layer-local point minus layerPos; -1 outside the mask image) for a mask with content,
// and 255 everywhere for an empty one.
uint32_t maskValueOnLayer(const CMaskData* mask, const sPos* layerPos, int32_t x, int32_t y);
uint32_t maskValueFull(const CMaskData* mask, const sPos* layerPos, int32_t x, int32_t y);
