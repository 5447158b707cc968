/*
 * Answers screen questions from Qt's primary screen and finds widgets by their native identifier.
 * Each call asks Qt anew, so nothing is cached.
 */
#include "platform/qt/qtscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

QScreen* primary() {
    if (QGuiApplication::instance() == nullptr) return nullptr;
    return QGuiApplication::primaryScreen();
}

}  // namespace

sBox QtScreen::virtualScreenBox() const {
    QScreen* s = primary();
    if (s == nullptr) return sBox{};
    const QRect r = s->virtualGeometry();
    return sBox{r.x(), r.y(), r.width(), r.height()};
}

sSize QtScreen::primaryScreenSize() const {
    QScreen* s = primary();
    if (s == nullptr) return sSize{};
    const QSize z = s->size();
    return sSize{z.width(), z.height()};
}

bool QtScreen::windowRect(WindowId window, TRect& rect) const {
    if (window == kNoWindow || QGuiApplication::instance() == nullptr) return false;
    // Knows only the widgets of this process; another program's window is not found.
    QWidget* w = QWidget::find(WId(window));
    if (w == nullptr) return false;
    QRect r = w->frameGeometry();
    // A child's geometry is relative to its parent, so its corner is mapped to the screen.
    if (!w->isWindow()) r = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    // QRect::right() is left + width - 1, hence the sums: left 10 and width 100 give 110, not 109.
    rect = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

WindowId QtScreen::windowIdOf(QWidget& widget) {
    return WindowId(widget.winId());
}

}  // namespace platform
