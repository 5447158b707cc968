/*
 * Passes Qt's size, mouse and enabled events to FControl, which holds the trackbar's state and its
 * picture. A change there comes back through OnInvalidate as update(), and the next paint event
 * copies the picture out. Presses and moves pass the hover guards first; a release does not, so a
 * drag can end whatever the guards say.
 */
#include "ui/qt/graphictrackbar.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/appearance.h"
#include "ui/qt/qtmemorygraphic.h"

TGraphicTrackbar::TGraphicTrackbar(QWidget* Parent)
    : QWidget(Parent), FControl(AppearanceManager()), FHover(*this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 16);
    FControl.OnInvalidate = [this] { update(); };
    // A hidden widget gets its resizeEvent only when it is shown, so the control is told its first
    // size here.
    FControl.SetBounds(width(), height());
}

TGraphicTrackbar::~TGraphicTrackbar() {
    FControl.OnInvalidate = nullptr;
    FControl.OnChange = nullptr;
}

void TGraphicTrackbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, wrapMemoryGraphic(FControl.Image()));
}

void TGraphicTrackbar::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FControl.SetBounds(width(), height());
}

void TGraphicTrackbar::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton || !canHover(FHover)) return;
    if (FFocusControl != nullptr) FFocusControl->setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    FControl.MouseDown(p.x(), p.y());
}

void TGraphicTrackbar::mouseMoveEvent(QMouseEvent* Event) {
    Event->accept();
    const QPoint p = Event->position().toPoint();
    if (OnMouseMove) OnMouseMove(p.y());
    if (trackHover(FHover)) FControl.MouseMove(p.x(), p.y());
}

void TGraphicTrackbar::mouseReleaseEvent(QMouseEvent* Event) {
    Event->accept();
    // Only the left button starts a drag, so another button's release must not end it.
    if (Event->button() != Qt::LeftButton) return;
    // A pop-up that opened under a held button gave this trackbar the mouse until its release.
    if (QWidget::mouseGrabber() == this) releaseMouse();
    FControl.MouseUp();
}

void TGraphicTrackbar::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) FControl.SetEnabled(isEnabled());
}
