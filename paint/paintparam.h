#pragma once

// The paint parameters: the one editable parameter set of a paint mode (TPaintParam) that the
// tool palette, the brush and pen-tip lists and the brush editor work on, and the enumerations
// it is made of.  The set knows, for each of the 22 paint modes, the engine generation, which
// parameters the mode supports, which density profiles (air maps) it offers and the defaults.
// The lookups between paint modes, pens, brush kinds, draw modes, air maps and blend modes are
// in paint/paintmodetables.h; the conversions from and to the engine records are in
// paintparam_conv.cpp.
//
// Every enumeration is one byte and may come from a file or a record: the lookups check their
// arguments and answer a defined "none" value for anything outside.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "foundation/toolkinds.h"

class ByteReader;
class ByteWriter;
class CGradeMapObj;
class CPenMethodObj;
class CPenShapeObj;
class TChannel;
class TMTC;
class TStroke;
struct SGradeMapParam;
struct SPenAttr;
struct SPenParam;
struct SPenParamPV2;
struct SPenRenderAttr;
struct SStrokeParam;

// The filters' blend modes, in the order of the blend-mode drop-downs, which index the
// filters' blend table.
enum TBlendMode : uint8_t {
    bmStandard,
    bmLighten,
    bmScreen,
    bmDodge,
    bmDodgeLinear,
    bmDarken,
    bmMultiple,
    bmBurn,
    bmBurnLinear,
    bmBurnLinearNega,
    bmOverlay,
    bmSoftlight,
    bmHardlight,
    bmVividlight,
    bmLinearlight,
    bmPinlight,
    bmDifference,
    bmExclusion,
    bmHue,
    bmSaturation,
    bmColor,
    bmLuminosity,
};

inline constexpr int32_t kBlendModeCount = 22;

// The engine generation of a paint mode (the order of ePaintLevel).
enum TPaintLevel : uint8_t { pl1, pl2, pl4, pl5 };
inline constexpr int32_t kPaintLevelCount = 4;

// The eight fixed pens of generations 1 and 2.
enum TPenParamPV2Type : uint8_t {
    pp2Pencil,
    pp2Eraser,
    pp2WaterColor,
    pp2AirBrush,
    pp2Blur,
    pp2FingerTip,
    pp2Burn,
    pp2Dodge,
};
inline constexpr int32_t kPenParamPV2TypeCount = 8;

// The five stored settings of each of those pens.
enum TPenSlotPV2Type : uint8_t { ps2Slot1, ps2Slot2, ps2Slot3, ps2Slot4, ps2Slot5 };
inline constexpr int32_t kPenSlotPV2Count = 5;

// The brush kinds of generations 4 and 5; value n is paint mode n + 9.
enum TPenMethodType : uint8_t {
    pmtPencil,
    pmtEraser,
    pmtWaterColor,
    pmtAirBrush,
    pmtBlur,
    pmtFingerTip,
    pmtSpread,
    pmtBurn,
    pmtDodge,
    pmtPencil5,
    pmtEraser5,
    pmtWaterColor5,
    pmtAirBrush5,
};
inline constexpr int32_t kPenMethodTypeCount = 13;

// One editable parameter.
enum TPaintParamType : uint8_t {
    ppItemName,
    ppUserIcon,
    ppDensity,
    ppSpace,
    ppEffect1,
    ppEffect2,
    ppEffect3,
    ppPrsGamma,
    ppPrsDensity,
    ppPrsRadius,
    ppUseGradient,
    ppUseTone,
    ppInterpolateType,
    ppSmoothLevel,
    ppRadius,
    ppMinRadius,
    ppAspect,
    ppRotation,
    ppAirMap,
    ppFlat,
    ppAdd,
    ppShapeImage,
    ppSmoothEdge,
    ppDigitize,
};
inline constexpr int32_t kPaintParamTypeCount = 24;

// A set of parameters: bit n for TPaintParamType n.
using TPaintParamTypes = uint32_t;
constexpr TPaintParamTypes paintParamBit(TPaintParamType t) {
    return TPaintParamTypes(1) << t;
}
// Whether the set holds t (false for a value outside the enumeration).
constexpr bool hasPaintParam(TPaintParamTypes set, TPaintParamType t) {
    return t < kPaintParamTypeCount && (set & paintParamBit(t)) != 0;
}

// The density profile of a dab from its centre to its rim.
enum TPaintAirMap : uint8_t {
    pamLinear,
    pamGamma,
    pamFlat,
    pamCircle,
    pamSquare,
    pamRoundTop,
    pamPinTop,
    pamNo,
};
inline constexpr int32_t kPaintAirMapCount = 8;

// Which profiles a mode offers: none, those of the level-2 pens, those of the generation-4
// and -5 tips.
enum TPaintAirMapType : uint8_t { pamtNo, pamt2, pamt4 };

// How generation 5 joins stroke samples.
enum TInterpolateType : uint8_t { itLinear, itBSpline };
inline constexpr int32_t kInterpolateTypeCount = 2;

class TPaintParam {
  public:
    // FShapeId -1, then SetDefaultParam(AMode).
    explicit TPaintParam(TPaintMode AMode);
    // Made for AParam's mode, then Read(&AParam); Result is the read's answer.
    TPaintParam(const TPaintParam& AParam, bool& Result);
    // Read(&AStroke) (the read sets the mode).
    TPaintParam(const TStroke& AStroke, bool& Result);
    // Made for AMode, then Read(AParam).
    TPaintParam(const SPenParamPV2& AParam, TPaintMode AMode, bool& Result);
    // Result false (the set made for pmPencil1) when the brush's render attributes give no
    // mode; else made for that mode, then Read(&APenMtd).
    TPaintParam(const CPenMethodObj& APenMtd, bool& Result);
    ~TPaintParam();
    TPaintParam(const TPaintParam&) = delete;
    TPaintParam& operator=(const TPaintParam&) = delete;

    // The mode, its level, parameters and air-map type from the mode table; icon and shape
    // image freed; every value from the mode's default row; the mode's default name (FShapeId
    // is kept).  A value outside the 22 modes keeps the current mode.
    void SetDefaultParam(TPaintMode AMode);
    // Frees the held icon and clears FUserIcon; with an image holding pixels, keeps a copy of
    // it and sets FUserIcon when the copy was made.
    void SetIconImage(const TMTC* AImage);
    // Frees the held image and clears FUseShapeImage and the size (the scale stays); with a
    // channel holding pixels, stores 255 minus each pixel, rows from the top, and its size;
    // FUseShapeImage is set when the copy was made.
    void SetShapeImage(const TChannel* AImage);
    // The same from raw bytes (ASize.x x ASize.y of them, rows from the top), copied unchanged.
    // Sides outside 1..10000 or a null pointer leave the set without image.
    void SetShapeImage(const uint8_t* AImage, sSize ASize);

    // ---- effect labels ----
    // The palette's name of effect AIndex (0..2) of the mode; "効果" for any other index.
    std::string GetEffectName(int32_t AIndex) const;
    // "%s|%sの変更" with the name twice.
    std::string GetEffectHint(int32_t AIndex) const;

    // A copy of every value of AParam: name, icon (when it holds a user icon), shape image and
    // scale, the carried radii and FShapeId.  False (nothing changed) for a null AParam.
    bool Read(const TPaintParam* AParam);

    // ---- conversions from and to the engine records (paintparam_conv.cpp) ----
    // Each read that names a mode first resets the set to that mode's defaults, so values it
    // does not take keep them.  Fractions, percentages and degrees are stored in the records
    // as scaled integers: a plain product is truncated, a rounded one is int(x x scale + 0.5),
    // the product in float.

    // The stroke's draw mode picks the mode (an unknown one keeps the current mode); false only
    // for a null stroke.
    bool Read(const TStroke* AStroke);
    // The mode of the brush's render attributes; false for a null brush or no mode, else the
    // answer of reading its tip.
    bool Read(const CPenMethodObj* APenMtd);
    // The records of a played brush: as a brush without name, icon, options, smooth level and
    // interpolation; then the tip; then air map, flat and add from the grade map.  False when
    // the grade map or the tip is nullptr or the attributes give no mode, else the tip's answer.
    bool Read(const CGradeMapObj* AGradeMap, const CPenShapeObj* AShape,
              const SStrokeParam& AStrokeParam, const SPenRenderAttr& ARenderAttr);
    // The tip values without a reset; false for a null tip.
    bool Read(const CPenShapeObj* AShape);
    // A level-2 pen slot, reset to the current mode.  True.
    bool Read(const SPenParamPV2& AParam);
    // Into the shared pen state; false for a null stroke.
    bool Write(TStroke* AStroke) const;
    // True.
    bool Write(SStrokeParam& AParam) const;
    // False (the record cleared) for a mode without brush kind.
    bool Write(SPenRenderAttr& AAttr) const;
    // The tip, the render attributes and the stroke parameters, then the options, icon and
    // name; false for a null brush or when a step fails.
    bool Write(CPenMethodObj* APenMtd) const;
    // True.
    bool Write(SPenParam& AParam) const;
    // False for the air maps pamFlat and pamNo, after writing the mode's fallback map.
    bool Write(SGradeMapParam& AParam) const;
    // True.
    bool Write(SPenAttr& AAttr) const;
    // False for a null tip, when a record write fails or the image cannot be set.
    bool Write(CPenShapeObj* AShape) const;
    // True; fields the set has no value for are left as they were.
    bool Write(SPenParamPV2& AParam) const;

    // ---- the stored record (paintparam_record.cpp) ----
    // Appends the set as a record: every value, the user icon and the shape image.
    void Write(ByteWriter& AWriter) const;
    // Reads a record written by Write.  A record that is cut short or holds a value outside
    // its range answers false and leaves the set as it was.
    bool Read(ByteReader& AReader);

    // ---- properties ----
    TPaintMode Mode() const { return FMode; }
    TPaintLevel PaintLevel() const { return FPaintLevel; }
    TPaintParamTypes SupportParams() const { return FSupportParams; }
    TPaintAirMapType SupportAirMaps() const { return FSupportAirMaps; }
    bool Supports(TPaintParamType t) const { return hasPaintParam(FSupportParams, t); }

    const std::string& ItemName() const { return FItemName; }
    bool UserIcon() const { return FUserIcon; }
    float Density() const { return FDensity; }
    float Space() const { return FSpace; }
    float Effect1() const { return FEffect1; }
    float Effect2() const { return FEffect2; }
    float Effect3() const { return FEffect3; }
    float PrsGamma() const { return FPrsGamma; }
    bool PrsDensity() const { return FPrsDensity; }
    bool PrsRadius() const { return FPrsRadius; }
    bool UseGradient() const { return FUseGradient; }
    bool UseTone() const { return FUseTone; }
    TInterpolateType InterpolateType() const { return FInterpolateType; }
    int32_t SmoothLevel() const { return FSmoothLevel; }
    // 0 while a shape image is used.
    float Radius() const { return FUseShapeImage ? 0.0f : FRadius; }
    float MinRadius() const { return FMinRadius; }
    float Aspect() const { return FAspect; }
    float Rotation() const { return FRotation; }
    TPaintAirMap AirMap() const { return FAirMap; }
    float Flat() const { return FFlat; }
    float Add() const { return FAdd; }
    bool UseShapeImage() const { return FUseShapeImage; }
    const uint8_t* ShapeImage() const { return FShapeImage.empty() ? nullptr : FShapeImage.data(); }
    sSize ShapeImageSize() const { return FShapeImageSize; }
    float ShapeImageScale() const { return FShapeImageScale; }
    bool SmoothEdge() const { return FSmoothEdge; }
    bool Digitize() const { return FDigitize; }
    int32_t ShapeId() const { return FShapeId; }
    float WholeDrawRadius() const { return FWholeDrawRadius; }
    float HiDensityRadius() const { return FHiDensityRadius; }
    // The user icon when FUserIcon is set and an icon is held, else the built-in icon of the
    // mode (nullptr when there is none).
    const TMTC* IconImage() const;

    // Each stores the value only when it differs (float values compared exactly).
    void SetItemName(const std::string& v) { setIfDiffers(FItemName, v); }
    void SetDensity(float v) { setIfDiffers(FDensity, v); }
    void SetSpace(float v) { setIfDiffers(FSpace, v); }
    void SetEffect1(float v) { setIfDiffers(FEffect1, v); }
    void SetEffect2(float v) { setIfDiffers(FEffect2, v); }
    void SetEffect3(float v) { setIfDiffers(FEffect3, v); }
    void SetPrsGamma(float v) { setIfDiffers(FPrsGamma, v); }
    void SetPrsDensity(bool v) { setIfDiffers(FPrsDensity, v); }
    void SetPrsRadius(bool v) { setIfDiffers(FPrsRadius, v); }
    void SetUseGradient(bool v) { setIfDiffers(FUseGradient, v); }
    void SetUseTone(bool v) { setIfDiffers(FUseTone, v); }
    void SetInterpolateType(TInterpolateType v) { setIfDiffers(FInterpolateType, v); }
    void SetSmoothLevel(int32_t v) { setIfDiffers(FSmoothLevel, v); }
    void SetRadius(float v) { setIfDiffers(FRadius, v); }
    void SetMinRadius(float v) { setIfDiffers(FMinRadius, v); }
    void SetAspect(float v) { setIfDiffers(FAspect, v); }
    void SetRotation(float v) { setIfDiffers(FRotation, v); }
    void SetAirMap(TPaintAirMap v) { setIfDiffers(FAirMap, v); }
    void SetFlat(float v) { setIfDiffers(FFlat, v); }
    void SetAdd(float v) { setIfDiffers(FAdd, v); }
    void SetShapeImageScale(float v) { setIfDiffers(FShapeImageScale, v); }
    void SetSmoothEdge(bool v) { setIfDiffers(FSmoothEdge, v); }
    void SetDigitize(bool v) { setIfDiffers(FDigitize, v); }

    // ---- derived values ----
    // The radius, or the scale x half the larger image side with a shape image.
    float RealRadius() const;
    // 0.1 and 500 pixels, or the smallest and largest scale x half the larger image side.
    float RealRadiusMin() const;
    float RealRadiusMax() const;
    // 0.01 and 5, or the smallest and largest scale of the shape image.
    float ScaleMin() const;
    float ScaleMax() const;

  private:
    template <typename T>
    static void setIfDiffers(T& field, const T& v) {
        if (!(field == v)) field = v;
    }
    // The larger side of the shape image.
    int32_t shapeImageLongSide() const;
    // The values of the stroke parameters and render attributes of a brush.
    void readStrokeRecords(const SStrokeParam& sp, const SPenRenderAttr& ra);

    TPaintMode FMode = pmPencil1;
    TPaintLevel FPaintLevel = pl2;
    TPaintParamTypes FSupportParams = 0;
    TPaintAirMapType FSupportAirMaps = pamtNo;
    std::string FItemName;
    bool FUserIcon = false;
    std::unique_ptr<TMTC> FIconImage;
    float FDensity = 1.0f;
    float FSpace = 0.1f;
    float FEffect1 = 0;
    float FEffect2 = 0;
    float FEffect3 = 0;
    float FPrsGamma = 1.0f;
    bool FPrsDensity = false;
    bool FPrsRadius = false;
    bool FUseGradient = false;
    bool FUseTone = false;
    TInterpolateType FInterpolateType = itLinear;
    int32_t FSmoothLevel = 0;
    float FRadius = 1.0f;
    float FMinRadius = 0;
    float FWholeDrawRadius = 0;
    float FHiDensityRadius = 0;
    float FAspect = 1.0f;
    float FRotation = 0;
    TPaintAirMap FAirMap = pamNo;
    float FFlat = 0;
    float FAdd = 0;
    bool FUseShapeImage = false;
    std::vector<uint8_t> FShapeImage;
    sSize FShapeImageSize;
    float FShapeImageScale = 1.0f;
    bool FSmoothEdge = false;
    bool FDigitize = false;
    int32_t FShapeId = -1;
};

// The smallest and largest zoom of a tip image of sides a and b: smallest = max(0.01,
// 4 / min(a, b)) (0.01 when min(a, b) is 0), largest = min(5, 512 / max(a, b)) (5 when
// max(a, b) is 0).
void calcShapeImageScaleRange(int32_t a, int32_t b, float& smallest, float& largest);

// The brush editor's label of effect index (0..2) of a mode ("効果" for any other index).
std::string getEffectLabel(TPaintMode mode, int32_t index);
