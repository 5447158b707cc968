/*
 * Answers questions about tools from constant tables and keeps no state. One row table leads from
 * a tool to its paint engine, default action, shell tool and name; another leads from an action to
 * its operation class and code. The rows carry no key of their own: the enum value is the index,
 * so table order and enum order must change together. Each public lookup checks its argument
 * before it indexes. The answers chain, for example from a tool to whether it edits: tdTrim gives
 * tskTrim, that gives class 5, and isEditingToolClass(5) is true.
 */
#include "foundation/toolkinds.h"

namespace {

// The texts of tool names, as the program's string table holds them.  A name "A - B" is the
// text A, " - " and the text B.
constexpr const char* kTextCompat4 = "4互換";
constexpr const char* kTextCompat3 = "3互換";

struct SToolDetailRow {
    bool hasPaintMode;
    TPaintMode paintMode;  // meaningful only with hasPaintMode
    TToolSubKind subKind;
    TToolMode toolMode;
    const char* name;
    const char* suffix;  // nullptr, or the text after " - "
};

// Indexed by TToolDetail. Where hasPaintMode is false, pmPencil1 is only a filler, so paintMode
// must not be read without testing the flag. A row too many fails to compile, but a row too few
// leaves a zeroed last row whose name is nullptr, which getToolDetailName would then assign to a
// string.
constexpr SToolDetailRow kToolDetailRows[kToolDetailCount] = {
    {true, pmPencil5, tskDrawLocus, TOOL_PEN, "鉛筆", nullptr},                 // tdPencil5
    {true, pmPencil4, tskDrawLocus, TOOL_PEN, "鉛筆", kTextCompat4},            // tdPencil4
    {true, pmPencil1, tskDrawLocus, TOOL_PEN, "鉛筆", kTextCompat3},            // tdPencil1
    {true, pmEraser5, tskDrawLocus, TOOL_PEN, "消しゴム", nullptr},             // tdEraser5
    {false, pmPencil1, tskSeedErase, TOOL_PEN, "マジック消しゴム", nullptr},    // tdSeedEraser
    {true, pmEraser4, tskDrawLocus, TOOL_PEN, "消しゴム", kTextCompat4},        // tdEraser4
    {true, pmEraser1, tskDrawLocus, TOOL_PEN, "消しゴム", kTextCompat3},        // tdEraser1
    {true, pmWaterColor5, tskDrawLocus, TOOL_PEN, "透明水彩", nullptr},         // tdWaterColor5
    {true, pmWaterColor4, tskDrawLocus, TOOL_PEN, "透明水彩", kTextCompat4},    // tdWaterColor4
    {true, pmWaterColor1, tskDrawLocus, TOOL_PEN, "透明水彩", kTextCompat3},    // tdWaterColor1
    {true, pmAirBrush5, tskDrawLocus, TOOL_PEN, "エアーブラシ", nullptr},       // tdAirBrush5
    {true, pmAirBrush4, tskDrawLocus, TOOL_PEN, "エアーブラシ", kTextCompat4},  // tdAirBrush4
    {true, pmAirBrush1, tskDrawLocus, TOOL_PEN, "エアーブラシ", kTextCompat3},  // tdAirBrush1
    {true, pmBlur4, tskDrawLocus, TOOL_PEN, "ぼかし", nullptr},                 // tdBlur4
    {true, pmFingerTip4, tskDrawLocus, TOOL_PEN, "指先", nullptr},              // tdFingerTip4
    {true, pmSpread4, tskDrawLocus, TOOL_PEN, "のばし", nullptr},               // tdSpread4
    {true, pmBlur1, tskDrawLocus, TOOL_PEN, "ぼかし", kTextCompat3},            // tdBlur1
    {true, pmFingerTip1, tskDrawLocus, TOOL_PEN, "指先", kTextCompat3},         // tdFingerTip1
    {true, pmBurn4, tskDrawLocus, TOOL_PEN, "焼き込み", nullptr},               // tdBurn4
    {true, pmDodge4, tskDrawLocus, TOOL_PEN, "覆い焼き", nullptr},              // tdDodge4
    {true, pmBurn1, tskDrawLocus, TOOL_PEN, "焼き込み", kTextCompat3},          // tdBurn1
    {true, pmDodge1, tskDrawLocus, TOOL_PEN, "覆い焼き", kTextCompat3},         // tdDodge1
    {false, pmPencil1, tskFillRectangle, TOOL_AREAFILL, "矩形塗りつぶし", nullptr},
    {false, pmPencil1, tskFillEllipse, TOOL_AREAFILL, "楕円塗りつぶし", nullptr},
    {false, pmPencil1, tskFillPolygon, TOOL_AREAFILL, "多角形塗りつぶし", nullptr},
    {false, pmPencil1, tskFillLasso, TOOL_AREAFILL, "自由塗りつぶし", nullptr},
    {false, pmPencil1, tskSeedFill, TOOL_FILL, "塗りつぶし", nullptr},
    {false, pmPencil1, tskGradient, TOOL_GRAD, "グラデーション", nullptr},
    {false, pmPencil1, tskSelectRectangle, TOOL_SELECT, "矩形選択", nullptr},
    {false, pmPencil1, tskSelectEllipse, TOOL_SELECT, "楕円選択", nullptr},
    {false, pmPencil1, tskSelectPolygon, TOOL_FREESEL, "多角形選択", nullptr},
    {false, pmPencil1, tskSelectLasso, TOOL_FREESEL, "自由選択", nullptr},
    {false, pmPencil1, tskMagicWand, TOOL_WAND, "自動選択", nullptr},
    {false, pmPencil1, tskLayerDragMove, TOOL_MOVE, "レイヤ移動", nullptr},
    {false, pmPencil1, tskLayerDragMoveWithSelection, TOOL_MOVE, "レイヤ移動(選択範囲追随)",
     nullptr},
    {false, pmPencil1, tskFillText, TOOL_TEXT, "文字描画", nullptr},
    {false, pmPencil1, tskSelectText, TOOL_TEXTSEL, "文字選択", nullptr},
    {false, pmPencil1, tskTrim, TOOL_CROP, "切り抜き", nullptr},
    {false, pmPencil1, tskSpuitForeground, TOOL_SPOIT, "スポイト", nullptr},
    {false, pmPencil1, tskGrabberPosition, TOOL_HAND, "手のひら", nullptr},
    {false, pmPencil1, tskGrabberRotation, TOOL_ROT, "手のひら", nullptr},
    {false, pmPencil1, tskZoomIn, TOOL_ZOOMIN, "ズーム", nullptr},
};

// The inverse of the paint-mode column; pmBlur2 also goes to tdBlur1.
constexpr TToolDetail kPaintModeTools[kPaintModeCount] = {
    tdPencil1,    tdEraser1, tdWaterColor1, tdAirBrush1, tdBlur1,   tdBlur1,
    tdFingerTip1, tdBurn1,   tdDodge1,      tdPencil4,   tdEraser4, tdWaterColor4,
    tdAirBrush4,  tdBlur4,   tdFingerTip4,  tdSpread4,   tdBurn4,   tdDodge4,
    tdPencil5,    tdEraser5, tdWaterColor5, tdAirBrush5,
};

// The class and code pair of one sub kind. The table's codes run from 0 to 11, so narrowing them
// to uint8_t loses nothing.
struct SClassCode {
    uint8_t cls;
    int32_t code;
};

// Indexed by TToolSubKind. The codes can't be computed from the enum order: tskFillRectangle,
// tskFillEllipse and tskFillPolygon follow one another but have codes 0, 2 and 1. No two rows hold
// the same pair, and toolSubKindOf needs that to stay so, since it stops at its first match.
constexpr SClassCode kSubKindClassCode[kToolSubKindCount] = {
    {0, 0},   // tskDrawLocus
    {6, 3},   // tskDrawLine
    {6, 5},   // tskDrawCurve
    {6, 4},   // tskDrawMultiLine
    {6, 0},   // tskDrawRectangle
    {6, 2},   // tskDrawEllipse
    {6, 1},   // tskDrawPolygon
    {3, 2},   // tskChangePenSize
    {5, 3},   // tskGradient
    {7, 0},   // tskFillRectangle
    {7, 2},   // tskFillEllipse
    {7, 1},   // tskFillPolygon
    {7, 3},   // tskFillLasso
    {4, 2},   // tskSeedFill
    {4, 4},   // tskSeedErase
    {8, 0},   // tskSelectRectangle
    {8, 2},   // tskSelectEllipse
    {8, 1},   // tskSelectPolygon
    {8, 3},   // tskSelectLasso
    {5, 1},   // tskSelectDragMove
    {5, 7},   // tskSelectKeyMove
    {5, 9},   // tskTransformSelection
    {5, 10},  // tskTransformLayer
    {5, 11},  // tskTransformSelectionWithLayer
    {4, 3},   // tskMagicWand
    {5, 0},   // tskLayerDragMove
    {5, 6},   // tskLayerKeyMove
    {5, 2},   // tskLayerDragMoveWithSelection
    {5, 8},   // tskLayerKeyMoveWithSelection
    {9, 0},   // tskFillText
    {9, 1},   // tskSelectText
    {5, 4},   // tskTrim
    {2, 0},   // tskSpuitForeground
    {3, 0},   // tskGrabberPosition
    {3, 1},   // tskGrabberRotation
    {1, 0},   // tskZoomIn
    {1, 1},   // tskZoomOut
};

// Classes whose actions edit the document and so wait while an event file plays.
constexpr bool kEditingClass[kToolClassCount] = {true, false, false, false, true,
                                                 true, true,  true,  true,  true};

// Indexed by TSubPaintMode, so the order is that of the spm values.
constexpr const char* kSubPaintModeNames[kSubPaintModeCount] = {
    "フリーハンド", "単線描画", "曲線描画", "複線描画", "矩形描画", "楕円描画", "多角形描画",
};

// An upper bound is enough because the enumeration is stored in a uint8_t and can't be negative.
// tdNone is 255 and fails here like any other stray value.
bool validToolDetail(TToolDetail td) {
    return int(td) < kToolDetailCount;
}
bool validSubKind(TToolSubKind sk) {
    return int(sk) < kToolSubKindCount;
}

// Shared body of the six ...SubKindToShape routines, which differ only in the class they pass.
// code is written only after both tests have passed.
bool subKindToShapeOfClass(uint8_t cls, uint8_t& code, TToolSubKind sk) {
    // The range test must come first, since tskNone (255) would index far past the 37 rows.
    if (!validSubKind(sk) || kSubKindClassCode[sk].cls != cls) return false;
    code = uint8_t(kSubKindClassCode[sk].code);
    return true;
}

}  // namespace

bool isEditingToolClass(uint8_t cls) {
    // The range test guards the index and also decides the answer for kNoToolClass:
    // toolSubKindClass(tskNone) gives 255, which counts as editing, so an unknown action is held
    // back rather than let through.
    return cls >= kToolClassCount || kEditingClass[cls];
}

// Not fully reversible: pmBlur2 gives tdBlur1, and toolDetailToPaintMode turns that into pmBlur1.
TToolDetail paintModeToToolDetail(TPaintMode pm) {
    return int(pm) < kPaintModeCount ? kPaintModeTools[pm] : tdNone;
}

bool toolDetailToPaintMode(TPaintMode& pm, TToolDetail td) {
    // The flag is read only once td is known to be in range. Without the flag test, tools such as
    // tdZoom would pass for pmPencil1.
    if (!validToolDetail(td) || !kToolDetailRows[td].hasPaintMode) return false;
    pm = kToolDetailRows[td].paintMode;
    return true;
}

TToolSubKind subPaintModeToToolSubKind(TSubPaintMode spm) {
    // The cast works because the first seven values of both enumerations stand in the same order,
    // for example spmDrawCurve and tskDrawCurve are both 2. A new action must not be inserted
    // among those seven.
    return int(spm) < kSubPaintModeCount ? TToolSubKind(spm) : tskNone;
}

TToolSubKind toolDetailToToolSubKind(TToolDetail td) {
    return validToolDetail(td) ? kToolDetailRows[td].subKind : tskNone;
}

// Several tools share one shell tool, so the answer doesn't identify the tool. tdSeedEraser gives
// TOOL_PEN like the pencils, although its action tskSeedErase is a click operation of class 4.
TToolMode toolDetailToToolMode(TToolDetail td) {
    return validToolDetail(td) ? kToolDetailRows[td].toolMode : TOOL_MAX_NUM;
}

uint8_t toolSubKindClass(TToolSubKind sk) {
    return validSubKind(sk) ? kSubKindClassCode[sk].cls : kNoToolClass;
}

// The result is a signed int32_t so that -1 can stand apart from code 0, which is a real code.
int32_t toolSubKindShape(TToolSubKind sk) {
    return validSubKind(sk) ? kSubKindClassCode[sk].code : -1;
}

// Searches the class and code table backwards, from pair to index. For class 8 and code 1 the scan
// stops at tskSelectPolygon; for class 5 and code 10 the only matching row is skipped, and the
// answer is tskNone.
TToolSubKind toolSubKindOf(uint8_t cls, uint8_t code) {
    if (cls >= kToolClassCount) return tskNone;
    for (int i = 0; i < kToolSubKindCount; ++i) {
        const auto sk = TToolSubKind(i);
        // The transforms start from their own commands, never by class and code.
        if (sk == tskTransformSelection || sk == tskTransformLayer ||
            sk == tskTransformSelectionWithLayer)
            continue;
        // Both parts must match, because codes repeat between classes: code 0 occurs in nine of
        // them.
        if (kSubKindClassCode[i].cls == cls && kSubKindClassCode[i].code == code) return sk;
    }
    return tskNone;
}

bool drawSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(6, code, sk);
}
bool clickSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(4, code, sk);
}
// Unlike toolSubKindOf, this doesn't leave out the transforms: tskTransformLayer gives true and
// code 10, which toolSubKindOf(5, 10) won't turn back into the sub kind.
bool dragSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(5, code, sk);
}
bool fillSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(7, code, sk);
}
bool selectSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(8, code, sk);
}
// Covers tskChangePenSize (code 2) as well as the two grabbers (codes 0 and 1).
bool grabSubKindToShape(uint8_t& code, TToolSubKind sk) {
    return subKindToShapeOfClass(3, code, sk);
}

// Joins the two name parts: tdPencil4 gives "鉛筆 - 4互換", while tdPencil5 has no suffix and gives
// "鉛筆" alone. The names aren't unique, as tdGrabberPosition and tdGrabberRotation share one, so a
// name can't serve as a key.
bool getToolDetailName(TToolDetail td, std::string& name) {
    if (!validToolDetail(td)) return false;
    const SToolDetailRow& row = kToolDetailRows[td];
    name = row.name;
    if (row.suffix) {
        name += " - ";
        name += row.suffix;
    }
    return true;
}

bool getSubPaintModeName(TSubPaintMode spm, std::string& name) {
    // Cleared before the range test, so that a failed call leaves no earlier name behind;
    // getToolDetailName keeps the old text instead.
    name.clear();
    if (int(spm) >= kSubPaintModeCount) return false;
    name = kSubPaintModeNames[spm];
    return true;
}
