/*
 * Answers questions about paint modes from constant tables and converts between modes and the
 * other numberings that describe a brush. The central table has one row per mode, and most queries
 * check the mode and return a column of its row. Conversions from pens, methods, draw modes and
 * render attributes lead to a mode first, so that further answers come from that same table.
 * Nothing here holds changing state, so the calls need no order; what must hold is that each
 * table's order matches the enumeration that indexes it.
 */
#include "paint/paintmodetables.h"

#include <array>

#include "paint/builtinicons.h"
#include "paint/grademap.h"
#include "paint/penmethodobj.h"
#include "paint/penrenderattr5.h"
#include "paint/strokepixelfuncs.h"

namespace {

// Folds the listed parameters into one bit set at compile time, which lets the mode table be a
// constant. Listing a parameter twice does no harm, since the bits are joined by OR.
constexpr TPaintParamTypes bits(std::initializer_list<TPaintParamType> list) {
    TPaintParamTypes s = 0;
    for (TPaintParamType t : list) s |= paintParamBit(t);
    return s;
}

// The parameters every brush of generation 4 offers, and generation 5 on top of them.
constexpr TPaintParamTypes cB4 =
    bits({ppItemName, ppUserIcon, ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius,
          ppUseGradient, ppUseTone, ppRadius, ppMinRadius, ppAspect, ppRotation, ppAirMap, ppFlat,
          ppAdd, ppShapeImage, ppDigitize});
constexpr TPaintParamTypes cB5 = cB4 | bits({ppInterpolateType, ppSmoothLevel});
constexpr TPaintParamTypes cEffects = bits({ppEffect1, ppEffect2, ppEffect3});
constexpr TPaintParamTypes cEffect1 = bits({ppEffect1});

// One row of the mode table; its position in the table is the mode's value, so the row itself does
// not store the mode.
struct SModeRow {
    TPaintLevel level;
    TDrawMode drawMode;
    TPaintAirMapType airMapType;
    TPaintAirMap airMap;
    const char* name;
    TPaintParamTypes params;
};

constexpr const char* cPencil = "鉛筆";
constexpr const char* cEraser = "消しゴム";
constexpr const char* cWaterColor = "透明水彩";
constexpr const char* cAirBrush = "エアーブラシ";
constexpr const char* cBlur = "ぼかし";
constexpr const char* cFingerTip = "指先";
constexpr const char* cBurn = "焼き込み";
constexpr const char* cDodge = "覆い焼き";

// Indexed by TPaintMode, so a row may not be moved without changing the enumeration. Rows 0 to 8
// are the legacy modes, with one blur at pl1 and the rest at pl2; rows 9 to 17 are pl4 and rows 18
// to 21 are pl5. The two pl4 rows with DM_RUBPEN differ just in their name, so a draw mode alone
// cannot tell them apart.
constexpr std::array<SModeRow, kPaintModeCount> cModes = {{
    {pl2, DM_PEN, pamtNo, pamNo, cPencil,
     bits({ppDensity, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseGradient, ppUseTone, ppRadius,
           ppMinRadius})},
    {pl2, DM_ERASE, pamtNo, pamNo, cEraser,
     bits({ppDensity, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppRadius, ppMinRadius, ppSmoothEdge})},
    {pl2, DM_WC, pamtNo, pamNo, cWaterColor,
     bits({ppDensity, ppEffect1, ppEffect2, ppEffect3, ppPrsGamma, ppPrsDensity, ppPrsRadius,
           ppUseGradient, ppUseTone, ppRadius, ppMinRadius, ppSmoothEdge})},
    {pl2, DM_AIRBRUSH, pamt2, pamLinear, cAirBrush,
     bits({ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseGradient, ppUseTone,
           ppRadius, ppMinRadius, ppAirMap})},
    {pl2, DM_BLUR, pamtNo, pamLinear, cBlur,
     bits({ppDensity, ppEffect1, ppPrsGamma, ppPrsRadius, ppUseTone, ppRadius, ppMinRadius})},
    {pl1, DM_BLUR2, pamtNo, pamNo, cBlur,
     bits({ppDensity, ppEffect1, ppPrsGamma, ppPrsRadius, ppRadius, ppMinRadius})},
    {pl2, DM_RUBPEN, pamt2, pamRoundTop, cFingerTip,
     bits({ppDensity, ppSpace, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseTone, ppRadius,
           ppMinRadius, ppAirMap})},
    {pl2, DM_DARKEN, pamt2, pamRoundTop, cBurn,
     bits({ppDensity, ppSpace, ppEffect1, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseTone,
           ppRadius, ppMinRadius, ppAirMap})},
    {pl2, DM_LIGHTEN, pamt2, pamRoundTop, cDodge,
     bits({ppDensity, ppSpace, ppEffect1, ppPrsGamma, ppPrsDensity, ppPrsRadius, ppUseTone,
           ppRadius, ppMinRadius, ppAirMap})},
    {pl4, DM_PEN, pamt4, pamLinear, cPencil, cB4},
    {pl4, DM_ERASE, pamt4, pamLinear, cEraser, cB4},
    {pl4, DM_WC, pamt4, pamLinear, cWaterColor, cB4 | cEffects},
    {pl4, DM_AIRBRUSH, pamt4, pamLinear, cAirBrush, cB4},
    {pl4, DM_BLUR, pamt4, pamLinear, cBlur, cB4 | cEffect1},
    {pl4, DM_RUBPEN, pamt4, pamLinear, cFingerTip, cB4},
    {pl4, DM_RUBPEN, pamt4, pamLinear, "のばし", cB4},
    {pl4, DM_DARKEN, pamt4, pamLinear, cBurn, cB4 | cEffect1},
    {pl4, DM_LIGHTEN, pamt4, pamLinear, cDodge, cB4 | cEffect1},
    {pl5, DM_PEN, pamt4, pamLinear, cPencil, cB5},
    {pl5, DM_ERASE, pamt4, pamLinear, cEraser, cB5},
    {pl5, DM_WC, pamt4, pamLinear, cWaterColor, cB5 | cEffects},
    {pl5, DM_AIRBRUSH, pamt4, pamLinear, cAirBrush, cB5},
}};

// Indexed by the level-2 pen. pmBlur2 has no pen of its own, so the pens after the blur stand one
// place lower than their modes: pen 5 gives pmFingerTip1, which is mode 6.
constexpr std::array<TPaintMode, kPenParamPV2TypeCount> cPenModes = {
    pmPencil1, pmEraser1, pmWaterColor1, pmAirBrush1, pmBlur1, pmFingerTip1, pmBurn1, pmDodge1,
};

// Indexed by modes 0 to 8. Both blurs give pp2Blur, so pmBlur2 converted to a pen and back comes
// out as pmBlur1.
constexpr std::array<TPenParamPV2Type, 9> cModePens = {
    pp2Pencil, pp2Eraser,    pp2WaterColor, pp2AirBrush, pp2Blur,
    pp2Blur,   pp2FingerTip, pp2Burn,       pp2Dodge,
};

// Indexed by TDrawMode.
constexpr std::array<TPaintMode, kDrawModeCount> cDrawModeModes = {
    pmPencil1,   pmWaterColor1, pmBlur1, pmEraser1, pmBlur2,
    pmAirBrush1, pmFingerTip1,  pmBurn1, pmDodge1,
};

// The methods follow the order of the modes from here on, so a plain offset converts between them.
// Inserting a mode at or after this one shifts the method numbers too.
constexpr uint8_t cMethodBase = pmPencil4;

// Indexed by TPaintAirMap, with the entry for no profile last. Seven profiles share five air maps,
// three of them ABMAP_FLAT90, so a conversion there and back can return a different profile.
constexpr std::array<uint8_t, kPaintAirMapCount> cToAirMap = {
    ABMAP_LINEAR, ABMAP_FLAT90,   ABMAP_FLAT90, ABMAP_CIRCLE,
    ABMAP_FLAT90, ABMAP_ROUNDTOP, ABMAP_PINTOP, kNoPaintValue,
};
// Indexed by eAirMap.
constexpr std::array<TPaintAirMap, ABMAP_MAX_NUM> cFromAirMap = {
    pamFlat, pamCircle, pamRoundTop, pamLinear, pamPinTop,
};
// Indexed by TPaintAirMap. This mapping keeps more apart than the air maps do: seven profiles fall
// on six grade maps, and two of them share GMAP_CIRCLE.
constexpr std::array<uint8_t, kPaintAirMapCount> cToGradeMap = {
    GMAP_LINEAR, GMAP_GAMMA,    GMAP_CIRCLE, GMAP_CIRCLE,
    GMAP_SQUARE, GMAP_ROUNDTOP, GMAP_PINTOP, kNoPaintValue,
};
// Indexed by eGradeMap.
constexpr std::array<TPaintAirMap, GMAP_MAX_NUM> cFromGradeMap = {
    pamCircle, pamSquare, pamRoundTop, pamLinear, pamGamma, pamPinTop,
};

// Indexed by TBlendMode. layerModeToBlendMode searches this same table, so one entry serves both
// directions and each layer mode must be listed once.
constexpr std::array<TLayerMode, kBlendModeCount> cBlendLayerModes = {
    LM_STD,       LM_LIGHT,      LM_SCR,         LM_DODGE,      LM_ADD,  LM_DARK,
    LM_MUL,       LM_BURN,       LM_SUBNEG,      LM_SUB,        LM_OVLY, LM_SOFTLIGHT,
    LM_HARDLIGHT, LM_VIVIDLIGHT, LM_LINEARLIGHT, LM_PINLIGHT,   LM_DIF,  LM_EXCLUSION,
    LM_HUE,       LM_SATURATION, LM_COLOR,       LM_LUMINOSITY,
};

// renderType bits: generation 5, and the pencil of PRMODE_Std.
constexpr uint8_t cRenderGen5 = 0x10;
constexpr uint8_t cRenderPencil = 0x01;

}  // namespace

TPaintLevel getPaintModeLevel(TPaintMode mode) {
    return isPaintMode(mode) ? cModes[mode].level : pl2;
}

TPaintParamTypes getPaintModeParamTypes(TPaintMode mode) {
    return isPaintMode(mode) ? cModes[mode].params : 0;
}

TPaintAirMapType getPaintModeAirMapType(TPaintMode mode) {
    return isPaintMode(mode) ? cModes[mode].airMapType : pamtNo;
}

TPaintAirMap getPaintModeDefaultAirMap(TPaintMode mode) {
    return isPaintMode(mode) ? cModes[mode].airMap : pamNo;
}

bool getPaintModeDrawMode(TPaintMode mode, TDrawMode& dm) {
    if (!isPaintMode(mode)) return false;
    dm = cModes[mode].drawMode;
    return true;
}

std::string getPaintModeDefaultName(TPaintMode mode) {
    return isPaintMode(mode) ? std::string(cModes[mode].name) : std::string();
}

// pmSpread4 is tested first because its row has the same draw mode as the finger tip; the lookup
// below would give both the same icon.
const TMTC* getPaintModeIcon(TPaintMode mode) {
    if (mode == pmSpread4) return getBuiltinIconExtra(0);
    if (!isPaintMode(mode)) return nullptr;
    return getBuiltinIcon(cModes[mode].drawMode);
}

bool isLegacyPaintLevel(TPaintLevel level) {
    return level == pl1 || level == pl2;
}

// The level decides which of the two type arguments counts; the other is ignored and may hold
// anything. At a level outside the four cases pen2 passes through unchecked, so a caller must
// still test the result with isPaintMode.
uint8_t getPaintModeOf(TPaintLevel level, uint8_t method, uint8_t pen2) {
    switch (level) {
        case pl1:
        case pl2:
            return level2PenTypeToPaintMode(pen2);
        case pl4:
        case pl5:
            return methodTypeToPaintMode(method);
    }
    return pen2;
}

uint8_t level2PenTypeToPaintMode(uint8_t pen) {
    return pen < kPenParamPV2TypeCount ? uint8_t(cPenModes[pen]) : kNoPaintValue;
}

// The bound is the table's size, not the mode count, so modes from 9 up have no pen.
uint8_t paintModeToLevel2PenType(uint8_t mode) {
    return mode < cModePens.size() ? uint8_t(cModePens[mode]) : kNoPaintValue;
}

bool getLevel2PenDrawMode(uint8_t pen, TDrawMode& dm) {
    if (pen >= kPenParamPV2TypeCount) return false;
    return getPaintModeDrawMode(cPenModes[pen], dm);
}

// Method 0 gives mode 9 and method 12 gives mode 21.
uint8_t methodTypeToPaintMode(uint8_t method) {
    return method < kPenMethodTypeCount ? uint8_t(method + cMethodBase) : kNoPaintValue;
}

// The lower bound is tested before the subtraction, since mode 3 less 9 would wrap to 250 in a
// byte instead of giving the none value.
uint8_t paintModeToMethodType(uint8_t mode) {
    return mode >= cMethodBase && isPaintMode(mode) ? uint8_t(mode - cMethodBase) : kNoPaintValue;
}

bool drawModeToPaintMode(uint32_t dm, TPaintMode& mode) {
    if (!isDrawMode(dm)) return false;
    mode = cDrawModeModes[dm];
    return true;
}

// The render mode picks the family, and the generation bit picks between pl4 and pl5 where both
// exist. For example PRMODE_Std with renderType 0x11 is pmPencil5, and with 0x10 it is
// pmAirBrush5. Blur, the two rub modes and PRMODE_GammaL have no pl5 row, so the bit is ignored
// there. Under PRMODE_GammaL any nonzero subRenderMode means pmDodge4.
uint8_t getPaintModeOfMethod(const SPenRenderAttr& attr) {
    const bool gen5 = (attr.renderType & cRenderGen5) != 0;
    switch (attr.renderMode) {
        case PRMODE_Std:
            if ((attr.renderType & cRenderPencil) != 0) return gen5 ? pmPencil5 : pmPencil4;
            return gen5 ? pmAirBrush5 : pmAirBrush4;
        case PRMODE_WC:
            return gen5 ? pmWaterColor5 : pmWaterColor4;
        case PRMODE_Blur:
            return pmBlur4;
        case PRMODE_Erase:
            return gen5 ? pmEraser5 : pmEraser4;
        case PRMODE_RubSingle:
            return pmSpread4;
        case PRMODE_RubDouble:
            return pmFingerTip4;
        case PRMODE_GammaL:
            return attr.subRenderMode == 0 ? pmBurn4 : pmDodge4;
        default:
            return kNoPaintValue;
    }
}

uint8_t getPaintModeOfMethod(const CPenMethodObj* mtd) {
    return mtd != nullptr ? getPaintModeOfMethod(mtd->RenderAttr()) : kNoPaintValue;
}

// Goes by way of the mode; kNoPaintValue from the first step fails the range check of the second
// and so comes out unchanged.
uint8_t getMethodTypeOfMethod(const SPenRenderAttr& attr) {
    return paintModeToMethodType(getPaintModeOfMethod(attr));
}

uint8_t getMethodTypeOfMethod(const CPenMethodObj* mtd) {
    return mtd != nullptr ? getMethodTypeOfMethod(mtd->RenderAttr()) : kNoPaintValue;
}

// The inverse of getPaintModeOfMethod for modes 9 to 21: pmEraser5 gives PRMODE_Erase with
// renderType 0x10, which reads back as pmEraser5. A mode added to one switch must be added to the
// other.
bool paintModeToRenderAttr(uint8_t mode, SPenRenderAttr& attr) {
    // Cleared before the mode is examined, so a false return leaves no old attributes behind and
    // fields not set below have their defaults.
    attr = SPenRenderAttr{};
    uint8_t render = PRMODE_Std;
    uint8_t sub = 0;
    uint8_t type = 0;
    switch (mode) {
        case pmPencil4:
        case pmPencil5:
            type = cRenderPencil;
            break;
        case pmAirBrush4:
        case pmAirBrush5:
            break;
        case pmEraser4:
        case pmEraser5:
            render = PRMODE_Erase;
            break;
        case pmWaterColor4:
        case pmWaterColor5:
            render = PRMODE_WC;
            break;
        case pmBlur4:
            render = PRMODE_Blur;
            break;
        case pmFingerTip4:
            render = PRMODE_RubDouble;
            break;
        case pmSpread4:
            render = PRMODE_RubSingle;
            break;
        case pmBurn4:
            render = PRMODE_GammaL;
            break;
        case pmDodge4:
            render = PRMODE_GammaL;
            sub = 1;
            break;
        default:
            return false;
    }
    // Relies on the pl5 modes standing last in the enumeration; larger values have already left
    // through the default case.
    if (mode >= pmPencil5) type |= cRenderGen5;
    attr.renderMode = render;
    attr.subRenderMode = sub;
    attr.renderType = type;
    return true;
}

uint8_t paintAirMapToAirMap(uint8_t map) {
    return map < kPaintAirMapCount ? cToAirMap[map] : kNoPaintValue;
}

TPaintAirMap airMapToPaintAirMap(uint8_t map) {
    return map < cFromAirMap.size() ? cFromAirMap[map] : pamNo;
}

uint8_t paintAirMapToGradeMap(uint8_t map) {
    return map < kPaintAirMapCount ? cToGradeMap[map] : kNoPaintValue;
}

TPaintAirMap gradeMapToPaintAirMap(uint8_t map) {
    return map < cFromGradeMap.size() ? cFromGradeMap[map] : pamNo;
}

TLayerMode blendModeToLayerMode(uint8_t mode) {
    return mode < kBlendModeCount ? cBlendLayerModes[mode] : LM_STD;
}

// A linear search for the first match. A layer mode without a blend mode is indistinguishable from
// LM_STD in the result, since both give bmStandard.
TBlendMode layerModeToBlendMode(uint8_t mode) {
    for (int32_t i = 0; i < kBlendModeCount; ++i) {
        if (cBlendLayerModes[i] == mode) return TBlendMode(i);
    }
    return bmStandard;
}
