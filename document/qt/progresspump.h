#pragma once

// Lets one window paint while an operation holds the thread: the pending events are handled
// with every other widget's paint events and timer ticks held back.  A held paint is asked for
// again when the pump ends (Qt took it as done); a Qt timer fires again at its next interval,
// a single-shot one included, since it stops only when its tick is handled.  Input and socket
// notifiers wait in the queue.  The windows themselves still put Qt's copy of their pixels
// back on the screen when uncovered.  Queued calls are handled (Qt cannot hold them back);
// those that must not run inside an operation ask running() and wait on a timer.  So no paint
// of a document, no playback step and no posted message box runs inside the operation.

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

class TProgressPump : public QObject {
  public:
    // Handles what window has pending; nothing when window is nullptr or hidden.
    static void pump(QWidget* window);
    // True while a pump runs (queued calls check it and wait).
    static bool running();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TProgressPump(QWidget* window) : m_window(window) {}
    bool isOurs(QObject* o) const;

    QWidget* m_window;
    std::vector<QPointer<QWidget>> m_heldUpdates;
};
