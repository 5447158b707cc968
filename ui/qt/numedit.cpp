/*
 * Turns the line edit's keys, wheel, clipboard and focus events into calls on FCore, passing the
 * current text along each time. FCore answers through two hooks: OnSetText writes a text into the
 * edit, OnChange reports a change to the owner. Cut and paste reach the same doCut and doPaste
 * from the keyboard and from the context menu.
 */
#include "ui/qt/numedit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <memory>

TNumEdit::TNumEdit(QWidget* Parent) : QLineEdit(Parent) {
    resize(40, sizeHint().height());
    setMaxLength(16);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    FCore.OnSetText = [this](const std::string& s) { setText(QString::fromStdString(s)); };
    FCore.OnChange = [this] {
        if (OnChange) OnChange(*this);
    };
    // Only the user's changes: setText does not send textEdited.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& t) { FCore.TextEdited(t.toStdString()); });
}

void TNumEdit::keyPressEvent(QKeyEvent* Event) {
    const bool shift = (Event->modifiers() & Qt::ShiftModifier) != 0;
    if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
        // The step works on the text as it stands before the base class sees the key.
        FCore.Step(Event->key() == Qt::Key_Up, shift, text().toStdString());
        QLineEdit::keyPressEvent(Event);
        return;
    }
    // Cut and paste are handled before the typing filter. The base class changes the text first,
    // so doCut and doPaste hand over the text that results.
    if (Event->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(Event);
        doCut();
        return;
    }
    if (Event->matches(QKeySequence::Paste)) {
        QLineEdit::keyPressEvent(Event);
        doPaste();
        return;
    }
    const QString typed = Event->text();
    // Keys that produce no text, such as Left or Home, skip the filter.
    if (!typed.isEmpty()) {
        // The text that stays beside the typed one: all but the selection it replaces.
        QString kept = text();
        // With "125", the "2" selected and "7" typed, the kept text is "15".
        if (hasSelectedText()) kept.remove(selectionStart(), selectedText().size());
        if (!FCore.AcceptsTyped(typed.toStdString(), kept.toStdString())) {
            // Accepted although nothing is typed, so that the refused key does not travel on to
            // the parent.
            Event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TNumEdit::wheelEvent(QWheelEvent* Event) {
    QLineEdit::wheelEvent(Event);
    // A turn the base class has used must not step the value as well.
    if (Event->isAccepted()) return;
    const bool shift = (Event->modifiers() & Qt::ShiftModifier) != 0;
    // Some window systems turn a vertical turn with Shift into a horizontal one.
    int delta = Event->angleDelta().y();
    if (delta == 0 && shift) delta = Event->angleDelta().x();
    // A turn that FCore does not use stays ignored, and Qt offers it to the parent.
    if (FCore.Wheel(delta, shift, text().toStdString())) Event->accept();
}

void TNumEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    if (OnEnter) OnEnter(*this);
}

void TNumEdit::focusOutEvent(QFocusEvent* Event) {
    // Any other reason counts as leaving, including the window losing activation.
    QLineEdit::focusOutEvent(Event);
    // The edit's own menu takes the focus for a moment only.
    if (Event->reason() != Qt::PopupFocusReason) DoExit();
}

void TNumEdit::DoExit() {
    FCore.Exit(text().toStdString());
    if (OnExit) OnExit(*this);
}

void TNumEdit::doCut() {
    FCore.Cut(text().toStdString());
}

void TNumEdit::doPaste() {
    FCore.Paste(text().toStdString());
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // The caller owns the standard menu; exec() below blocks until it closes, so it lives long
    // enough for its actions.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's cut and paste do what the keys do.
    for (QAction* a : menu->actions()) {
        // Actions are found by object name, which does not change with the language of the
        // captions.
        if (a->objectName() == QLatin1String("edit-cut")) {
            // Drops the built-in connection first; otherwise one click would cut twice, the second
            // time without doCut after it. Paste below is treated alike.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] {
                cut();
                doCut();
            });
        } else if (a->objectName() == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] {
                paste();
                doPaste();
            });
        }
    }
    menu->exec(Event->globalPos());
}
