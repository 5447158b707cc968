#include "ui/qt/capturehook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include "platform/qt/qtkeystate.h"

TCaptureHook::TCaptureHook(QWidget& Edit, bool SpaceEnds, std::function<void()> Exit)
    : FEdit(Edit), FCore(SpaceEnds), FExit(std::move(Exit)) {}

TCaptureHook::~TCaptureHook() {
    if (FCore.Down()) {
        qApp->removeEventFilter(this);
        disconnect(FStateConnection);
    }
}

void TCaptureHook::Start() {
    if (!FCore.Enter()) return;
    qApp->installEventFilter(this);
    FStateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState s) {
                                   if (s != Qt::ApplicationActive) End(FCore.Deactivated());
                               });
}

void TCaptureHook::End(TModalResult Result) {
    if (!FCore.Exit(Result)) return;
    // Stopped before the exit runs, which may start the next edit.
    qApp->removeEventFilter(this);
    disconnect(FStateConnection);
    if (FExit) FExit();
}

void TCaptureHook::FocusLost(Qt::FocusReason Reason) {
    switch (Reason) {
        case Qt::PopupFocusReason:  // the edit's own menu
            return;
        case Qt::ActiveWindowFocusReason:  // the window (or the program) lost the focus
            End(FCore.Deactivated());
            return;
        case Qt::MouseFocusReason:  // a press elsewhere that came past the watching
            End(mrOk);
            return;
        default:
            End(mrNone);
            return;
    }
}

bool TCaptureHook::endBy(TModalResult Result) {
    if (Result == mrNone) return false;
    End(Result);
    return true;
}

bool TCaptureHook::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FCore.Down() || QApplication::activePopupWidget() != nullptr)
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(Event);
            const int32_t vk =
                platform::QtKeyState::virtualKeyOf(k->key(), k->modifiers(), k->nativeVirtualKey());
            if (endBy(FCore.KeyDown(vk))) return true;
            break;
        }
        case QEvent::ShortcutOverride: {
            // Taken as a key by the edit: the keys that end the edit, and those with Ctrl or
            // Alt, which must not reach a shortcut of the program.
            auto* k = static_cast<QKeyEvent*>(Event);
            const int32_t vk =
                platform::QtKeyState::virtualKeyOf(k->key(), k->modifiers(), k->nativeVirtualKey());
            const Qt::KeyboardModifiers mods = k->modifiers();
            if (FCore.KeyDown(vk) != mrNone ||
                FCore.SwallowsShortcut((mods & Qt::ControlModifier) != 0,
                                       (mods & Qt::AltModifier) != 0)) {
                k->accept();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            const auto* m = static_cast<QMouseEvent*>(Event);
            if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton) break;
            const QPoint p = FEdit.mapFromGlobal(m->globalPosition().toPoint());
            if (endBy(FCore.ButtonDown({p.x(), p.y()}, {FEdit.width(), FEdit.height()})))
                return true;
            break;
        }
        case QEvent::TabletPress: {
            // A pen press is a press too, also where the window takes the pen's events.
            const auto* t = static_cast<QTabletEvent*>(Event);
            const QPoint p = FEdit.mapFromGlobal(t->globalPosition().toPoint());
            if (endBy(FCore.ButtonDown({p.x(), p.y()}, {FEdit.width(), FEdit.height()})))
                return true;
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(Watched, Event);
}
