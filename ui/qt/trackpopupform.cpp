/*
 * Puts one trackbar in the pop-up base and lets the press that opened it go on as a drag.
 * ShowPopUp lays out the form, shows it and, for a drag opening, grabs the mouse and passes its
 * moves to FPopup. The grab ends at the left button's release or in ClosePopUp.
 */
#include "ui/qt/trackpopupform.h"

#include <QMouseEvent>

TTrackPopupForm::TTrackPopupForm(QWidget* Owner, platform::ITickClock& Clock)
    : TPopupBaseForm(Owner, Clock),
      FTrackBar(new TGraphicTrackbar(this)),
      FPopup(FTrackBar->Control()) {
    setObjectName(QStringLiteral("TrackPopupForm"));
    resize(128, 24);
}

TTrackPopupForm::~TTrackPopupForm() {
    // Closed while the trackbar and the coupling still exist.
    if (Down()) ClosePopUp(mrCancel);
    // The trackbar is a Qt child, deleted after FPopup is gone, so its callback must not remain.
    FTrackBar->OnMouseMove = nullptr;
}

void TTrackPopupForm::ShowPopUp(int X, int Y, const QRect* Exclude) {
    if (Down()) return;
    const int32_t frame = frameWidth();
    const TTrackPopupLayout l = FPopup.Prepare(frame);
    FTrackBar->setGeometry(frame + l.TrackBounds.Left, frame + l.TrackBounds.Top,
                           l.TrackBounds.Right - l.TrackBounds.Left,
                           l.TrackBounds.Bottom - l.TrackBounds.Top);
    // The frame lies on both sides: with a frame of 2, a client width of 100 gives 104.
    resize(l.ClientWidth + 2 * frame, l.ClientHeight + 2 * frame);
    TPopupBaseForm::ShowPopUp(X, Y - l.RaiseBy, Exclude);
    if (Down() && DragClose()) {
        // Qt lets just a visible widget grab the mouse, so this follows the base's show.
        FTrackBar->grabMouse();
        FTrackBar->OnMouseMove = [this](int32_t MouseY) {
            FPopup.DragOpenMove(MouseY, Down() && DragClose());
        };
    }
}

void TTrackPopupForm::ClosePopUp(TModalResult Result) {
    if (!Down()) return;
    FTrackBar->OnMouseMove = nullptr;
    if (QWidget::mouseGrabber() == FTrackBar) FTrackBar->releaseMouse();
    TPopupBaseForm::ClosePopUp(Result);
}

bool TTrackPopupForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<const QMouseEvent*>(Event)->button() == Qt::LeftButton &&
        QWidget::mouseGrabber() == FTrackBar)
        // The press that opened the pop-up is over, wherever its release went.
        FTrackBar->releaseMouse();
    if (Event->type() != QEvent::MouseButtonPress)
        return TPopupBaseForm::eventFilter(Watched, Event);
    // Set just for the base's call, in which the pop-up may close, so the pointer does not outlast
    // its event.
    FClosingPress = static_cast<const QMouseEvent*>(Event);
    const bool taken = TPopupBaseForm::eventFilter(Watched, Event);
    FClosingPress = nullptr;
    return taken;
}
