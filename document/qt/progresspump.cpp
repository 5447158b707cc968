#include "document/qt/progresspump.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

bool g_running = false;

}  // namespace

bool TProgressPump::running() {
    return g_running;
}

void TProgressPump::pump(QWidget* window) {
    if (window == nullptr || !window->isVisible() || g_running) return;
    TProgressPump filter(window);
    g_running = true;
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
    if (window->isVisible()) window->repaint();
    QCoreApplication::instance()->removeEventFilter(&filter);
    g_running = false;
    // What was not drawn is asked for again: Qt took it as drawn.
    for (const QPointer<QWidget>& w : filter.m_heldUpdates) {
        if (w) w->update();
    }
}

bool TProgressPump::isOurs(QObject* o) const {
    if (o == m_window->windowHandle()) return true;
    for (; o != nullptr; o = o->parent()) {
        if (o == m_window) return true;
    }
    return false;
}

bool TProgressPump::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Timer:
            return !isOurs(watched);
        case QEvent::Paint: {
            // A window's own paint event only puts Qt's copy of it back on the screen; a
            // widget's is where the program draws.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w == nullptr || isOurs(w)) return false;
            if (std::find(m_heldUpdates.begin(), m_heldUpdates.end(), w) == m_heldUpdates.end())
                m_heldUpdates.emplace_back(w);
            return true;
        }
        default:
            return false;
    }
}
