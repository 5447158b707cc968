#pragma once

// The owner-drawn trackbar: a position in 0..1 shown as a groove with a thumb (horizontal or
// vertical) or as a dial whose pointer turns with the position.  It knows no number manager:
// its users couple it through Position and OnChange, and may map positions on the way in and
// out with the two filters.  The window only copies Image() and forwards the left button.

#include <cstdint>
#include <functional>

#include "base/records.h"
#include "ui/memorygraphic.h"

class TAppearanceManager;

enum TGraphicTrackbarOrientation : uint8_t {
    gtHorizontal,
    gtVertical,
    gtClockWise,
    gtCounterClockWise
};

// Maps a position on its way into (or out of) the trackbar; may change it in place.
using TPositionFilterEvent = std::function<void(float& APosition)>;

// v limited to 0..1: v when above 0, else 0 (NaN too); then 1 when that is at or above 1.
float limitTrackPosition(float v);

// The groove (or dial) rectangle of a control of W x H:
// horizontal (3, 0) with W - 6 x 8; vertical ((W - 8) / 2, 2) with 8 x H - 4; the dials (1, 1)
// with a square of min(W, H) - 2.
TRect trackbarInnerRect(TGraphicTrackbarOrientation O, int32_t W, int32_t H);

// The position of the client point (X, Y) of a control of W x H, limited to 0..1.
// Horizontal: (X - 3) / (W - 9); vertical: 1 at the top, (h - (Y - 3)) / h with h = H - 7;
// the dials: the angle about (W / 2, H / 2) as a fraction of a turn, 0 to the left, growing
// clockwise on screen for gtClockWise and counter-clockwise for gtCounterClockWise.
float trackbarPointToPosition(TGraphicTrackbarOrientation O, int32_t W, int32_t H, int32_t X,
                              int32_t Y);

class TCustomGraphicTrackbar {
  public:
    // The smallest side of the picture.
    static constexpr int32_t MinImageSide = 4;

    // Skin must outlive the trackbar.  The control starts 100 x 16, horizontal, at 0.
    explicit TCustomGraphicTrackbar(const TAppearanceManager& Skin);
    TCustomGraphicTrackbar(const TCustomGraphicTrackbar&) = delete;
    TCustomGraphicTrackbar& operator=(const TCustomGraphicTrackbar&) = delete;
    virtual ~TCustomGraphicTrackbar() = default;

    // The stored position passed through OnOutFilter.
    float Position() const;
    // v limited to 0..1 and passed through OnInFilter (and limited again, so that the stored
    // position stays in 0..1 whatever the filter answers); when it differs from the stored
    // one it is stored, the picture drawn again and OnChange fires.
    void SetPosition(float v);
    // The stored position, as drawn.
    float StoredPosition() const { return FPosition; }
    // What SetPosition(v) would store.
    float InPosition(float v) const;

    TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
    // When changed: the groove placed again and the picture drawn again.
    void SetOrientation(TGraphicTrackbarOrientation Value);
    bool CenterLine() const { return FCenterLine; }
    void SetCenterLine(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    // The control's size: the groove placed again, the picture resized (each side at least
    // MinImageSide) and drawn again.
    void SetBounds(int32_t AWidth, int32_t AHeight);
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    const TRect& InnerRect() const { return FInnerRect; }

    // A drag is in progress.
    bool Down() const { return FDown; }
    // Puts the trackbar into (or out of) its dragging state without a press.
    void SetDown(bool Value) { FDown = Value; }

    // The left button pressed at (X, Y) on a control that passes canHover (the window focuses
    // the focus control): a drag starts, the position of the point is stored as it is (not
    // through OnInFilter), the picture drawn again and OnChange fires.
    void MouseDown(int32_t X, int32_t Y);
    // The mouse moved to (X, Y) on a control that passes trackHover: while a drag is in
    // progress, as MouseDown.
    void MouseMove(int32_t X, int32_t Y);
    // The left button released: the drag ends.
    void MouseUp() { FDown = false; }

    // The picture, background the button-face colour (see Redraw).
    const TMemoryGraphic& Image() const { return FImage; }
    // Draws the picture again: the groove with its sunken frame, the centre line and the
    // thumb, or the dial's ring and pointer; disabled, the whole covered with the button face
    // at alpha 170.  Then OnInvalidate.
    void Redraw();

    TPositionFilterEvent OnInFilter;
    TPositionFilterEvent OnOutFilter;
    std::function<void()> OnChange;
    // The picture changed (the window repaints).
    std::function<void()> OnInvalidate;

  protected:
    // Fires OnChange.
    virtual void DoChange();

  private:
    void trackTo(int32_t X, int32_t Y);

    const TAppearanceManager& FSkin;
    TGraphicTrackbarOrientation FOrientation = gtHorizontal;
    float FPosition = 0.0f;
    bool FDown = false;
    bool FCenterLine = false;
    bool FEnabled = true;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TRect FInnerRect{0, 0, 0, 0};
    TMemoryGraphic FImage;
};
