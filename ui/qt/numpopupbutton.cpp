/*
 * Turns a left press into a trackbar pop-up and hands its result back to FButton, which holds the
 * state and the picture. OpenPopup builds the form, copies the button's settings into it and hooks
 * its callbacks; closing the form leads to popupClosed, which lets the form go and reports the
 * result. FSkipPress and FSkipPressTime carry the closing press from there to mousePressEvent,
 * which runs later for the same press.
 */
#include "ui/qt/numpopupbutton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "ui/appearance.h"
#include "ui/qt/qtmemorygraphic.h"
#include "ui/qt/trackpopupform.h"

TNumPopupButton::TNumPopupButton(QWidget* Parent)
    : TNumPopupButton(
          Parent, std::make_unique<TCustomNumPopupButton>(AppearanceManager()),
          QSize(TCustomNumPopupButton::DefaultSide, TCustomNumPopupButton::DefaultSide)) {}

TNumPopupButton::TNumPopupButton(QWidget* Parent, std::unique_ptr<TCustomNumPopupButton> Button,
                                 QSize Size)
    : QWidget(Parent), FButton(std::move(Button)), FHover(*this), FClock(&platform::tickClock()) {
    // Qt no longer erases the background, so the image drawn in paintEvent has to cover the
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FButton->OnInvalidate = [this] { update(); };
    resize(Size);
    // Qt holds back the resize event of a hidden widget until it is shown, so the bounds are set
    // here too.
    FButton->SetBounds(width(), height());
}

TNumPopupButton::~TNumPopupButton() {
    if (FForm != nullptr) {
        // ClosePopUp runs popupClosed, which clears FForm, hence the local copy. The form has no
        // Qt parent and is deleted here; that also drops the deletion popupClosed queued.
        TTrackPopupForm* form = FForm;
        form->ClosePopUp(mrCancel);  // PopupClosed: the value of the opening comes back
        delete form;
    }
    FButton->OnInvalidate = nullptr;
}

void TNumPopupButton::SetReadOnly(bool Value) {
    FButton->SetReadOnly(Value);
    FHover.ReadOnly = Value;
}

bool TNumPopupButton::CursorInside() const {
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void TNumPopupButton::OpenPopup(int32_t MouseY) {
    if (!FButton->CanOpenPopup(canHover(FHover), parentWidget() != nullptr)) return;
    // No parent owns the form: popupClosed or the destructor disposes of it.
    auto* form = new TTrackPopupForm(nullptr, *FClock);
    FForm = form;
    form->SetAssociate(FButton->Associate());
    form->SetOrientation(FButton->Orientation());
    form->SetCenterLine(FButton->CenterLine());
    form->TrackBar().Control().OnInFilter = FButton->OnInFilter;
    form->TrackBar().Control().OnOutFilter = FButton->OnOutFilter;
    // Both callbacks must be set before ShowPopUp, which calls OnPopupOpen while it runs.
    form->OnPopupOpen = [this, form](TPopupBaseForm&) {
        form->Popup().ShowAssociate();
        FButton->PopupOpened();
    };
    form->OnPopupClose = [this, form](TPopupBaseForm&) { popupClosed(*form); };
    // The press that opens the pop-up is still held: its release may close it.
    form->setDragClose(true);
    const TNumPopupRequest r = FButton->PopupRequest(MouseY);
    const QPoint at = mapToGlobal(QPoint(r.At.X, r.At.Y));
    // Right and Bottom lie one past the edge, so edges 0 and 16 give a size of 16.
    const QRect exclude(mapToGlobal(QPoint(r.Exclude.Left, r.Exclude.Top)),
                        QSize(r.Exclude.Right - r.Exclude.Left, r.Exclude.Bottom - r.Exclude.Top));
    form->ShowPopUp(at.x(), at.y(), r.HasExclude ? &exclude : nullptr);
}

void TNumPopupButton::popupClosed(TTrackPopupForm& Form) {
    TTrackPopupForm* form = &Form;
    FForm = nullptr;
    const TModalResult result = form->PopupResult();
    if (const QMouseEvent* press = form->ClosingPress()) {
        FSkipPress = rect().contains(mapFromGlobal(press->globalPosition().toPoint()));
        FSkipPressTime = press->timestamp();
    }
    form->OnPopupOpen = nullptr;
    form->OnPopupClose = nullptr;
    // The form's own ClosePopUp, and perhaps its event filter, is still running, so deletion waits
    // for the event loop.
    form->deleteLater();
    FButton->PopupClosed(result, CursorInside());
}

void TNumPopupButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, wrapMemoryGraphic(FButton->Image()));
}

void TNumPopupButton::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FButton->SetBounds(width(), height());
}

bool TNumPopupButton::pressClosedPopup(const QMouseEvent& Event) {
    // The form's filter sees a press before the button does. A press stamped 5000 that closed the
    // pop-up arrives here with 5000 and is skipped; one stamped 5200 opens a new pop-up. The flag
    // is cleared either way.
    const bool skip = FSkipPress && Event.timestamp() == FSkipPressTime;
    FSkipPress = false;
    return skip;
}

void TNumPopupButton::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (pressClosedPopup(*Event)) return;
    if (Event->button() == Qt::LeftButton) OpenPopup(int32_t(Event->position().y()));
}

void TNumPopupButton::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    if (beginHover(FHover)) FButton->SetHover(true);
}

void TNumPopupButton::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    // A leave sent by hoverSendLeave arrives here as well as a real one.
    if (endHover(FHover)) FButton->SetHover(false);
}

void TNumPopupButton::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) FButton->SetEnabled(isEnabled());
}
