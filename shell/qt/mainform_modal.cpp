#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSinglePointEvent>
#include <QTextEdit>
#include <QWindow>

#include "shell/modalhook.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "shell/qt/modalhookloop.h"
#include "shell/qt/modalmessage.h"

namespace {

// Whether w is inside the dialog: the dialog itself or a descendant, also in a window of its
// own (a drop-down list).
bool isInside(const QObject* w, const QObject* dialog) {
    for (const QObject* o = w; o != nullptr; o = o->parent())
        if (o == dialog) return true;
    return false;
}

QWidget* widgetOfWindow(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

EModalEventKind kindOf(const QEvent& e) {
    switch (e.type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            return EModalEventKind::Activation;
        case QEvent::Expose:
        case QEvent::Paint:
            return EModalEventKind::Paint;
        case QEvent::KeyPress:
            return EModalEventKind::KeyDown;
        case QEvent::KeyRelease:
            return EModalEventKind::KeyUp;
        case QEvent::Close:
            return EModalEventKind::Close;
        case QEvent::MouseButtonPress:
            return static_cast<const QMouseEvent&>(e).button() == Qt::LeftButton
                       ? EModalEventKind::LeftButtonDown
                       : EModalEventKind::Other;
        default:
            return EModalEventKind::Other;
    }
}

bool isPointerEvent(const QEvent& e) {
    switch (e.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// The widget an event is for and, for the pointer, the point in it.  An event for a window
// is for the widget it would reach: the one under the pointer, the focus for keys, else the
// window's own widget.
QWidget* receivingWidget(QObject* receiver, const QEvent& e, QPoint& at) {
    const bool pointer = isPointerEvent(e);
    QPoint pos;
    if (pointer) pos = static_cast<const QSinglePointEvent&>(e).position().toPoint();
    if (receiver->isWidgetType()) {
        at = pos;
        return static_cast<QWidget*>(receiver);
    }
    QWidget* top = widgetOfWindow(static_cast<QWindow*>(receiver));
    if (top == nullptr) return nullptr;
    QWidget* w = top;
    if (pointer) {
        if (QWidget* c = top->childAt(pos); c != nullptr) w = c;
        at = w->mapFrom(top, pos);
    } else if (e.type() == QEvent::KeyPress || e.type() == QEvent::KeyRelease) {
        if (QWidget* f = top->focusWidget(); f != nullptr) w = f;
    }
    return w;
}

uint32_t keyOf(const QKeyEvent& k) {
    const int key = k.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint32_t('A' + (key - Qt::Key_A));
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return kModalKeyTab;
    return uint32_t(key) | 0x80000000u;
}

bool isEditField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(w) != nullptr;
}

// The edit field copies, pastes or cuts.
void editCommand(QWidget* f, EModalAction a) {
    const auto apply = [a](auto* edit) {
        if (a == EModalAction::Copy) {
            edit->copy();
        } else if (a == EModalAction::Paste) {
            edit->paste();
        } else {
            edit->cut();
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(f)) {
        apply(line);
    } else if (auto* text = qobject_cast<QTextEdit*>(f)) {
        apply(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(f)) {
        apply(plain);
    }
}

}  // namespace

int32_t TMainForm::showModalWithHook(QDialog& dialog, ModalHook handler) {
    if (m_modalHook == nullptr) {
        m_modalHook = new TModalHookLoop(this, [this](bool on) { m_core->setModalLoop(on); });
    }
    return m_modalHook->run(dialog, std::move(handler), activeDrawWindow());
}

bool TMainForm::sendMessageInModal(uint32_t message, uintptr_t wParam, int64_t lParam) {
    if (m_modalHook == nullptr) return false;
    TModalMessageEvent e(message, wParam, lParam);
    return m_modalHook->sendToDialog(e);
}

QDialog* TMainForm::modalDialog() const {
    const TModalHookLoop::SFrame* f = m_modalHook != nullptr ? m_modalHook->current() : nullptr;
    return f != nullptr ? f->dialog.data() : nullptr;
}

bool TMainForm::dlgProcessFont(QObject* receiver, QEvent* event) {
    const TModalHookLoop::SFrame* f = m_modalHook != nullptr ? m_modalHook->current() : nullptr;
    if (f == nullptr || f->dialog == nullptr) return false;
    QDialog* dialog = f->dialog;
    QPoint at;
    QWidget* w = receivingWidget(receiver, *event, at);
    if (w == nullptr) return false;
    SModalEvent me;
    me.kind = kindOf(*event);
    if (isInside(w, dialog)) {
        me.receiver = EModalReceiver::ModalWindow;
    } else if (f->target != nullptr && w == f->target) {
        me.receiver = EModalReceiver::TargetWindow;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto& k = static_cast<const QKeyEvent&>(*event);
        me.key = keyOf(k);
        me.ctrl = (k.modifiers() & Qt::ControlModifier) != 0;
        // A key is for the focus of its window.
        me.focusIsEdit = isEditField(w);
    }
    const QWidget* popup = QApplication::activePopupWidget();
    me.dropDownOpen = popup != nullptr && isInside(popup, dialog);
    const EModalAction action = fontWindowAction(me);
    switch (action) {
        case EModalAction::Dispatch:
            return false;
        case EModalAction::Consume:
            return true;
        case EModalAction::CancelModal:
            // The dialog sees its close as usual (a QDialog rejects itself); one that refuses
            // to close still ends.  The close of a dialog that ends itself comes here too, and
            // then the dialog's own result is the one that counts.
            m_modalHook->cancelLater();
            return false;
        case EModalAction::Copy:
        case EModalAction::Paste:
        case EModalAction::Cut:
            editCommand(w, action);
            return true;
        case EModalAction::CanvasClick: {
            auto* dw = qobject_cast<TDrawWindow*>(f->target.data());
            if (dw == nullptr) return true;
            sPos paper;
            dw->core().convToCanvasPos(paper, sPos{at.x(), at.y()});
            TModalMessageEvent click(kMsgCanvasClick, 0, packCanvasPoint(paper));
            QCoreApplication::sendEvent(dialog, &click);
            return true;
        }
        case EModalAction::KeyRouting:
            // The main window's key routing comes with its keyboard commands; until then the
            // key does nothing here.
            return true;
    }
    return true;
}
