#pragma once

// The pen renderer of paint level 5 (`CPenRender5`): the stroke manager hands it one dab at a
// time (a position, an opacity, a radius and a colour) and it paints the dab as coverage into
// the flow alpha (1-channel rendering) or as colour into the flow image (4-channel rendering).
// A dab is an anti-aliased ellipse, round, flattened and rotated, whose opacity falls off from
// the centre by a 1024-entry alpha table, or an image tip made from a pen-tip preset.  The
// render modes: normal, watercolour (the colour picks up the canvas as the stroke goes) and
// eraser; the others paint nothing at this level.
//
// The renderer works with the shared pen state (TStroke) and the document (IStrokePaper), both
// not owned.  A dab is small: it is painted on the calling thread.

#include <cstdint>

#include "document/pen/dabraster5.h"
#include "document/pen/penrenderbase.h"
#include "events/paintstate.h"
#include "foundation/strokedata.h"
#include "paint/distancetable.h"
#include "paint/grademap5.h"
#include "paint/penbitmapshape5.h"
#include "paint/penparam.h"
#include "paint/penrenderattr5.h"
#include "paint/strokerender5.h"

class CPenShapeObj;
class IStrokePaper;
class TChannel;
class TMTC;
class TStroke;

// The ellipse of a dab: half sizes (sx, sy) of the axis-parallel form and its shear k, and
// whether the shear runs down the columns (the column rasteriser) rather than along the rows.
struct SDabGeometry5 {
    float sx = 0;
    float sy = 0;
    float k = 0;
    bool colShear = false;
};

// What the ellipse of a pen's flatness and rotation keeps at any radius: the form, the minor
// axis g of a unit major axis, the root q and shear k of the sheared forms, and the row-shear
// form the small-dab rasteriser reads when the main form shears the columns (rowsOk false when
// that form has no height).  The radius scales it: see dabGeometry5.
struct SDabShape5 {
    enum Form : uint8_t { Empty, Round, Wide, Tall, Cols, Rows };
    Form form = Round;
    float g = 1.0f;
    float q = 0.0f;
    float k = 0.0f;
    bool colShear = false;
    bool rowsOk = false;
    float rowsQ = 0.0f;
    float rowsK = 0.0f;
};

// The ellipse of radius r (major semi-axis) with the flatness and rotation of prm: flatness in
// whole percent (flatRate div 10), the angle in whole degrees (degree div 10) brought into
// -179..180.  Angles within 45 degrees of the horizontal take the column-shear form, the
// others the row-shear form; right angles and round tips are not sheared.
SDabGeometry5 calcShapeGeometry5(const SPenParam& prm, float r);
// The row-shear form of the same ellipse at any angle (what the small-dab rasteriser reads),
// or the column form when the row form has no height (a flatness of 0 near the horizontal).
SDabGeometry5 calcShapeGeometryRows5(const SPenParam& prm, float r);
// The same two steps split: the radius-free part once per tip, then the ellipse of radius r
// (round: r, r; axis-parallel: r and g x r; sheared: r x q and r x g / q with the shear k).
SDabShape5 calcDabShape5(const SPenParam& prm);
SDabGeometry5 dabGeometry5(const SDabShape5& shape, float r);
SDabGeometry5 dabGeometryRows5(const SDabShape5& shape, float r);

// The rasteriser input of the dab of locus with the ellipse geo.
SDab5 makeEllipseDab5(const SStrokeData& locus, const SDabGeometry5& geo, bool antiOff,
                      uint32_t col, const CGradeMapObj5& map, const ADistanceTable& dist);

class CPenRender5 final : public CPenRenderBase<IStrokeRender5> {
  public:
    // stroke is not owned; no paper.  A 10-pixel round tip, anti-aliased, alpha table
    // GMAP_LINEAR 0 0 of 1024 entries, colours white and black, render attributes all 0.
    explicit CPenRender5(TStroke* stroke);
    ~CPenRender5() override;

    // ---- configuration ----
    // The alpha table takes prm (rebuilt when it changed); whether it changed.
    bool changeGradeParam(const SGradeMapParam* prm) override;

    // ---- queries ----
    uint32_t fgCol() const { return FPenColor.fgCol; }
    // With an image tip the zoom saved at stroke start (percent), else the radius in pixels.
    float getRadius() const override;
    // The radius the lowest pressure reaches: with an image tip the zoom
    // zmin + p x (z - zmin) div 100 (p the smallest radius in percent), else the smallest
    // radius's fraction of the radius.
    float getMinRadius() const override;
    // The distance between dabs at radius r for the spacing space (a fraction of the radius):
    // with an image tip space x image radius x zoom / 100, else space x r.
    float calcPenSpace(float r, float space) const override;
    float getRenderSizeWidth() const { return FRenderParam.size.x; }
    float getRenderSizeHeight() const { return FRenderParam.size.y; }
    // The whole-pixel half size of the last dab (the image tip's extents with an image tip).
    void getRenderingSize(sSize& sz) const;
    void getRenderingSize(sSize* sz) const override {
        if (sz != nullptr) getRenderingSize(*sz);
    }
    bool usesImageTip() const { return FUseBitmap; }
    const SPenRenderParam5& lastDab() const { return FRenderParam; }
    const CGradeMapObj5& alphaMap() const { return FMapObj; }

    // ---- IEvPenRender ----
    void getGradeParam(SGradeMapParam& param) const override { param = FMapObj.FMapParam; }

    // ---- rendering ----
    // Only on a paper of paint level 5: saves the image tip's zoom (and the erase colour) and,
    // in watercolour, picks up the start colour from dst round (x, y).
    void startRender(const TMTC& dst, float x, float y, float p) override;
    void initRender(const TMTC& dst, float x, float y, float p);
    // One dab's coverage into ch: locus is the sample (position in ch's pixels, opacity), r the
    // radius in pixels (with an image tip the zoom in percent), col the value put.
    void render1chPen(TChannel& ch, const SStrokeData& locus, float r, uint32_t col);
    void render1chPen(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) override {
        if (locus != nullptr) render1chPen(ch, *locus, r, col);
    }
    // One dab's colour into tc by the render mode.
    void render4chPen(TMTC& tc, const SStrokeData& locus, float r, uint32_t col);
    void render4chPen(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) override {
        if (locus != nullptr) render4chPen(tc, *locus, r, col);
    }

  private:
    void buildImageTip(CPenShapeObj* obj) override;
    // The dab's box for the sample (x, y, p) with half sizes (bx, by) in a target of w x h;
    // false when p is not above 0 or the clipped box is empty.
    bool setupRenderParam5(const SStrokeData& locus, float bx, float by, uint32_t col, int32_t w,
                           int32_t h);
    // The box of the dab at radius r: the image tip at zoom r, refilled, or the ellipse.
    bool setupDab(const SStrokeData& locus, float r, uint32_t col, int32_t w, int32_t h,
                  SDabGeometry5& geo);
    // The radius-free ellipse of the pen's flatness and rotation, made again when they change.
    const SDabShape5& dabShape();
    // The image tip is in use and built.
    bool imageTipReady() const;
    // Paints the set-up dab of locus into tc with the colour col and the ellipse geo.
    void paint4ch(TMTC& tc, const SStrokeData& locus, float r, const SDabGeometry5& geo,
                  uint32_t col);
    // The watercolour step of one dab; returns the colour to paint with.
    uint32_t waterColorStep(const TMTC& tc, const SStrokeData& locus, float r);
    // The sum over the pixels (x, y) of dst (clamped into it) of the colour col under each
    // pixel: ((255 - a) x col + a x pixel) div 255 per channel, a the pixel's alpha through the
    // document's mask.
    void sampleCanvasColor5(const TMTC& dst, int32_t x, int32_t y, sBGRA col, int64_t sum[3]) const;

    CGradeMapObj5 FMapObj;
    CPenBitmapShape5 FBitmapShape;
    SPenRenderParam5 FRenderParam;
    ADistanceTable FDistanceTable;
    SDabShape5 FDabShape;
    int32_t FDabShapeFlat = 0;
    int32_t FDabShapeDegree = 0;
    bool FDabShapeReady = false;
};
