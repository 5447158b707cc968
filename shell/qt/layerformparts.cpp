/*
 * Creates the parented, named and positioned widgets of the layer dialogs and ties an edit field
 * to a trackbar. User input leaves through two callbacks, and show() writes both controls back
 * under FShowing, which keeps those writes from returning as input.
 */
#include "shell/qt/layerformparts.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/qt/graphictrackbar.h"
#include "ui/qt/qtformscreen.h"

namespace layerform {

QWidget* placeWidget(QWidget* w, QWidget* parent, const TRect& r, const char* name) {
    w->setParent(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(toQRect(r));
    return w;
}

QLabel* label(QWidget* parent, const TRect& r, const char* text, QWidget* buddy, const char* name) {
    auto* l = place(new QLabel(QString::fromUtf8(text)), parent, r, name);
    if (buddy != nullptr) l->setBuddy(buddy);
    return l;
}

QLineEdit* numberEdit(QWidget* parent, const TRect& r, const char* name) {
    auto* e = place(new QLineEdit, parent, r, name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

TNumberPair::TNumberPair(QLineEdit* edit, TGraphicTrackbar* track,
                         std::function<void(std::string)> typed, std::function<void(float)> moved)
    : FEdit(edit), FTrack(track), FTyped(std::move(typed)), FMoved(std::move(moved)) {
    FTrack->SetFocusControl(FEdit);
    QObject::connect(FEdit, &QLineEdit::editingFinished, FEdit, [this] {
        // editingFinished also comes when the focus merely leaves the field. setText() clears the
        // modified flag, so text written by show() is not taken for typing.
        if (!FShowing && FEdit->isModified() && FTyped) FTyped(FEdit->text().toStdString());
    });
    FTrack->Control().OnChange = [this] {
        if (!FShowing && FMoved) FMoved(FTrack->Position());
    };
}

void TNumberPair::show(const std::string& text, float position) {
    // A nested call would clear FShowing on its way out while the outer one is still writing.
    if (FShowing) return;
    FShowing = true;
    FEdit->setText(qs(text));
    FTrack->SetPosition(position);
    FShowing = false;
}

void TNumberPair::setEnabled(bool on) {
    FEdit->setEnabled(on);
    FTrack->setEnabled(on);
}

void TNumberPair::detach() {
    // The lambda was connected with the field itself as context, so naming the field as receiver
    // removes it.
    FEdit->disconnect(FEdit);
    FTyped = nullptr;
    FMoved = nullptr;
    FTrack->Control().OnChange = nullptr;
}

}  // namespace layerform
