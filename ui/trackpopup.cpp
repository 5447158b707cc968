#include "ui/trackpopup.h"

#include "ui/nummngr.h"

TTrackPopupLayout trackPopupLayout(TGraphicTrackbarOrientation O, float TrackPosition) {
    TTrackPopupLayout l;
    switch (O) {
        case gtHorizontal:
            l.TrackBounds = {2, 4, 2 + 109, 4 + 14};
            break;
        case gtVertical:
            l.TrackBounds = {2, 2, 2 + 14, 2 + 109};
            l.RaiseBy = int32_t((1 - TrackPosition) * 102 + 0.5f) + 8;
            break;
        default:
            l.TrackBounds = {2, 2, 2 + 32, 2 + 32};
            break;
    }
    l.FormWidth = l.TrackBounds.Right - l.TrackBounds.Left + 10;
    l.FormHeight = l.TrackBounds.Bottom - l.TrackBounds.Top + 10;
    return l;
}

TTrackPopup::TTrackPopup(TCustomGraphicTrackbar& Track) : FTrack(Track) {
    FTrack.OnChange = [this] { trackChanged(); };
}

TTrackPopup::~TTrackPopup() {
    FTrack.OnChange = nullptr;
}

TTrackPopupLayout TTrackPopup::Prepare() {
    FTrack.SetOrientation(FOrientation);
    FTrack.SetCenterLine(FCenterLine);
    const float p = FOrientation == gtVertical && FAssociate != nullptr
                        ? FTrack.InPosition(FAssociate->Position())
                        : 0;
    const TTrackPopupLayout l = trackPopupLayout(FOrientation, p);
    FTrack.SetBounds(l.TrackBounds.Right - l.TrackBounds.Left,
                     l.TrackBounds.Bottom - l.TrackBounds.Top);
    return l;
}

void TTrackPopup::ShowAssociate() {
    if (FAssociate == nullptr) return;
    FShowing = true;
    FTrack.SetPosition(FAssociate->Position());
    FShowing = false;
}

void TTrackPopup::DragOpenMove(int32_t Y, bool DragOpen) {
    if (DragOpen && Y >= 0) FTrack.SetDown(true);
}

void TTrackPopup::trackChanged() {
    if (FShowing || FAssociate == nullptr) return;
    FAssociate->setPosition(FTrack.Position());
}
