#pragma once

// The pen renderer of paint level 4 (`CPenRender`): each dab stamps the opacity map of the
// pen shape (round, elliptic or image tip, shaped by the 2048-entry fall-off table) at a
// sub-pixel position, as coverage into the flow alpha or as colour into the flow image.  The
// render mode decides the colour: the pen colour, the layer's erase colour, a box blur of the
// layer, a picked-up image (rub pens), a watercolour mix or a lightness curve.
//
// The renderer works with the shared pen state (TStroke) and the document (IStrokePaper), both
// not owned.  A dab is small: it is painted on the calling thread.

#include <cstdint>

#include "document/pen/penrenderbase.h"
#include "events/paintstate.h"
#include "foundation/dynarray.h"
#include "foundation/strokedata.h"
#include "paint/grademapobj.h"
#include "paint/penparam.h"
#include "paint/penrenderattr5.h"
#include "paint/penshape.h"
#include "paint/penshapeobj.h"
#include "paint/strokerender4.h"

class CBlockVMTC;
class CPenTC;
class IStrokePaper;
class TChannel;
class TMTC;
class TStroke;

// The last dab of a level-4 renderer: the 16.16 position, half sizes (each at least 0.1 pixel)
// and pressure, the box clipped to the target (right and bottom excluded), how far the clip
// moved the box's top-left, and the colour.
struct SPenRenderParam4 {
    sFXPos pos;
    sFXSize sizeR;
    int32_t pres = 0;
    sRect rect;
    TPoint ofs;
    uint32_t color = 0;
};

class CPenRender final : public CPenRenderBase<IStrokeRender4> {
  public:
    // stroke is not owned; no paper.  A 10-pixel round tip, anti-aliased, fall-off table
    // GMAP_LINEAR 0 0 of 2048 entries, colours white and black, render attributes all 0.
    explicit CPenRender(TStroke* stroke);
    ~CPenRender() override;

    // ---- configuration ----
    // Copies the colours and answers whether they differed.
    bool changePenColor(const SPenColor* col);
    // The fall-off table takes prm; the shape's maps are combined again when it changed.
    bool changeGradeParam(const SGradeMapParam* prm) override;
    // Fall-off, geometry and attributes of a pen-tip preset's records; whether any changed.
    bool setPenShapeData(const SPenShapeData* data);
    void getPenShapeData(SPenShapeData& data) const;

    // ---- queries ----
    // With an image tip the zoom saved at stroke start, else the radius in pixels.
    float getPenRadius() const override;
    // With an image tip zmin + p x (z - zmin) div 100, else the smallest radius's fraction of r.
    float getPenMinRadius(float r) const override;
    // With an image tip spc x image radius x zoom x 0.01, else spc x r.
    float calcPenSpacing(float r, float spc) const override;
    // With an image tip the whole-pixel extents of the tip's map, else ceil(r) for both.
    void calcEffectivePenSize(float r, sSize* sz) const override;
    const SPenRenderParam4& lastDab() const { return renderParam; }
    const CPenShape& shape() const { return shapeMap; }
    bool shapeDirX() const { return bShapeDirX; }
    int32_t getBlurLen() const { return blurLen; }

    // ---- IEvPenRender ----
    void getGradeParam(SGradeMapParam& param) const override { param = mapObj.mapParam; }

    // ---- rendering ----
    // Saves the image tip's zoom (and the erase colour), then the render mode's start step.
    void startRender(const TMTC& dst, float x, float y, float p) override;
    // One dab's colour into tc by the render mode; true when it was painted.
    bool render(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) override;
    // One dab's coverage into ch (plain stamping in every mode).
    bool render1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col);
    // render1 with a real-time tip; radii of 0.5 up to 3 are first rendered by rows.
    bool renderPen1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) override;
    // The blur's half width round(effect1 x r / 100) and the layer image it reads.
    void setBlurParam(float r, CBlockVMTC* img) override;
    void setShapeDirX(bool dirX) override { bShapeDirX = dirX; }

  private:
    void buildImageTip(CPenShapeObj* obj) override;
    // The dab's box for the sample with half sizes (hx, hy) in a target of w x h; false when
    // the pressure is not above 0 or the clipped box is empty.
    bool setupRenderParam(const SStrokeData& locus, float hx, float hy, uint32_t col, int32_t w,
                          int32_t h);
    // The tip of a dab of radius r; false when it cannot be built.
    bool prepareShape(float r);
    // The box and the tip of the dab; false when nothing is to be painted.
    bool setupDab(const SStrokeData& locus, float r, uint32_t col, int32_t w, int32_t h);
    // The stamp value of pixel (i, j) of the dab (0..255).
    int32_t stampValue(int32_t i, int32_t j) const;
    void stampImage(TMTC& tc, uint32_t col);
    void stampChannel(TChannel& ch, uint32_t col);
    bool renderBlur(TMTC& tc);
    bool renderRubSingle(TMTC& tc);
    bool renderRubDouble(TMTC& tc);
    bool stampPickUp(TMTC& tc);
    void startWaterColor4(const TMTC& dst, float x, float y);
    void waterColorStep(const TMTC& tc, float r);
    // The radius in pixels of the pen (the image tip's real radius with one).
    float radiusInPixels() const;

    CGradeMapObj mapObj;
    CPenShape shapeMap;
    bool bShapeDirX = true;
    SPenRenderParam4 renderParam;
    SDynArray sumAry;
    CBlockVMTC* refImage = nullptr;
    int32_t blurLen = 0;
    CPenTC* penTC = nullptr;
};
