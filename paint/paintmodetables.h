#pragma once

// The constant tables of the paint modes: for each of the 22 modes its engine generation, draw
// mode, supported parameters, air-map type, default air map and default name, and the
// conversions between paint modes, level-2 pens, brush kinds, draw modes, brush render
// attributes, air maps and blend modes.  Every routine is a pure lookup that checks its
// argument; a value outside its enumeration gets the "none" answer each routine names.

#include <cstdint>
#include <string>

#include "foundation/layermode.h"
#include "foundation/toolkinds.h"
#include "paint/drawmode.h"
#include "paint/paintparam.h"

class CPenMethodObj;
class TMTC;
struct SPenRenderAttr;

// The "no value" answer of the byte lookups.
inline constexpr uint8_t kNoPaintValue = 255;

// mode names one of the 22 paint modes.
constexpr bool isPaintMode(uint32_t mode) {
    return mode < uint32_t(kPaintModeCount);
}

// ---- the mode table; a value outside the modes answers as noted ----
TPaintLevel getPaintModeLevel(TPaintMode mode);            // pl2
TPaintParamTypes getPaintModeParamTypes(TPaintMode mode);  // the empty set
TPaintAirMapType getPaintModeAirMapType(TPaintMode mode);  // pamtNo
TPaintAirMap getPaintModeDefaultAirMap(TPaintMode mode);   // pamNo
// The draw mode of the shared pen state; false (dm untouched) outside the modes.
bool getPaintModeDrawMode(TPaintMode mode, TDrawMode& dm);
// The default name (UTF-8); empty outside the modes.
std::string getPaintModeDefaultName(TPaintMode mode);
// The built-in icon of the mode's draw mode (pmSpread4 the extra icon); nullptr outside the modes.
// The icon is shared, not copied.
const TMTC* getPaintModeIcon(TPaintMode mode);

// pl1 and pl2: generations without brush presets, where the fixed level-2 pens apply.
bool isLegacyPaintLevel(TPaintLevel level);

// For pl1 and pl2 the mode of the pen type, for pl4 and pl5 the mode of the method type, for
// any other level pen2 unchanged (as a mode value).  A pen or method type outside its
// enumeration gives kNoPaintValue.
uint8_t getPaintModeOf(TPaintLevel level, uint8_t method, uint8_t pen2);

// ---- level-2 pens ----
// The mode of a pen; kNoPaintValue outside the eight pens.
uint8_t level2PenTypeToPaintMode(uint8_t pen);
// Modes 0-4 give pens 0-4 (pmBlur2 also pp2Blur), the finger tip, burn and dodge their pens;
// other modes kNoPaintValue.
uint8_t paintModeToLevel2PenType(uint8_t mode);
// The draw mode of a pen through its mode; false (dm untouched) outside the eight pens.
bool getLevel2PenDrawMode(uint8_t pen, TDrawMode& dm);

// ---- brush kinds ----
// Value + 9; kNoPaintValue outside the 13 kinds.
uint8_t methodTypeToPaintMode(uint8_t method);
// Modes 9-21 give value - 9; others kNoPaintValue.
uint8_t paintModeToMethodType(uint8_t mode);

// ---- draw modes ----
// The level-2 mode of a draw mode; false (mode untouched) for a value that names none.
bool drawModeToPaintMode(uint32_t dm, TPaintMode& mode);

// ---- brush render attributes ----
// The mode that a brush's render attributes give; kNoPaintValue for a render mode without one
// (and for a null brush).
uint8_t getPaintModeOfMethod(const SPenRenderAttr& attr);
uint8_t getPaintModeOfMethod(const CPenMethodObj* mtd);
// The brush kind of those attributes; kNoPaintValue when none.
uint8_t getMethodTypeOfMethod(const SPenRenderAttr& attr);
uint8_t getMethodTypeOfMethod(const CPenMethodObj* mtd);
// Clears attr and builds renderMode, subRenderMode and renderType for modes 9-21 (true);
// modes 0-8 and values outside give false with attr cleared.
bool paintModeToRenderAttr(uint8_t mode, SPenRenderAttr& attr);

// ---- air maps; values outside their enumerations give the last column's "none" ----
// eAirMap of a profile; kNoPaintValue for pamNo and values outside.
uint8_t paintAirMapToAirMap(uint8_t map);
// The profile of an eAirMap; pamNo for ABMAP_MAX_NUM and values outside.
TPaintAirMap airMapToPaintAirMap(uint8_t map);
// eGradeMap of a profile; kNoPaintValue for pamNo and values outside.
uint8_t paintAirMapToGradeMap(uint8_t map);
// The profile of an eGradeMap; pamNo for GMAP_MAX_NUM and values outside.
TPaintAirMap gradeMapToPaintAirMap(uint8_t map);

// ---- blend modes ----
// The layer mode of a blend mode; LM_STD for a value outside.
TLayerMode blendModeToLayerMode(uint8_t mode);
// The inverse; LM_MAX_NUM and values outside give bmStandard.  (The display name of a blend
// mode is in document/image/blendmodename.h, beside the layer-mode table.)
TBlendMode layerModeToBlendMode(uint8_t mode);
