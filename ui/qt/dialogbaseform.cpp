/*
 * Builds the two dialog buttons and turns each way of closing into a modal result passed to done.
 * Plain Esc and Enter become button clicks, so they take the same path as the mouse, through the
 * virtual ButtonOKClick for OK. The position is worked out anew at each show the program makes.
 */
#include "ui/qt/dialogbaseform.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include "ui/qt/qtformscreen.h"

TDialogBaseForm::TDialogBaseForm(QWidget* Owner)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("DialogBaseForm"));
    QFont f = font();
    applyUIFont(f);
    setFont(f);
    FButtonOK = new QPushButton(QStringLiteral("OK"), this);
    FButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    FButtonOK->setDefault(true);
    FButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(FButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The buttons must exist by now, because setClientSize places them at once.
    setClientSize(TDialogBaseLayout::ClientSize.x, TDialogBaseLayout::ClientSize.y);
    SetDialogMode(dmOKCancel);
}

TDialogBaseForm::~TDialogBaseForm() = default;

void TDialogBaseForm::SetDialogMode(TDialogMode Value) {
    if (Value == FDialogMode) return;
    FDialogMode = Value;
    FButtonCancel->setVisible(dialogModeButtons(Value).CancelVisible);
}

void TDialogBaseForm::setClientSize(int Width, int Height) {
    // Sized first, since placeButtons reads the new width().
    setFixedSize(Width, Height);
    placeButtons();
}

void TDialogBaseForm::placeButtons() {
    FButtonOK->setGeometry(toQRect(dialogButtonRect(TDialogBaseLayout::ButtonOKRect, width())));
    FButtonCancel->setGeometry(
        toQRect(dialogButtonRect(TDialogBaseLayout::ButtonCancelRect, width())));
}

void TDialogBaseForm::reject() {
    // QDialog's own reject would end with Rejected instead of mrCancel.
    done(mrCancel);
}

void TDialogBaseForm::ButtonOKClick() {
    // A click sent by keyPressEvent does not move the focus, so it is moved here, before done ends
    // the dialog.
    FButtonOK->setFocus(Qt::OtherFocusReason);
    done(mrOk);
}

void TDialogBaseForm::keyPressEvent(QKeyEvent* Event) {
    // Enter on the numeric keypad carries KeypadModifier, which is masked out; Shift+Enter still
    // goes to QDialog.
    const bool plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = Event->key();
    if (plain && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const EDialogKey k = key == Qt::Key_Escape ? EDialogKey::Escape : EDialogKey::Enter;
        const TModalResult r = dialogKeyResult(FDialogMode, k, FButtonCancel->hasFocus());
        (r == mrCancel ? FButtonCancel : FButtonOK)->click();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TDialogBaseForm::showEvent(QShowEvent* Event) {
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not move a dialog the user has placed.
    if (!Event->spontaneous()) {
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const TRect ownerRect = owner != nullptr ? toTRect(owner->frameGeometry()) : TRect{};
        const QSize frame = frameGeometry().size();
        const TPoint p =
            dialogPosition(ownerRect, {frame.width(), frame.height()}, screenMonitors());
        move(p.X, p.Y);
    }
    QDialog::showEvent(Event);
}
