#pragma once

// The decisions of the trackbar pop-up of the number fields: the size of its trackbar for each
// orientation, the size of the pop-up around it, how far a vertical pop-up moves up so that
// its thumb opens under the mouse, and the coupling that drives the manager's Position while
// the user moves the thumb.  The window holds the trackbar widget and the pop-up base.

#include <cstdint>

#include "base/records.h"
#include "ui/graphictrackbar.h"

class TNumMngr;

struct TTrackPopupLayout {
    // The trackbar's bounds in the pop-up.
    TRect TrackBounds;
    // The pop-up's size: the trackbar's with 10 pixels added to each side.
    int32_t FormWidth = 0;
    int32_t FormHeight = 0;
    // How far the requested top is moved up (vertical pop-ups only).
    int32_t RaiseBy = 0;
};

// Horizontal: a trackbar of 109 x 14 at (2, 4); vertical: 14 x 109 at (2, 2), raised by
// trunc((1 - p) * 102 + 0.5) + 8 for the trackbar position p, which puts the thumb's middle
// row under the requested point; the dials 32 x 32 at (2, 2).
TTrackPopupLayout trackPopupLayout(TGraphicTrackbarOrientation O, float TrackPosition);

class TTrackPopup {
  public:
    // Track must outlive the pop-up; its OnChange becomes the coupling.
    explicit TTrackPopup(TCustomGraphicTrackbar& Track);
    ~TTrackPopup();
    TTrackPopup(const TTrackPopup&) = delete;
    TTrackPopup& operator=(const TTrackPopup&) = delete;

    // Not owned; the manager must outlive the pop-up.
    TNumMngr* Associate() const { return FAssociate; }
    void SetAssociate(TNumMngr* M) { FAssociate = M; }
    TGraphicTrackbarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGraphicTrackbarOrientation Value) { FOrientation = Value; }
    bool CenterLine() const { return FCenterLine; }
    void SetCenterLine(bool Value) { FCenterLine = Value; }

    // The start of a show: the trackbar takes the orientation, the centre line and its bounds;
    // the answer places the pop-up.
    TTrackPopupLayout Prepare();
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
    // trackbar's Position (through its out-filter).
    void trackChanged();

    TCustomGraphicTrackbar& FTrack;
    TNumMngr* FAssociate = nullptr;
    TGraphicTrackbarOrientation FOrientation = gtVertical;
    bool FCenterLine = false;
    bool FShowing = false;
};
