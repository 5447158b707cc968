#pragma once

// What the pen renderers of both paint levels keep alike (`CPenRenderBase`): the pen state and
// the document they work with (both not owned), the pen's geometry, attribute, colour and render
// records with their setters, the image tip with the zoom a stroke saves from it, the erase
// colour a stroke takes from its layer, and the first steps of a watercolour dab.  TRender is
// the interface the level's stroke manager drives (IStrokeRender4 or IStrokeRender5); each
// level builds its own image tip map.

#include <cstdint>

#include "events/paintstate.h"
#include "foundation/strokedata.h"
#include "paint/penparam.h"
#include "paint/penrenderattr5.h"
#include "paint/strokerender4.h"
#include "paint/strokerender5.h"

class CPenShapeObj;
class IStrokePaper;
class TStroke;

// Both colours of a renderer.
void penColorInit(SPenColor& col, uint32_t fg, uint32_t bg);
bool penColorEqual(const SPenColor& a, const SPenColor& b);
// Every field 0.
void penRenderAttrInit(SPenRenderAttr& attr);

template <class TRender>
class CPenRenderBase : public IEvPenRender, public TRender {
  public:
    CPenRenderBase(const CPenRenderBase&) = delete;
    CPenRenderBase& operator=(const CPenRenderBase&) = delete;

    // Each replaces the reference and returns the previous one.
    IStrokePaper* setPaper(IStrokePaper* paper) override;
    TStroke* setStroke(TStroke* stroke) override;
    TStroke* getStroke() const { return FStroke; }
    IStrokePaper* getPaper() const { return FPaper; }

    // ---- configuration ----
    // An image tip (obj enabled with an image) becomes the tip, its map rebuilt; otherwise the
    // tip is round or elliptic again (and no zoom is kept).  Then, with obj, prm takes its
    // SPenParam, atr its SPenAttr and map its fall-off parameters.
    void setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) override;
    // Each copies the record and answers whether it differed.
    bool changePenParam(const SPenParam* prm);
    bool changePenAttr(const SPenAttr* atr);
    // The level's fall-off table takes prm; whether it changed.
    virtual bool changeGradeParam(const SGradeMapParam* prm) = 0;
    // changeMode with the record's values.
    bool changeRenderMode(const SPenRenderAttr* attr);
    // ren 255 keeps the render mode, shp 255 the shape mode, sub below 0 the sub mode; rentype is
    // always stored.  Whether a stored value changed.
    bool changeMode(uint8_t ren, uint8_t shp, int32_t sub, uint8_t rentype);
    // Bit 1 of f copies param1, bit 2 param2, bit 4 param3; whether a copied value differed.
    bool changeRenderParam(const SPenRenderAttr* attr, uint32_t f);
    // changeRenderMode, then changeRenderParam.
    bool changeRenderAttr(const SPenRenderAttr* attr, uint32_t f);
    // The colours from the pen state's draw and background colours; false without one.
    bool updatePenColor() override;

    // ---- queries ----
    // Dabs paint coverage into the flow alpha (bit 0 of renderType).
    bool isEnbRender1() const override { return (FRenderAttr.renderType & 1) != 0; }
    void getPenColor(SPenColor& param) const override { param = FPenColor; }
    void getPenParam(SPenParam& param) const override { param = FPenParam; }
    void getPenAttr(SPenAttr& attr) const override { attr = FPenAttr; }
    void getRenderAttr(SPenRenderAttr& attr) const override { attr = FRenderAttr; }

    // ---- rendering ----
    // The image tip whose zoom the stroke's start saved gets it back; the stroke's erase colour
    // is forgotten.
    void endRender() override;

  protected:
    // stroke is not owned; no paper.  A 10-pixel round tip, colours white and black, render
    // attributes all 0.
    explicit CPenRenderBase(TStroke* stroke);
    ~CPenRenderBase() override;

    // Builds the level's map of the image tip obj (forced).
    virtual void buildImageTip(CPenShapeObj* obj) = 0;
    // The stroke's start: saves the image tip's zoom and, in erase mode with a paper, the erase
    // colour of the layer drawn on.
    void beginStroke();
    // The erase colour of a dab: the one the stroke's start took, else the paper's colour for
    // the draw layer's blend mode (col without a paper).
    uint32_t eraseColor(uint32_t col) const;
    // The pen state protects the layer's transparency.
    bool protectsMask() const;
    // The first steps of a watercolour dab of radius r painting col: the work colour, col faded
    // in over effect3 x 2 radii (the image tip's real radius with one) of the stroke's progress.
    // The pen state's watercolour record, nullptr without a pen state.
    SWaterColorWork* startWaterColorDab(float r, uint32_t col);

    TStroke* FStroke = nullptr;
    IStrokePaper* FPaper = nullptr;
    SPenParam FPenParam;
    SPenAttr FPenAttr;
    SPenColor FPenColor;
    SPenRenderAttr FRenderAttr;
    // The image tip (not owned); FUseBitmap while one is in use.
    CPenShapeObj* FShapeObj = nullptr;
    bool FUseBitmap = false;
    // The image tip's zoom saved by the stroke's start, and that tip; nullptr when none was saved.
    int32_t FBitmapZoom = 0;
    const CPenShapeObj* FZoomOwner = nullptr;
    // The erase colour the stroke's start took, while FEraseColorTaken.
    uint32_t FEraseColor = 0;
    bool FEraseColorTaken = false;
};

extern template class CPenRenderBase<IStrokeRender4>;
extern template class CPenRenderBase<IStrokeRender5>;
