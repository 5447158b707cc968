#pragma once

// What the pen renderers of both paint levels keep alike: the setters of their geometry,
// attribute and render records, the colours taken from the pen state, and the colour steps of
// the watercolour pen that do not depend on how the canvas is sampled.

#include <cstdint>

#include "foundation/strokedata.h"
#include "paint/penparam.h"
#include "paint/penrenderattr5.h"

class CPenShapeObj;
class TStroke;

// Each copies src into dst when it differs (a null src changes nothing); whether it differed.
bool takePenParam(SPenParam& dst, const SPenParam* src);
bool takePenAttr(SPenAttr& dst, const SPenAttr* src);
// ren 255 keeps the render mode, shp 255 the shape mode, sub below 0 the sub mode; rentype is
// always stored.  Whether a stored value changed.
bool changeRenderModeOf(SPenRenderAttr& attr, uint8_t ren, uint8_t shp, int32_t sub,
                        uint8_t rentype);
// Bit 1 of f copies param1, bit 2 param2, bit 4 param3; whether a copied value differed.
bool changeRenderParamOf(SPenRenderAttr& attr, const SPenRenderAttr* src, uint32_t f);
// The colours from the pen state's draw and background colours; false without one.
bool takeStrokeColors(SPenColor& col, const TStroke* stroke);

// The zoom the lowest pressure reaches with the image tip obj: zmin + p x (z - zmin) div 100,
// z the tip's zoom, zmin the least of its zoom range and p the smallest radius of prm in
// percent.
float imageTipMinZoom(const CPenShapeObj& obj, const SPenParam& prm);
// A dab's box clipped to a target of w x h (right and bottom excluded); ofs becomes how far the
// clip moved the box's top-left.  Whether anything of the box is left.
bool clipDabBox(const sRect& box, int32_t w, int32_t h, sRect& rect, TPoint& ofs);

// 0.35 in 16.16: the share of the opacity a watercolour dab paints with.
inline constexpr int32_t kWaterColorShare = 22937;

// The start of a watercolour stroke: the picked-up colour (R, G, B) becomes the start colour
// and the running pen colour; the blend colour is the start colour moved toward fgCol with
// alpha 255 - trunc(effect1 x 255 / 100).
void startWaterColor(SWaterColorWork& wc, uint8_t r, uint8_t g, uint8_t b, uint32_t fgCol,
                     const SPenRenderAttr& attr);
// The work colour of a dab: the blend colour moved toward col by the 16.16 progress (0..1).
void waterColorTarget(SWaterColorWork& wc, uint32_t col, int64_t progress);
// The running pen colour follows the average of the four canvas sums by at most effect2 / 10
// a dab, then is mixed into the work colour by trunc(effect2 x 2.55); the colour to paint.
uint32_t waterColorFollow(SWaterColorWork& wc, const SPenRenderAttr& attr, const int64_t sum[3]);
