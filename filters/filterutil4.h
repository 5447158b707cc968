#pragma once

// The routines the filter kernels share: the check of the parameter block, the put that merges
// alpha too, and the scans that apply a colour table to every covered pixel of dstRect.
//
// The scans go over dstRect (clipped to the layer image) on every core, a band of rows per
// piece; each pixel depends only on itself, so the result is the same on any thread count.
// Pixels of strength 0 are left alone (their blocks are not even committed); the others get
// the new colour with the strength as coverage, through pixelPutBlend (the pixel keeps its
// alpha) when protect is true, else through putAlphaMerge.  Each scan returns the check's
// result; false also when a block of the layer could not get memory (the other pixels are
// written all the same).

#include <array>
#include <cstdint>

#include "base/records.h"
#include "document/image/paintputs.h"
#include "filters/flt4params.h"

// 256 entries in pixel order: channel k of an input value v is byte k of entry v.
using TFltColorTable = std::array<sBGRA, 256>;

// layerTC, maskData, bkupTC, flowTC, flowCh and fnEffectMask are set and maskRect and
// dstRect have a positive area.
bool checkFlt4Params(const sFlt4Params* params);

// New colour (table[B].B, table[G].G, table[R].R, table[A].A) of the layer pixel itself.
bool applyChannelTable(const sFlt4Params* params, const TFltColorTable& table, bool protect);
// New colour colours[grey value of the layer pixel], alpha included.
bool applyGrayColorTable(const sFlt4Params* params, const TFltColorTable& colours, bool protect);
// B, G, R of table[grey value], alpha table[A].A of the pixel's own alpha.
bool applyGrayTableKeepAlpha(const sFlt4Params* params, const TFltColorTable& table, bool protect);
// False and nothing done when flag is set; otherwise every pixel of dstRect gets
// putAlphaMerge(pixel, transparent black, its strength).
bool clearRect(const sFlt4Params* params, bool flag);
// False and nothing done when flag is set; otherwise every pixel of dstRect gets
// putAlphaMerge(pixel, the flowTC pixel at the same position, its strength).
bool copyFlowRect(const sFlt4Params* params, bool flag);

// The identity table: entry i is (i, i, i, i).
TFltColorTable identityColorTable();
