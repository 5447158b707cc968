#include "ui/qt/graphictabcontrol.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/glyphfontfactory.h"
#include "ui/appearance.h"
#include "ui/qt/qtformscreen.h"
#include "ui/qt/qtmemorygraphic.h"

namespace {

// The interface font (the widget's own when none is installed), as the captions' font.
std::unique_ptr<platform::GlyphFont> captionFont(const QWidget& W) {
    QFont f = W.font();
    applyUIFont(f);
    platform::FontRequest req;
    req.family = f.family().toStdString();
    req.height = f.pixelSize() > 0 ? -f.pixelSize() : 0;
    return platform::makeGlyphFont(req);
}

}  // namespace

TGraphicTabControl::TGraphicTabControl(QWidget* Parent)
    : QWidget(Parent),
      FFont(captionFont(*this)),
      FControl(AppearanceManager(), FFont.get()),
      FHover(*this) {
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
