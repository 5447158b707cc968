#pragma once

// The decisions of the trackbar pop-up of the number fields: the size of its trackbar for each
// orientation, the size of the pop-up around it, how far a vertical pop-up moves up so that
// its thumb opens under the mouse, and the coupling that drives the manager's Position while
// the user moves the thumb.  The window holds the trackbar widget and the pop-up base.

#include <cstdint>

#include "base/records.h"
#include "ui/graphictrackbar.h"
#include "ui/nummngr.h"

struct TTrackPopupLayout {
    // The trackbar's bounds inside the pop-up's frame.
    TRect TrackBounds;
    // The size inside the frame: the trackbar's with 10 pixels added to each side.
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    // How far the requested top is moved up (vertical pop-ups only).
    int32_t RaiseBy = 0;
};

// Horizontal: a trackbar of 109 x 14 at (2, 4); vertical: 14 x 109 at (2, 2), raised by
// trunc((1 - p) * 102 + 0.5) + 5 + FrameWidth for the trackbar position p, which puts the
// thumb's middle row (3 below its top) under the requested point of a pop-up whose frame is
// FrameWidth thick (a 3-pixel dialog frame gives the 8 of the classic pop-up); the dials
// 32 x 32 at (2, 2).
TTrackPopupLayout trackPopupLayout(TGraphicTrackbarOrientation O, float TrackPosition,
                                   int32_t FrameWidth);

// The pop-up joins its manager as an associate while it is open, so a manager that goes away
// first leaves it detached, and a change of the value made elsewhere moves the thumb.
class TTrackPopup : public TNumAssociate {
  public:
    // Track must outlive the pop-up; its OnChange becomes the coupling.
    explicit TTrackPopup(TCustomGraphicTrackbar& Track);
    ~TTrackPopup() override;

    // ShowAssociate, except for the changes the trackbar itself makes.
    void UpdateValues() override;
    TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGraphicTrackbarOrientation Value) { FOrientation = Value; }
    bool CenterLine() const { return FCenterLine; }
    void SetCenterLine(bool Value) { FCenterLine = Value; }

    // The start of a show: the trackbar takes the orientation, the centre line and its size;
    // the answer places it and the pop-up of a frame FrameWidth thick.
    TTrackPopupLayout Prepare(int32_t FrameWidth);
    // The trackbar shows the manager's position (through its in-filter).  Nothing goes back
    // to the manager: opening the pop-up leaves the value as it was, bit for bit, whatever the
    // filters and the rounding of the position.
    void ShowAssociate();
    // The mouse moved over the trackbar to a point of height Y while the pop-up is still open
    // by the press that opened it (DragOpen): at Y >= 0 the trackbar is put into its dragging
    // state, so that press drags the thumb without a new click.
    void DragOpenMove(int32_t Y, bool DragOpen);

  private:
    // Every change of the trackbar but ShowAssociate's: the manager's Position from the
    // trackbar's Position (through its out-filter); the thumb is not moved back to the
    // manager's rounded position.
    void trackChanged();

    TCustomGraphicTrackbar& FTrack;
    // The trackbar is being set from the manager, or the manager from the trackbar.
    bool FSetting = false;
    TGraphicTrackbarOrientation FOrientation = gtVertical;
    bool FCenterLine = false;
};
