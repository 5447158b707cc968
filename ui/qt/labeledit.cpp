/*
 * Runs a label's edit session on a capture edit shared with the other labels. A press loads the
 * caption into the edit, sets its exit hook and shows it; the hook leads to editExit, which hands
 * the result and the text to FCore. FCore's own hooks are passed on with the label as argument.
 */
#include "ui/qt/labeledit.h"

#include <QMouseEvent>
#include <QPointer>

#include "ui/qt/captureedit.h"

TLabelEdit::TLabelEdit(QWidget* Parent) : TLabelEditBase(Parent) {
    FCore.OnEditEnter = [this] {
        if (OnEditEnter) OnEditEnter(*this);
    };
    FCore.OnEditExit = [this] {
        if (OnEditExit) OnEditExit(*this);
    };
    FCore.OnChange = [this] {
        update();
        if (OnChange) OnChange(*this);
    };
}

TLabelEdit::~TLabelEdit() {
    // Only the label whose session is open may cancel the shared edit; another label's session
    // must survive this destructor.
    if (!FEditing) return;
    if (TCaptureEdit* edit = existingCaptureEdit()) {
        edit->OnExit = nullptr;
        edit->EndEdit(mrCancel);
        edit->hide();
    }
}

void TLabelEdit::SetCaption(const std::string& Value) {
    FCore.SetCaption(Value);
    update();
}

void TLabelEdit::SetAlignment(TLabelAlignment Value) {
    FAlignment = Value;
    update();
}

bool TLabelEdit::IsEditing() {
    const TCaptureEdit* edit = existingCaptureEdit();
    return edit != nullptr && !edit->isHidden();
}

void TLabelEdit::paintEvent(QPaintEvent*) {
    paintLook(FCore.Caption(), FAlignment);
}

void TLabelEdit::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() != Qt::LeftButton) return;
    if (!TLabelEditCore::CanBeginEdit(canHover(FHover), isEnabled(), IsEditing())) return;
    TCaptureEdit& edit = sharedCaptureEdit(editHost());
    edit.setFrame(true);
    // 0 or less means no limit of the label's own; 32767 is QLineEdit's default.
    edit.setMaxLength(FCore.MaxLength > 0 ? FCore.MaxLength : 32767);
    edit.setText(QString::fromStdString(FCore.Caption()));
    // The edit can outlive the label, so the hook holds a pointer that turns null with it.
    const QPointer<TLabelEdit> self(this);
    edit.OnExit = [self](TCaptureEdit& e) {
        if (self != nullptr) self->editExit(e);
    };
    FEditing = true;
    placeEdit(edit);
    edit.StartEdit();
    FCore.BeginEdit();
}

void TLabelEdit::editExit(TCaptureEdit& Edit) {
    FEditing = false;
    Edit.OnExit = nullptr;
    FCore.EndEdit(Edit.EditResult(), Edit.text().toStdString());
    Edit.hide();
}
