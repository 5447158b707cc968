/*
 * Connects a tab control's state and image to Qt. Mouse presses and sizes go into FControl, which
 * answers through OnInvalidate for repaints and OnChange for the owner; paintEvent draws its
 * image. The hover guards decide whether a press counts.
 */
#include "ui/qt/graphictabcontrol.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/appearance.h"
#include "ui/qt/qtglyphfont.h"
#include "ui/qt/qtmemorygraphic.h"

TGraphicTabControl::TGraphicTabControl(QWidget* Parent)
    : QWidget(Parent),
      FFont(uiGlyphFont(*this)),
      FControl(AppearanceManager(), FFont.get()),
      FHover(*this) {
    // Without tracking, Qt sends moves only while a button is held, and trackHover would miss the
    // rest.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FControl.OnInvalidate = [this] { update(); };
    FControl.OnChange = [this] {
        if (OnChange) OnChange();
    };
    FControl.SetBounds(width(), height());
}

TGraphicTabControl::~TGraphicTabControl() {
    FControl.OnInvalidate = nullptr;
    FControl.OnChange = nullptr;
}

void TGraphicTabControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, wrapMemoryGraphic(FControl.Image()));
}

void TGraphicTabControl::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FControl.SetBounds(width(), height());
}

void TGraphicTabControl::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton || !canHover(FHover)) return;
    const QPoint p = Event->position().toPoint();
    FControl.MouseDown(p.x(), p.y());
}

void TGraphicTabControl::mouseMoveEvent(QMouseEvent* Event) {
    Event->accept();
    trackHover(FHover);
}

void TGraphicTabControl::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    beginHover(FHover);
}
