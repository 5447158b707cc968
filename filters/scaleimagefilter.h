#pragma once

// The resampling source of the geometric kernels: an area-averaging resampler whose source
// pixels are the unfiltered layer under the selection.  A source pixel inside the layer
// image starts as the undefined colour and gets the flowTC pixel put over it with the pixel's
// strength (so unselected pixels read as the undefined colour and partly selected ones blend
// the two); outside the image it is the undefined colour.  The undefined colour is the layer
// mode's fill colour, opaque when the layer protects its transparency, else transparent.
//
// The area averages are not cut to the image: a box that reaches past any edge, by a part of
// a pixel or by several, counts what lies outside as the undefined colour over its whole area,
// and is divided by its whole area.  The source and destination sizes are the layer's sides
// plus one (they bound only the whole-box scale).  One instance serves one kernel call at a
// time on one thread: the source pixel is kept in SrcCol between the seek and the
// accumulation.

#include <cstdint>

#include "base/records.h"
#include "filters/flt4params.h"
#include "foundation/pixelput.h"
#include "foundation/scaleimage.h"

enum eEdgeType : uint8_t { NoOutside, UndefOutside, RepeatOutside, WrapOutside };

class CScaleImageFilter : public CScaleImage {
  public:
    // Copies the block; boxes zero, rates 1.0; the put by layerPrt (pixelPutBlend when set,
    // else putAlphaMerge) and the undefined colour by the layer mode.  Sampling depends on
    // neither the edge type nor the use-out-mask flag; both are kept.
    CScaleImageFilter(const sFlt4Params& AParam, eEdgeType AEdgeType, bool AUseOutMask);

    // The plain (GetColorAA) or alpha-weighted (GetColorAA2) area average of the source over a
    // 16.16 rectangle, or over the one-pixel box centred on a 16.16 point (pos - 0x8000 to
    // pos + 0x8001).  Every pixel of the rectangle is a source pixel (seekSrc), inside the
    // image or not; the alpha-weighted average of pixels whose alphas are all 0 is white of
    // alpha 0.  A rectangle of no area leaves col the undefined colour.
    void GetColorAA(sBGRA& col, const sRect& rect);
    void GetColorAA2(sBGRA& col, const sRect& rect);
    void GetColorAA(sBGRA& col, const sFXPos& pos);
    void GetColorAA2(sBGRA& col, const sFXPos& pos);

    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    // The layer pixel at (x, y), its block committed (nullptr outside the image).
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    sFlt4Params Param;
    mutable sBGRA SrcCol;
    bool FUseOutMask = false;
    eEdgeType FEdgeType = NoOutside;
    sBGRA FUndefCol;
    fptrPixelPut4core fnPut = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;

  private:
    // col := the undefined colour, then the area average of the 16.16 rectangle.
    void areaColor(sBGRA& col, int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool alpha);
};
