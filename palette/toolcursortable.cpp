#include "palette/toolcursortable.h"

namespace {

// The slots, by the names of the program's cursors.
enum : int32_t {
    kSelect = 5,
    kPencil = 12,
    kEraser = 13,
    kBrush = 14,
    kAirBrush = 15,
    kBlur = 16,
    kFingerTip = 17,
    kSpread = 18,
    kBurn = 19,
    kDodge = 20,
    kBucket = 21,
    kMagicWand = 22,
    kMove = 26,
    kText = 27,
    kSpuit = 28,
    kGrabber = 31,
    kZoomIn = 32,
    kZoomOut = 33,
    kDetail = 34,
    kTransformRect = 39,
};

constexpr int32_t kBySubKind[kToolSubKindCount] = {
    kPencil,         // tskDrawLocus
    kDetail,         // tskDrawLine
    kDetail,         // tskDrawCurve
    kDetail,         // tskDrawMultiLine
    kDetail,         // tskDrawRectangle
    kDetail,         // tskDrawEllipse
    kDetail,         // tskDrawPolygon
    kDetail,         // tskChangePenSize
    kDetail,         // tskGradient
    kDetail,         // tskFillRectangle
    kDetail,         // tskFillEllipse
    kDetail,         // tskFillPolygon
    kDetail,         // tskFillLasso
    kBucket,         // tskSeedFill
    kBucket,         // tskSeedErase
    kSelect,         // tskSelectRectangle
    kSelect,         // tskSelectEllipse
    kSelect,         // tskSelectPolygon
    kSelect,         // tskSelectLasso
    kMove,           // tskSelectDragMove
    kMove,           // tskSelectKeyMove
    kTransformRect,  // tskTransformSelection
    kTransformRect,  // tskTransformLayer
    kTransformRect,  // tskTransformSelectionWithLayer
    kMagicWand,      // tskMagicWand
    kMove,           // tskLayerDragMove
    kMove,           // tskLayerKeyMove
    kMove,           // tskLayerDragMoveWithSelection
    kMove,           // tskLayerKeyMoveWithSelection
    kText,           // tskFillText
    kText,           // tskSelectText
    kSelect,         // tskTrim
    kSpuit,          // tskSpuitForeground
    kGrabber,        // tskGrabberPosition
    kGrabber,        // tskGrabberRotation
    kZoomIn,         // tskZoomIn
    kZoomOut,        // tskZoomOut
};

constexpr int32_t kByToolDetail[kToolDetailCount] = {
    kPencil,    kPencil,    kPencil,             // pencils 5, 4, 1
    kEraser,    kBucket,    kEraser,   kEraser,  // erasers 5, seed, 4, 1
    kBrush,     kBrush,     kBrush,              // water colours 5, 4, 1
    kAirBrush,  kAirBrush,  kAirBrush,           // air brushes 5, 4, 1
    kBlur,      kFingerTip, kSpread,             // blur, finger tip, spread 4
    kBlur,      kFingerTip,                      // blur, finger tip 1
    kBurn,      kDodge,     kBurn,     kDodge,   // burn, dodge 4 and 1
    kDetail,    kDetail,    kDetail,   kDetail,  // filled figures
    kBucket,    kDetail,                         // seed fill, gradient
    kSelect,    kSelect,    kSelect,   kSelect,  // selections
    kMagicWand, kMove,      kMove,               // magic wand, layer moves
    kText,      kText,      kSelect,             // texts, trim
    kSpuit,     kGrabber,   kGrabber,  kZoomIn,  // picker, grabbers, zoom
};

}  // namespace

int32_t subKindCursorSlot(TToolSubKind sk) {
    return sk < kToolSubKindCount ? kBySubKind[sk] : kSelectCursorSlot;
}

int32_t toolDetailCursorSlot(TToolDetail td) {
    return td < kToolDetailCount ? kByToolDetail[td] : kSelectCursorSlot;
}
