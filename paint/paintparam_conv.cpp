// The conversions of a paint parameter set from and to the records the engines keep: the
// shared pen state, the level-2 pen slots, brushes, pen tips and the engine records.

#include <new>

#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "paint/grademap.h"
#include "paint/grademapobj.h"
#include "paint/paintmodetables.h"
#include "paint/paintparam.h"
#include "paint/penmethodobj.h"
#include "paint/penparam.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"

namespace {

// int(v x scale), the product in float, saturated.
int32_t scaledTrunc(float v, float scale) {
    // Storing the product in a float rounds it before the cut to an integer: 0.7f is slightly
    // below 0.7, but 0.7f x 1000 rounds to exactly 700.0f and gives 700, where a product kept in
    // double would be cut to 699.
    const float x = v * scale;
    return saturateToInt32(double(x));
}

// A stored count divided by its scale.
float unscaled(int32_t v, double scale) {
    // The division runs in double and is rounded to float at the end, so a stored 700 with scale
    // 1000 comes back as the float nearest to 0.7.
    return float(double(v) / scale);
}

// Any stored value other than iptBSpline reads as linear, so an out-of-range byte cannot reach the
// set.
TInterpolateType interpolateOf(eInterpolateType t) {
    return t == iptBSpline ? itBSpline : itLinear;
}

eInterpolateType interpolateOf(TInterpolateType t) {
    return t == itBSpline ? iptBSpline : iptLinear;
}

// The mode of render attributes, or pmPencil1 when they give none.
TPaintMode modeOrPencil(const SPenRenderAttr& ra) {
    // The delegating constructor needs a valid mode before its body can report failure, hence the
    // pencil fallback.
    const uint8_t m = getPaintModeOfMethod(ra);
    return isPaintMode(m) ? TPaintMode(m) : pmPencil1;
}

// In the record's thousandths, so a flat rate of 0.9.
constexpr int32_t cFallbackFlat = 900;

}  // namespace

TPaintParam::TPaintParam(const TStroke& AStroke, bool& Result) : TPaintParam(pmPencil1) {
    Result = Read(&AStroke);
}

// A slot record names no mode, so the caller supplies it; the read then resets to that same mode.
TPaintParam::TPaintParam(const SPenParamPV2& AParam, TPaintMode AMode, bool& Result)
    : TPaintParam(AMode) {
    Result = Read(AParam);
}

TPaintParam::TPaintParam(const CPenMethodObj& APenMtd, bool& Result)
    : TPaintParam(modeOrPencil(APenMtd.RenderAttr())) {
    // The mode is tested again because the pencil fallback hides a failed lookup; in that case the
    // brush is not read and the pencil defaults stay.
    Result = isPaintMode(getPaintModeOfMethod(APenMtd.RenderAttr())) && Read(&APenMtd);
}

// ---- reads ----

bool TPaintParam::Read(const TStroke* AStroke) {
    if (AStroke == nullptr) return false;
    const TStroke& s = *AStroke;
    TPaintMode mode = FMode;
    drawModeToPaintMode(s.getDrawMode(), mode);
    // The reset has to precede the assignments below, since it overwrites every value they fill.
    SetDefaultParam(mode);
    FDensity = s.m_opaque;
    FEffect1 = s.getPenEffect();
    FEffect2 = s.getPenEnv();
    FEffect3 = s.getPenSpeed();
    FPrsGamma = s.getPenGamma();
    FSmoothEdge = s.getPenIfEdge();
    FPrsRadius = s.getPenIfSize();
    FPrsDensity = s.getPenIfTrans();
    FRadius = s.getPenWidth();
    // The pen state keeps the minimum radius in percent, the set as a fraction: 50 becomes 0.5.
    FMinRadius = s.getPenMin() / 100.0f;
    FSpace = s.m_penSpacing;
    return true;
}

// Shared by both brush reads, which call it after their reset. Smooth level and interpolation are
// left to the caller, because only the read of a complete brush takes them.
void TPaintParam::readStrokeRecords(const SStrokeParam& sp, const SPenRenderAttr& ra) {
    FPrsRadius = sp.enbPrsRadius;
    FPrsDensity = sp.enbPrsOpaque;
    FWholeDrawRadius = float(sp.everyFreqR);
    FHiDensityRadius = float(sp.highDensityR);
    // Opacity and spacing are thousandths and the pressure gamma hundredths: 800 gives 0.8, 130
    // gives 0.13, and a gamma of 150 gives 1.5.
    FDensity = unscaled(sp.opaque, 1000);
    FSpace = unscaled(sp.spacing, 1000);
    FPrsGamma = unscaled(sp.prsGamma, 100);
    FEffect1 = float(ra.param1.w0());
    FEffect2 = float(ra.param1.w1());
    FEffect3 = float(ra.param2.w0());
}

bool TPaintParam::Read(const CPenMethodObj* APenMtd) {
    if (APenMtd == nullptr) return false;
    const uint8_t mode = getPaintModeOfMethod(APenMtd->RenderAttr());
    if (!isPaintMode(mode)) return false;
    // The null and mode checks come first, so either failure leaves the set untouched.
    SetDefaultParam(TPaintMode(mode));
    FItemName = APenMtd->Name();
    FUseGradient = APenMtd->RenderOpt().enbGrad;
    FUseTone = APenMtd->RenderOpt().enbTone;
    const SStrokeParam& sp = APenMtd->StrokeParam();
    readStrokeRecords(sp, APenMtd->RenderAttr());
    FSmoothLevel = sp.smooth;
    FInterpolateType = interpolateOf(sp.interpolateType);
    SetIconImage(APenMtd->OrgIconTC());
    // The tip supplies radius, shape image, air map and the other tip values. With a null tip the
    // answer is false, although the brush's own values have already been taken.
    return Read(APenMtd->ShapeObj());
}

bool TPaintParam::Read(const CGradeMapObj* AGradeMap, const CPenShapeObj* AShape,
                       const SStrokeParam& AStrokeParam, const SPenRenderAttr& ARenderAttr) {
    const uint8_t mode = getPaintModeOfMethod(ARenderAttr);
    // All three conditions are checked before the reset, so a false answer here changes nothing;
    // with a tip present, the tip read below succeeds.
    if (AGradeMap == nullptr || AShape == nullptr || !isPaintMode(mode)) return false;
    SetDefaultParam(TPaintMode(mode));
    readStrokeRecords(AStrokeParam, ARenderAttr);
    const bool result = Read(AShape);
    const SGradeMapParam& gm = AGradeMap->mapParam;
    // These three must follow the tip read, which fills the same fields from the tip's own grade
    // map; in the other order the separate grade map would be lost.
    FAirMap = gradeMapToPaintAirMap(gm.mapType);
    FFlat = unscaled(gm.flatRate, 1000);
    FAdd = unscaled(gm.addRate, 1000);
    return result;
}

// Leaves mode, name and stroke values alone, which lets the brush reads call it as their last step
// without losing what they stored.
bool TPaintParam::Read(const CPenShapeObj* AShape) {
    if (AShape == nullptr) return false;
    const CPenShapeObj& t = *AShape;
    const SPenParam& pp = t.PenParam();
    const SGradeMapParam& gm = t.GradeMap();
    FDigitize = t.PenAttr().antiOff != 0;
    FMinRadius = unscaled(pp.radiusMin, 1000);
    FAspect = unscaled(pp.flatRate, 1000);
    FRotation = unscaled(pp.degree, 10);
    FAirMap = gradeMapToPaintAirMap(gm.mapType);
    FFlat = unscaled(gm.flatRate, 1000);
    FAdd = unscaled(gm.addRate, 1000);
    FSmoothEdge = false;
    if (t.hasImage()) {
        // The channel overload inverts each pixel and the tip write inverts it back, so a pixel of
        // 0 is held as 255 and written as 0 again. FRadius is not taken from the tip in this
        // branch.
        SetShapeImage(t.Image());
        FShapeImageScale = t.getImageScale();
    } else {
        // The tip radius is in hundredths of a pixel: 1250 gives 12.5.
        FRadius = unscaled(pp.radius, 100);
        SetShapeImage(nullptr);
        // Clearing the image does not touch the scale, so it is put back to 1 explicitly.
        FShapeImageScale = 1.0f;
    }
    FShapeId = t.ID();
    return true;
}

bool TPaintParam::Read(const SPenParamPV2& AParam) {
    SetDefaultParam(FMode);
    FDensity = AParam.opaque;
    FSpace = AParam.spacing;
    FEffect1 = AParam.effect;
    FEffect2 = AParam.env;
    FEffect3 = AParam.speed;
    FPrsGamma = AParam.gamma;
    FPrsDensity = AParam.ifTrans;
    FPrsRadius = AParam.ifSize;
    FUseGradient = AParam.useGrad;
    FUseTone = AParam.useTone;
    FRadius = AParam.width;
    FMinRadius = AParam.min / 100.0f;
    if (Supports(ppAirMap)) {
        // The range is tested before narrowing to a byte; otherwise 256 would wrap to 0 and be
        // looked up as a different map.
        const bool inByte = AParam.airMap >= 0 && AParam.airMap <= 255;
        FAirMap = inByte ? airMapToPaintAirMap(uint8_t(AParam.airMap)) : pamNo;
    } else if (Supports(ppSmoothEdge)) {
        FSmoothEdge = AParam.ifEdge;
    }
    return true;
}

// ---- writes ----

bool TPaintParam::Write(TStroke* AStroke) const {
    if (AStroke == nullptr) return false;
    TStroke& s = *AStroke;
    TDrawMode dm = DM_PEN;
    // When the mode has no draw mode, the stroke keeps the one it has and dm is not used.
    if (getPaintModeDrawMode(FMode, dm)) s.SetDrawMode(dm);
    s.setOpaque(FDensity);
    s.SetPenEffect(FEffect1);
    s.SetPenEnv(FEffect2);
    s.SetPenGamma(FPrsGamma);
    s.SetPenIfEdge(FSmoothEdge);
    s.SetPenIfSize(FPrsRadius);
    s.SetPenIfTrans(FPrsDensity);
    s.SetPenMin(FMinRadius * 100.0f);
    s.setPenSpacing(FSpace);
    s.SetPenSpeed(FEffect3);
    // Takes the field itself, as Radius() would give 0 while a shape image is used.
    s.SetPenWidth(FRadius);
    if (Supports(ppAirMap)) {
        s.m_abMap = paintAirMapToAirMap(FAirMap);
    } else if (Supports(ppSmoothEdge)) {
        s.SetPenIfEdge(FSmoothEdge);
    }
    // The stroke itself, not FSupportParams, decides whether gradient and tone are switched.
    if (s.isGradationSupported()) s.switchGradation(FUseGradient, true);
    if (s.isScreenToneSupported()) s.switchScreenTone(FUseTone, true);
    return true;
}

bool TPaintParam::Write(SStrokeParam& AParam) const {
    // Starting from an empty record keeps old contents out of the fields not assigned below.
    AParam = SStrokeParam{};
    AParam.enbPrsOpaque = FPrsDensity;
    AParam.enbPrsRadius = FPrsRadius;
    AParam.opaque = scaledTrunc(FDensity, 1000.0f);
    // Spacing is rounded to hundredths and then stored in thousandths: 0.125 gives 13, stored as
    // 130, and reads back as 0.13.
    AParam.spacing = saturateToInt32(double(scaledTruncHalf(FSpace, 100.0f)) * 10.0);
    AParam.prsGamma = scaledTrunc(FPrsGamma, 100.0f);
    AParam.everyFreqR = scaledTruncHalf(FWholeDrawRadius, 1.0f);
    AParam.highDensityR = scaledTruncHalf(FHiDensityRadius, 1.0f);
    AParam.smooth = FSmoothLevel;
    AParam.interpolateType = interpolateOf(FInterpolateType);
    return true;
}

bool TPaintParam::Write(SPenRenderAttr& AAttr) const {
    if (!paintModeToRenderAttr(FMode, AAttr)) return false;
    // Effects are stored as whole numbers in 16-bit words, so a fraction does not survive a round
    // trip: 12.6 is written as 13.
    AAttr.param1.setW0(uint16_t(scaledTruncHalf(FEffect1, 1.0f)));
    AAttr.param1.setW1(uint16_t(scaledTruncHalf(FEffect2, 1.0f)));
    AAttr.param2.setW0(uint16_t(scaledTruncHalf(FEffect3, 1.0f)));
    return true;
}

bool TPaintParam::Write(CPenMethodObj* APenMtd) const {
    if (APenMtd == nullptr) return false;
    SPenRenderAttr ra;
    SStrokeParam sp;
    if (!Write(APenMtd->ShapeObj()) || !Write(ra) || !Write(sp)) return false;
    const SPenRenderOpt opt{FUseGradient, FUseTone};
    if (!APenMtd->setData(&ra, &opt, &sp)) return false;
    // get() hands over a plain pointer, so the set still owns its icon; without a user icon the
    // brush is given nullptr.
    APenMtd->setIcon(FUserIcon ? FIconImage.get() : nullptr);
    APenMtd->setName(FItemName);
    return true;
}

bool TPaintParam::Write(SPenParam& AParam) const {
    penParamInit(AParam, 10.0f);
    // With a shape image the radius field carries the zoom in percent, so a scale of 0.5 is passed
    // as 50; the tip read ignores this field when there is an image.
    penParamSetRadius(AParam, FUseShapeImage ? FShapeImageScale * 100.0f : FRadius);
    penParamSetRadiusMin(AParam, FMinRadius);
    penParamSetFlatRate(AParam, FAspect);
    penParamSetDegree(AParam, FRotation);
    return true;
}

bool TPaintParam::Write(SGradeMapParam& AParam) const {
    gradeMapParamInit(AParam);
    gradeMapParamSetFlatRate(AParam, FFlat);
    gradeMapParamSetAddRate(AParam, FAdd);
    // Profiles with a direct counterpart end here. pamFlat, pamNo and anything beyond take the
    // fallback below, which depends on what the mode offers.
    if (FAirMap != pamFlat && FAirMap < pamNo) {
        AParam.mapType = eGradeMap(paintAirMapToGradeMap(FAirMap));
        return true;
    }
    switch (FSupportAirMaps) {
        case pamt2:
            if (FAirMap == pamFlat) {
                AParam.mapType = GMAP_LINEAR;
                // Replaces the rate set from FFlat above: a flat profile is approximated by a
                // linear one with a flat rate of 0.9.
                AParam.flatRate = cFallbackFlat;
            } else {
                AParam.mapType = eGradeMap(kNoPaintValue);
            }
            break;
        case pamtNo:
            // Modes without air maps express their edge through the map: circle for a smooth edge,
            // nearly flat linear for a hard one.
            if (FSmoothEdge) {
                AParam.mapType = GMAP_CIRCLE;
            } else {
                AParam.mapType = GMAP_LINEAR;
                AParam.flatRate = cFallbackFlat;
            }
            break;
        case pamt4:
            AParam.mapType = GMAP_LINEAR;
            break;
    }
    return false;
}

bool TPaintParam::Write(SPenAttr& AAttr) const {
    penAttrClear(AAttr);
    AAttr.antiOff = FDigitize ? 1 : 0;
    return true;
}

bool TPaintParam::Write(CPenShapeObj* AShape) const {
    if (AShape == nullptr) return false;
    // The new tip is built aside; the given one is replaced only once every step succeeded,
    // so a failure leaves it as it was.
    CPenShapeObj t;
    SPenParam pp;
    SPenAttr pa;
    SGradeMapParam gm;
    // The grade-map write answers false for pamFlat and pamNo, so a set with either of them is not
    // written as a tip.
    if (!Write(pp) || !Write(pa) || !Write(gm) || !t.setData(&gm, &pp, &pa)) return false;
    if (FUseShapeImage && !FShapeImage.empty()) {
        const int32_t w = FShapeImageSize.x;
        const int32_t h = FShapeImageSize.y;
        std::unique_ptr<TChannel> ch(new (std::nothrow) TChannel(w, h));
        // The nothrow new yields null when the object cannot be allocated; isEnable() then tells
        // whether the channel itself is usable.
        if (ch == nullptr || !ch->isEnable()) return false;
        const uint8_t* src = FShapeImage.data();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) *ch->seek(x, y) = uint8_t(255 - *src++);
        }
        if (!t.attachImage(std::move(ch), false)) return false;
        // The zoom is a whole percentage: a scale of 0.333 is passed as 33.
        t.changeZoom(scaledTruncHalf(FShapeImageScale, 100.0f));
    }
    if (!AShape->copy(&t)) return false;
    // Set after the copy, so the tip ends up with the set's id whatever the copy did to it.
    AShape->setID(FShapeId);
    return true;
}

bool TPaintParam::Write(SPenParamPV2& AParam) const {
    AParam.opaque = FDensity;
    AParam.spacing = FSpace;
    AParam.effect = FEffect1;
    AParam.env = FEffect2;
    AParam.speed = FEffect3;
    AParam.gamma = FPrsGamma;
    AParam.ifTrans = FPrsDensity;
    AParam.ifSize = FPrsRadius;
    AParam.useGrad = FUseGradient;
    AParam.useTone = FUseTone;
    AParam.width = FRadius;
    AParam.min = FMinRadius * 100.0f;
    // Mirrors the slot read: the air map takes precedence, and the edge flag is written only for
    // modes that support it without an air map.
    if (Supports(ppAirMap)) {
        AParam.airMap = paintAirMapToAirMap(FAirMap);
    } else if (Supports(ppSmoothEdge)) {
        AParam.ifEdge = FSmoothEdge;
    }
    return true;
}
