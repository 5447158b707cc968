/*
 * Keeps a stack of frames, one for each run call in progress, and an application-wide event filter
 * that is installed while the stack is not empty. A run pushes its frame, shows the dialog and
 * blocks in a local event loop; the dialog's end, its destruction, the program's quitting or a
 * queued cancel writes the result and quits that loop. Control then returns to run, which restores
 * the dialog and pops the frame. Only the last frame's hook is asked, and only at that frame's own
 * loop level.
 */
#include "shell/qt/modalhookloop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "base/warningbox.h"

namespace {

int loopLevel() {
    return QThread::currentThread()->loopLevel();
}

}  // namespace

TModalHookLoop::TModalHookLoop(QObject* parent, std::function<void(bool)> running)
    : QObject(parent), m_running(std::move(running)) {}

TModalHookLoop::~TModalHookLoop() {
    if (!m_frames.empty()) qApp->removeEventFilter(this);
}

bool TModalHookLoop::isHookedEvent(const QEvent& e) {
    switch (e.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
        case QEvent::Expose:
        case QEvent::Paint:
            return true;
        default:
            return false;
    }
}

bool TModalHookLoop::eventFilter(QObject* watched, QEvent* event) {
    if (m_frames.empty()) return false;
    SFrame& f = *m_frames.back();
    // Only what the window system delivers to the loop's own turns, as a message hook sees
    // the messages its loop takes from the queue.
    if (loopLevel() != f.level || !event->spontaneous() || !isHookedEvent(*event)) return false;
    // Hooks may cast a receiver that is not a widget to QWindow, so other objects are kept from
    // them.
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    return f.hook && f.hook(watched, event);
}

int32_t TModalHookLoop::run(QDialog& dialog, Hook hook, QWidget* target) {
    const bool again = std::any_of(m_frames.begin(), m_frames.end(), [&dialog](const auto& f) {
        return f->dialog.data() == &dialog;
    });
    // Outer frames count too, and the refusal comes before the dialog or the stack is touched.
    if (again) return mrCancel;
    const QPointer<QWidget> previous = QApplication::activeWindow();
    QEventLoop loop;
    auto owned = std::make_unique<SFrame>();
    // This pointer stays good while nested runs grow the vector, since only the owning pointers
    // move, not the frame.
    SFrame* f = owned.get();
    f->dialog = &dialog;
    f->hook = std::move(hook);
    f->target = target;
    f->loop = &loop;
    // The exec call below raises the thread's level by one.
    f->level = loopLevel() + 1;
    f->result = mrNone;
    f->serial = ++m_serial;
    if (m_frames.empty()) {
        qApp->installEventFilter(this);
        if (m_running) m_running(true);
    }
    m_frames.push_back(std::move(owned));

    // The first result wins; a later signal only asks the loop to quit again.
    const auto end = [f](int32_t r) {
        if (f->result == mrNone) f->result = r;
        f->loop->quit();
    };
    const QMetaObject::Connection finished = connect(
        &dialog, &QDialog::finished, &loop, [end](int r) { end(r == 0 ? mrCancel : int32_t(r)); });
    const QMetaObject::Connection destroyed =
        connect(&dialog, &QObject::destroyed, &loop, [end] { end(mrCancel); });
    const QMetaObject::Connection quitting =
        connect(qApp, &QCoreApplication::aboutToQuit, &loop, [end] { end(mrCancel); });

    // A window of its own on top, not modal to Qt, with no result yet.
    const Qt::WindowModality modality = dialog.windowModality();
    const bool onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Qt applies a changed modality only to a window that is hidden and shown again, and changing
    // a window flag hides it as well, so show must follow both.
    if (dialog.isVisible()) dialog.hide();
    dialog.setWindowModality(Qt::NonModal);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setResult(0);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (QCoreApplication::closingDown()) end(mrCancel);
    // The dialog may have ended while being shown. Quitting a loop that is not running has no
    // effect, so entering it then would leave nothing to end it.
    if (f->result == mrNone) loop.exec();

    disconnect(finished);
    disconnect(destroyed);
    disconnect(quitting);
    if (f->dialog != nullptr) {
        f->dialog->hide();
        f->dialog->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        f->dialog->setWindowModality(modality);
    }
    // Copied out first, because popping the stack destroys the frame.
    const int32_t result = f->result;
    m_frames.pop_back();
    if (m_frames.empty()) {
        qApp->removeEventFilter(this);
        if (m_running) m_running(false);
    }
    if (previous != nullptr) previous->activateWindow();
    return result;
}

bool TModalHookLoop::sendToDialog(QEvent& e) {
    const SFrame* f = current();
    if (f == nullptr || f->dialog == nullptr) return false;
    QCoreApplication::sendEvent(f->dialog, &e);
    // True means the event was delivered at once, not that the dialog handled it.
    return true;
}

void TModalHookLoop::cancelLater() {
    const SFrame* f = current();
    if (f == nullptr) return;
    // Queued so that the event being filtered reaches the dialog first and the dialog's own result
    // can win. The frame is looked up by serial, not by pointer: if run 5 has ended and run 6 has
    // begun by then, nothing matches and run 6 goes on.
    QMetaObject::invokeMethod(
        this,
        [this, serial = f->serial] {
            for (const std::unique_ptr<SFrame>& g : m_frames) {
                if (g->serial != serial || g->result != mrNone) continue;
                g->result = mrCancel;
                g->loop->quit();
            }
        },
        Qt::QueuedConnection);
}
