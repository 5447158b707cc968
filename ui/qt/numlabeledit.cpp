/*
 * Runs a number label's edit session on a shared capture edit. A press binds that edit to the
 * label's manager and format, loads the caption and shows it; the exit hook leads to editExit,
 * which gives the result to FCore and unbinds the edit. FEditing marks the label that owns the
 * open session.
 */
#include "ui/qt/numlabeledit.h"

#include <QMouseEvent>
#include <QPointer>

#include "ui/qt/captureedit.h"

TNumLabelEdit::TNumLabelEdit(QWidget* Parent) : TLabelEditBase(Parent) {
    resize(36, 16);
    FCore.OnCaptionChange = [this] { update(); };
    FCore.OnEditEnter = [this] {
        if (OnEditEnter) OnEditEnter(*this);
    };
    FCore.OnEditExit = [this] {
        if (OnEditExit) OnEditExit(*this);
    };
}

TNumLabelEdit::~TNumLabelEdit() {
    // Cleared first, so that nothing the cancelling below changes asks a dying widget to repaint.
    FCore.OnCaptionChange = nullptr;
    if (!FEditing) return;
    if (TCaptureNumEdit* edit = existingCaptureNumEdit()) {
        edit->OnExit = nullptr;
        edit->EndEdit(mrCancel);
        edit->hide();
        // The shared edit lives on and must not keep the manager of a label that is gone.
        edit->SetAssociate(nullptr);
    }
}

void TNumLabelEdit::SetReadOnly(bool Value) {
    FCore.ReadOnly = Value;
    // The flag is held twice, for the edit check in FCore and for the hover guards, so both have
    // to change together.
    FHover.ReadOnly = Value;
}

bool TNumLabelEdit::IsEditing() {
    const TCaptureNumEdit* edit = existingCaptureNumEdit();
    return edit != nullptr && !edit->isHidden();
}

void TNumLabelEdit::paintEvent(QPaintEvent*) {
    paintLook(FCore.Caption(), laRight);
}

void TNumLabelEdit::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton) return;
    if (!FCore.CanBeginEdit(canHover(FHover), isEnabled(), IsEditing())) return;
    TCaptureNumEdit& edit = sharedCaptureNumEdit(editHost());
    edit.SetAssociate(FCore.Associate());
    edit.SetFormatString(FCore.FormatString());
    edit.setFrame(true);
    edit.setMaxLength(FCore.MaxLength > 0 ? FCore.MaxLength : 32767);
    edit.setText(QString::fromStdString(FCore.Caption()));
    const QPointer<TNumLabelEdit> self(this);
    edit.OnExit = [self](TNumEdit& e) {
        // The hook is declared with the base type, but it is set on a TCaptureNumEdit, so the cast
        // holds.
        if (self != nullptr) self->editExit(static_cast<TCaptureNumEdit&>(e));
    };
    FEditing = true;
    placeEdit(edit);
    edit.StartEdit();
    FCore.BeginEdit();
}

void TNumLabelEdit::editExit(TCaptureNumEdit& Edit) {
    FEditing = false;
    // Cleared before hide(), so that nothing the hiding sets off comes back here.
    Edit.OnExit = nullptr;
    FCore.EndEdit(Edit.EditResult(), Edit.text().toStdString());
    Edit.hide();
    Edit.SetAssociate(nullptr);
}
