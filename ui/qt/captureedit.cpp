/*
 * Ties two edit widgets to their capture hooks: gaining the focus starts the watching, and losing
 * it passes the reason to the hook, which decides whether the edit ends. Ending runs OnExit or
 * DoExit. One edit of each kind is made on demand and moved between parents through a QPointer,
 * which turns null when a parent deletes the edit.
 */
#include "ui/qt/captureedit.h"

#include <QFocusEvent>
#include <QPointer>

TCaptureEdit::TCaptureEdit(QWidget* Parent)
    : QLineEdit(Parent), FHook(*this, false, [this] {
          if (OnExit) OnExit(*this);
      }) {}

TCaptureEdit::~TCaptureEdit() {
    // Ended here because the hook's own destructor only stops the watching and would skip OnExit.
    FHook.End(mrNone);
}

void TCaptureEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    // Does nothing when the focus returns from the edit's own menu, since that loss left the edit
    // running.
    FHook.Start();
}

void TCaptureEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    FHook.FocusLost(Event->reason());
}

TCaptureNumEdit::TCaptureNumEdit(QWidget* Parent)
    : TNumEdit(Parent), FHook(*this, true, [this] { DoExit(); }) {}

TCaptureNumEdit::~TCaptureNumEdit() {
    FHook.End(mrNone);
}

void TCaptureNumEdit::focusInEvent(QFocusEvent* Event) {
    TNumEdit::focusInEvent(Event);
    FHook.Start();
}

void TCaptureNumEdit::focusOutEvent(QFocusEvent* Event) {
    // The number edit's exit runs at the end of the edit, not at every loss of the focus.
    QLineEdit::focusOutEvent(Event);
    FHook.FocusLost(Event->reason());
}

namespace {

template <typename T>
T& placed(QPointer<T>& Shared, QWidget* Parent) {
    if (Shared == nullptr) {
        Shared = new T(Parent);
        Shared->hide();
    } else if (Shared->parentWidget() != Parent) {
        Shared->setParent(Parent);
        Shared->hide();
    }
    return *Shared;
}

QPointer<TCaptureEdit> gCaptureEdit;
QPointer<TCaptureNumEdit> gCaptureNumEdit;

}  // namespace

TCaptureEdit& sharedCaptureEdit(QWidget* Parent) {
    return placed(gCaptureEdit, Parent);
}

TCaptureNumEdit& sharedCaptureNumEdit(QWidget* Parent) {
    return placed(gCaptureNumEdit, Parent);
}

TCaptureEdit* existingCaptureEdit() {
    return gCaptureEdit;
}

TCaptureNumEdit* existingCaptureNumEdit() {
    return gCaptureNumEdit;
}
