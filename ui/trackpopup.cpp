/*
 * Sizes the trackbar for its orientation and couples it both ways with the associated manager.
 * Thumb changes arrive through OnChange and go to the manager; manager changes arrive through
 * UpdateValues and go to the trackbar. Both paths share FSetting, which stops one write from
 * setting off the opposite one.
 */
#include "ui/trackpopup.h"

TTrackPopupLayout trackPopupLayout(TGraphicTrackbarOrientation O, float TrackPosition,
                                   int32_t FrameWidth) {
    TTrackPopupLayout l;
    switch (O) {
        case gtHorizontal:
            l.TrackBounds = {2, 4, 2 + 109, 4 + 14};
            break;
        case gtVertical:
            l.TrackBounds = {2, 2, 2 + 14, 2 + 109};
            // Adding 0.5 before the cast rounds to the nearest pixel: with FrameWidth 3, position
            // 1 gives 0 + 5 + 3 = 8 and position 0 gives 102 + 5 + 3 = 110.
            l.RaiseBy = int32_t((1 - TrackPosition) * 102 + 0.5f) + 5 + FrameWidth;
            break;
        default:
            l.TrackBounds = {2, 2, 2 + 32, 2 + 32};
            break;
    }
    l.ClientWidth = l.TrackBounds.Right - l.TrackBounds.Left + 10;
    l.ClientHeight = l.TrackBounds.Bottom - l.TrackBounds.Top + 10;
    return l;
}

TTrackPopup::TTrackPopup(TCustomGraphicTrackbar& Track) : FTrack(Track) {
    FTrack.OnChange = [this] { trackChanged(); };
}

TTrackPopup::~TTrackPopup() {
    // The callback captures this and the trackbar outlives the pop-up, so it must not stay set.
    FTrack.OnChange = nullptr;
}

TTrackPopupLayout TTrackPopup::Prepare(int32_t FrameWidth) {
    FTrack.SetOrientation(FOrientation);
    FTrack.SetCenterLine(FCenterLine);
    const float p = FOrientation == gtVertical && Associate() != nullptr
                        ? FTrack.InPosition(Associate()->Position())
                        : 0;
    const TTrackPopupLayout l = trackPopupLayout(FOrientation, p, FrameWidth);
    FTrack.SetBounds(l.TrackBounds.Right - l.TrackBounds.Left,
                     l.TrackBounds.Bottom - l.TrackBounds.Top);
    return l;
}

void TTrackPopup::UpdateValues() {
    if (!FSetting) ShowAssociate();
}

void TTrackPopup::ShowAssociate() {
    if (Associate() == nullptr) return;
    FSetting = true;
    FTrack.SetPosition(Associate()->Position());
    FSetting = false;
}

void TTrackPopup::DragOpenMove(int32_t Y, bool DragOpen) {
    if (DragOpen && Y >= 0) FTrack.SetDown(true);
}

void TTrackPopup::trackChanged() {
    if (FSetting || Associate() == nullptr) return;
    // Set before the write, so an UpdateValues call made during it leaves the thumb alone.
    FSetting = true;
    Associate()->setPosition(FTrack.Position());
    FSetting = false;
}
