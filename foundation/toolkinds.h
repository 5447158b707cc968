#pragma once

// The enumerations that name the tools of the palette, their actions and the paint engines,
// the constant tables between them, and the display names of tools.
//
// The tool palette keeps the current tool as a TToolDetail and its action as a TToolSubKind;
// the document window picks one of its ten input-handler sets by the action's operation class
// and refuses editing actions while an event file plays; the paint parameters are keyed by
// TPaintMode.  Every routine is a pure lookup.  The values are stored (one byte each) and may
// come from files, so every lookup checks its argument: a value outside its enumeration gets
// a defined "none" answer (tdNone, tskNone, TOOL_MAX_NUM, kNoToolClass, -1, false) and never
// indexes a table out of bounds.

#include <cstdint>
#include <string>

// Paint levels of a document: the engine generations that draw its strokes.
enum ePaintLevel : uint8_t {
    PAINT_LEVEL_pV1 = 0,
    PAINT_LEVEL_pV2 = 1,
    PAINT_LEVEL_pV4 = 2,
    PAINT_LEVEL_pV5 = 3,
};

// The end of the stylus whose tool the palette shows: pen tip or eraser end.
enum TStylusSwitch : uint8_t { ssNib, ssTail };
constexpr int kStylusSwitchCount = 2;

// The paint engines: 0..8 the pens of generations 1 and 2, 9..17 the brushes of generation 4,
// 18..21 those of generation 5.
enum TPaintMode : uint8_t {
    pmPencil1,
    pmEraser1,
    pmWaterColor1,
    pmAirBrush1,
    pmBlur1,
    pmBlur2,
    pmFingerTip1,
    pmBurn1,
    pmDodge1,
    pmPencil4,
    pmEraser4,
    pmWaterColor4,
    pmAirBrush4,
    pmBlur4,
    pmFingerTip4,
    pmSpread4,
    pmBurn4,
    pmDodge4,
    pmPencil5,
    pmEraser5,
    pmWaterColor5,
    pmAirBrush5,
};
constexpr int kPaintModeCount = 22;

// The tools of the palette.  tdNone answers a lookup that has no tool.
enum TToolDetail : uint8_t {
    tdPencil5,
    tdPencil4,
    tdPencil1,
    tdEraser5,
    tdSeedEraser,
    tdEraser4,
    tdEraser1,
    tdWaterColor5,
    tdWaterColor4,
    tdWaterColor1,
    tdAirBrush5,
    tdAirBrush4,
    tdAirBrush1,
    tdBlur4,
    tdFingerTip4,
    tdSpread4,
    tdBlur1,
    tdFingerTip1,
    tdBurn4,
    tdDodge4,
    tdBurn1,
    tdDodge1,
    tdFillRectangle,
    tdFillEllipse,
    tdFillPolygon,
    tdFillLasso,
    tdSeedFill,
    tdGradient,
    tdSelectRectangle,
    tdSelectEllipse,
    tdSelectPolygon,
    tdSelectLasso,
    tdMagicWand,
    tdLayerMove,
    tdLayerMoveWithSelection,
    tdFillText,
    tdSelectText,
    tdTrim,
    tdSpuit,
    tdGrabberPosition,
    tdGrabberRotation,
    tdZoom,
    tdNone = 255,
};
constexpr int kToolDetailCount = 42;

// The actions of the tools.  tskNone (255) stands for no sub kind.
enum TToolSubKind : uint8_t {
    tskDrawLocus,
    tskDrawLine,
    tskDrawCurve,
    tskDrawMultiLine,
    tskDrawRectangle,
    tskDrawEllipse,
    tskDrawPolygon,
    tskChangePenSize,
    tskGradient,
    tskFillRectangle,
    tskFillEllipse,
    tskFillPolygon,
    tskFillLasso,
    tskSeedFill,
    tskSeedErase,
    tskSelectRectangle,
    tskSelectEllipse,
    tskSelectPolygon,
    tskSelectLasso,
    tskSelectDragMove,
    tskSelectKeyMove,
    tskTransformSelection,
    tskTransformLayer,
    tskTransformSelectionWithLayer,
    tskMagicWand,
    tskLayerDragMove,
    tskLayerKeyMove,
    tskLayerDragMoveWithSelection,
    tskLayerKeyMoveWithSelection,
    tskFillText,
    tskSelectText,
    tskTrim,
    tskSpuitForeground,
    tskGrabberPosition,
    tskGrabberRotation,
    tskZoomIn,
    tskZoomOut,
    tskNone = 255,
};
constexpr int kToolSubKindCount = 37;

// The ways a painting tool lays down its stroke; each is the TToolSubKind of the same number.
enum TSubPaintMode : uint8_t {
    spmDrawLocus,
    spmDrawLine,
    spmDrawCurve,
    spmDrawMultiLine,
    spmDrawRectangle,
    spmDrawEllipse,
    spmDrawPolygon,
};
constexpr int kSubPaintModeCount = 7;

// The older tool enumeration of the application shell; TOOL_MAX_NUM ends it and answers a
// lookup that has no tool.
enum TToolMode : uint8_t {
    TOOL_PEN,
    TOOL_ROT,
    TOOL_HAND,
    TOOL_DELETE,
    TOOL_FILL,
    TOOL_ZOOMIN,
    TOOL_ZOOMOUT,
    TOOL_CUT,
    TOOL_MOVE,
    TOOL_SPOIT,
    TOOL_DRAW,
    TOOL_AREAFILL,
    TOOL_LINE,
    TOOL_FREELINE,
    TOOL_TEXT,
    TOOL_TEXTSEL,
    TOOL_SELECT,
    TOOL_FREESEL,
    TOOL_WAND,
    TOOL_GRAD,
    TOOL_CROP,
    TOOL_MAX_NUM,
};

// Operation classes 0..9 group the sub kinds by how the document window handles their input:
// 0 freehand drawing, 1 zoom, 2 colour pick, 3 view grab and pen size, 4 click operations,
// 5 drags, key moves, transforms, gradient and trim, 6 shape drawing, 7 shape fills,
// 8 shape selections, 9 text.  Within its class a sub kind has a code: shapes use rectangle
// 0, polygon 1, ellipse 2, lasso 3 (fills and selections), line 3, multi-line 4 and curve 5
// (drawing).
constexpr int kToolClassCount = 10;
constexpr uint8_t kNoToolClass = 255;

// Whether actions of the class are refused while an event file plays.  A class outside 0..9
// is refused too.
bool isEditingToolClass(uint8_t cls);

// The tool of a paint engine (pmBlur2 shares tdBlur1); tdNone outside the enumeration.
TToolDetail paintModeToToolDetail(TPaintMode pm);
// True and pm set for the 21 painting tools; false (pm untouched) for tdSeedEraser, every
// tool from tdFillRectangle on and any value outside the enumeration.
bool toolDetailToPaintMode(TPaintMode& pm, TToolDetail td);
// The sub kind of the same number; tskNone outside 0..6.
TToolSubKind subPaintModeToToolSubKind(TSubPaintMode spm);
// The default action of a tool; tskNone outside the enumeration.
TToolSubKind toolDetailToToolSubKind(TToolDetail td);
// The shell's tool of a tool; TOOL_MAX_NUM outside the enumeration.
TToolMode toolDetailToToolMode(TToolDetail td);
// Operation class of a sub kind; kNoToolClass for tskNone and any value outside.
uint8_t toolSubKindClass(TToolSubKind sk);
// Code of a sub kind within its class; -1 for tskNone and any value outside.
int32_t toolSubKindShape(TToolSubKind sk);
// The sub kind with that class and code; tskNone where there is none.  The three transform
// sub kinds (class 5, codes 9, 10, 11) cannot be reached this way.
TToolSubKind toolSubKindOf(uint8_t cls, uint8_t code);

// Code of a sub kind of one class: true and code set, or false (code untouched) for any sub
// kind of another class.
bool drawSubKindToShape(uint8_t& code, TToolSubKind sk);    // class 6 (not tskDrawLocus)
bool clickSubKindToShape(uint8_t& code, TToolSubKind sk);   // class 4
bool dragSubKindToShape(uint8_t& code, TToolSubKind sk);    // class 5
bool fillSubKindToShape(uint8_t& code, TToolSubKind sk);    // class 7
bool selectSubKindToShape(uint8_t& code, TToolSubKind sk);  // class 8
bool grabSubKindToShape(uint8_t& code, TToolSubKind sk);    // class 3

// Sets name to the display name of the tool (UTF-8); a value outside the enumeration leaves
// name as it was and answers false.
bool getToolDetailName(TToolDetail td, std::string& name);
// Empties name, then sets the display name of the stroke way; a value outside 0..6 leaves it
// empty and answers false.
bool getSubPaintModeName(TSubPaintMode spm, std::string& name);
