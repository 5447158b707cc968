#pragma once

// The free transform of a selection (the mask), the active layer's content, or both: a
// quadrilateral frame with markers that the pointer drags (move, marker scale and
// distortion, rotation, anchor), values typed in the tool window, a live preview by nearest
// pixels, and apply (area averaging) or cancel.
//
// The frame's points are float positions in paper pixels.  FTransPoints keep the frame in
// its own, unturned coordinates; the shown frame FViewPoints is FTransPoints turned by
// FFrameAngle about FDatumPos (and during a rotation drag further by FRotateAngle about the
// anchor).  Each drag ends by re-expressing the shown frame about its own centre.

#include <array>
#include <cstdint>
#include <memory>

#include "base/records.h"
#include "document/geometry/freetransformframe.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
class ITransformWindow;
class TChannel;
class TMTC;
class TTC;

// The operations of a drag.
inline constexpr int32_t kTransMove = 12;
inline constexpr int32_t kTransMarker = 13;
inline constexpr int32_t kTransRotate = 14;
inline constexpr int32_t kTransDistort = 15;
inline constexpr int32_t kTransAnchor = 16;
inline constexpr int32_t kTransSymScale = 17;
inline constexpr int32_t kTransNone = 99;

// The keys read at each pointer move.
struct TransformKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The colour of the XOR frame.
inline constexpr uint32_t kTransformFrameColour = 0xAAAAAA;

class TSelectTransform {
  public:
    explicit TSelectTransform(ITransformWindow* wnd);
    ~TSelectTransform();
    TSelectTransform(const TSelectTransform&) = delete;
    TSelectTransform& operator=(const TSelectTransform&) = delete;

    // ---- setup ----
    // Scales 100, rotation and last typed angle 0, FDistortionH and FDistortionV 0.
    void initParam();
    // The frame on the mask's enabled rectangle when the mask has one, else on the layer's
    // content rectangle (paper pixels); false when the layer has no content.  The layer and
    // mask are those the transform works on (the mask may be nullptr) until apply or cancel.
    bool createFreeTransform(CLayerData* layer, CMaskData* mask);
    // The layer and mask a replayed transform works on (createFreeTransform sets them too).
    void setTarget(CLayerData* layer, CMaskData* mask);
    // The four corners for playback; midpoints and centre follow, the anchor goes to the
    // centre.
    void setTransformPoints(sFPos topLeft, sFPos topRight, sFPos bottomRight, sFPos bottomLeft);
    // Tool window: datum = the anchor, scales 100 and 100, angle 0.
    void initOptionFormValue();

    // ---- pointer and keys ----
    // FMarkerTypeNow := what the paper position pos is on.
    void setMarkerTypeInPos(sFPos pos);
    int32_t markerTypeNow() const { return FMarkerTypeNow; }
    // The operation the document starts for what the pointer is on: 8 -> 16, 0..7 -> 13,
    // 10 -> 12, 11 -> 14.
    static int32_t operationForMarker(int32_t marker);
    sFPos getMarkerPoints(int32_t markerType) const;
    // atan2 of pos minus the anchor; false on a maths error.
    bool getAngle(float& angle, sFPos pos) const;
    bool getAngle(float& angle, sFPos pos1, sFPos pos2) const;
    // Minus the angle from marker 2 to marker 1.
    bool getCurAngle(int32_t markerType1, int32_t markerType2, float& angle) const;
    // A drag of operation op (with the marker hit at the press) from paper position pos.
    void dragStart(int32_t op, int32_t marker, sFPos pos);
    // A pointer move to paper position pos by (dx, dy) window pixels.
    void transform(sFPos pos, float dx, float dy, TransformKeys keys);
    void dragEnd();
    void saveTransStartPoints();
    // Keyboard move by whole pixels.
    void setTransformOfs(sPos ofs);

    // ---- tool window ----
    void setOptionFormValue(float dx, float dy);
    // activeType 13 scale (dx, dy percent), 14 angle (radians), 15 distortion, 16 datum (dx,
    // dy in paper pixels).
    void changeTransformParam(int32_t activeType, float dx, float dy, float angle);

    // ---- content ----
    // The mask's content lifted (when it has an enabled rectangle).
    void setTransMask();
    // The layer's pixels lifted (inside the mask with a mask transform); false when nothing
    // is there.
    bool setTransImage();
    // The preview of the mask and of the layer (aa: area averaging, as at apply).
    bool transformMask();
    void transformImage(bool aa);
    // The update box := the layer's content rectangle (replay).
    bool setLastUdtBox();
    // The first frame's rounded bounds and the last update box together.
    sBox getTransformBox() const;
    // Writes the result into the document; with undo it is recorded (and the frame erased).
    void transformApply(bool undo);
    // Restores the layer and mask as they were.
    void transformCancel();

    // The projective alternative to the frame's bilinear mapping: the coefficients taking
    // the shown corners to the first ones (false on a zero pivot), whether the shown corners
    // make a convex quadrilateral, and src mapped into dst with those coefficients.
    bool calcTransParam(ProjectiveParams& p) const;
    bool checkCanTransform() const;
    bool transformImage2(CBlockVMTC& dst, const TMTC& src, bool aa) const;

    // ---- frame ----
    void drawDc();
    // The whole frame drawn in XOR into wnd (nothing for nullptr).
    void drawWnd(ITransformWindow* wnd) const;
    // The rounded bounds of the shown corners.
    sRect getTransformRect() const;
    sBox getUpdateBox() const;
    // The union of two update boxes (an empty one adds nothing).
    static sBox getUpdateBox(const sBox& nowBox, const sBox& lastBox);

    // ---- state ----
    bool isFreeTransform() const { return FIsFreeTransform; }
    bool isTransformSelect() const { return FIsTransformSelect; }
    bool isTransformImage() const { return FIsTransformImage; }
    bool isSimpleMove() const { return FIsSimpleMove; }
    // A preview has changed the document.
    bool isModify() const { return FModify; }
    // The operation of the current drag and the marker hit at its press.
    int32_t transformType() const { return FTransformType; }
    void setTransformType(int32_t t) { FTransformType = t; }
    int32_t lastPressMarker() const { return FLastPressMarker; }
    void setSimpleMove(bool v) { FIsSimpleMove = v; }
    const TransformFrame& viewPoints() const { return FViewPoints; }
    float frameAngle() const { return FFrameAngle; }
    float scaleW() const { return FScaleW; }
    float scaleH() const { return FScaleH; }
    int32_t markerTypeOnAnchor() const { return FMarkerTypeOnAnchor; }
    bool isMovedAnchor() const { return FIsMovedAnchor; }

  private:
    void drawFrame(bool anchorOnly);
    void drawFrameInto(ITransformWindow& wnd, bool anchorOnly) const;
    // The drag rotation folded into the frame angle, and the shown frame re-expressed about
    // its own centre.
    void finishOperation();
    void computeViewPoints();
    void placeAnchor(sFPos pos);
    void computeVanishingPoints();
    void markerDrag(TransformKeys keys);
    void scaleAboutAnchor(float sx, float sy);
    sFPos unturnedAnchor() const;
    void freeContent();

    ITransformWindow* m_wnd;
    CLayerData* m_layer = nullptr;
    CMaskData* m_mask = nullptr;

    bool FIsFreeTransform = false;
    bool FIsTransformSelect = false;
    bool FIsTransformImage = false;
    TransformFrame FViewPoints{};
    TransformFrame FTransPoints{};
    TransformFrame FFirstPoints{};
    TransformFrame FDragStartTransPoints{};
    int32_t FTransformType = kTransNone;
    int32_t FLastTransformType = kTransNone;
    int32_t FLastPressMarker = kMarkerNone;
    float FScaleW = 100, FScaleH = 100;
    int32_t FFirstWidth = 0, FFirstHeight = 0;
    sBox FLastUdtBox{};
    float FDistortionH = 0, FDistortionV = 0;
    int32_t FMarkerTypeNow = kMarkerNone;
    float FFrameAngle = 0;
    float FLastAngle = 0;
    float FLastOptAngle = 0;
    float FRotateAngle = 0;
    bool FIsMovedAnchor = false;
    float FMoveDx = 0, FMoveDy = 0;
    sFPos FVanishingPoint1{}, FVanishingPoint2{};
    bool FIsVanishingPoint = false;
    int32_t FMarkerTypeOnAnchor = kMarkerCentre;
    sFPos FDatumPos{}, FLastDatumPos{};
    std::unique_ptr<TChannel> FTrnsChannel;
    std::unique_ptr<TChannel> FTrnsResultChannel;
    std::unique_ptr<CMaskData> FBaseMask;
    sRect FBeforeMaskRect{}, FTrnsMaskRect{};
    TPoint FTrnsMaskPos{}, FTrnsMaskViewPos{};
    std::unique_ptr<TTC> FTrnsImage;
    TPoint FTrnsImagePos{}, FTrnsImageViewPos{};
    std::unique_ptr<CLayerData> FBaseLayer;
    std::unique_ptr<CLayerData> FDelLayer;
    uint8_t FLyrTrans = 255;
    bool FModify = false;
    bool FIsSimpleMove = true;
    // The anchor and the rotation datum at the start of the current drag.
    sFPos m_dragAnchor{};
    sFPos m_dragDatum{};
};
