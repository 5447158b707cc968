/*
 * Sends a press to FField, whose answer chooses between an in-place edit, the pop-up and nothing.
 * The edit belongs to the shared host: startEdit lends it the label's place, manager and text, and
 * editExited collects the result and closes it. FEditing is true between the two and tells the
 * destructor whether an edit has to be ended.
 */
#include "ui/qt/numlabeleditpopup.h"

#include <QMouseEvent>

#include "ui/appearance.h"
#include "ui/qt/numcaptureedithost.h"
#include "ui/qt/qtglyphfont.h"

TNumLabelEditPopup::TNumLabelEditPopup(QWidget* Parent)
    : TNumPopupButton(
          Parent, std::make_unique<TCustomNumLabelEditPopup>(AppearanceManager()),
          QSize(TCustomNumLabelEditPopup::DefaultWidth, TCustomNumLabelEditPopup::DefaultHeight)),
      FField(static_cast<TCustomNumLabelEditPopup*>(&Button())),
      FFont(uiGlyphFont(*this)) {
    FField->SetFont(FFont.get());
}

TNumLabelEditPopup::~TNumLabelEditPopup() {
    // An edit still open for this field ends without its exit handler.
    if (FEditing)
        if (TNumCaptureEditHost* host = numCaptureEditHost()) host->endEdit();
    // FFont, a member here, is destroyed before the base class, so the field must let go of it
    // first.
    FField->SetFont(nullptr);
}

void TNumLabelEditPopup::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (pressClosedPopup(*Event) || Event->button() != Qt::LeftButton) return;
    const TNumCaptureEditHost* host = numCaptureEditHost();
    // Asked anew at each press, because the shared edit may be open for another field.
    FField->SetEditVisible(host != nullptr && host->editVisible());
    const QPoint p = Event->position().toPoint();
    switch (FField->MouseDown(p.x(), p.y(), canHover(Hover()))) {
        case nlpEdit:
            startEdit();
            break;
        case nlpPopup:
            OpenPopup(p.y());
            break;
        case nlpNothing:
            break;
    }
}

void TNumLabelEditPopup::startEdit() {
    TNumCaptureEditHost* host = numCaptureEditHost();
    if (host == nullptr || parentWidget() == nullptr) return;
    const TRect& l = FField->LabelRect();
    // The edit is placed on the parent, so the label's corner is mapped: with the field at (100,
    // 50), a corner at (2, 2) becomes (102, 52).
    const QRect bounds(mapToParent(QPoint(l.Left, l.Top)),
                       QSize(l.Right - l.Left, l.Bottom - l.Top));
    // Both flags are set before beginEdit, so an exit that comes early still finds them set and
    // can clear them.
    FEditing = true;
    FField->SetEditVisible(true);
    host->beginEdit(*parentWidget(), bounds, font(), FField->Associate(), FField->FormatString(),
                    FField->MaxLength(), FField->Text(), [this] { editExited(); });
    FField->EditEntered();
}

void TNumLabelEditPopup::editExited() {
    TNumCaptureEditHost* host = numCaptureEditHost();
    FEditing = false;
    FField->SetEditVisible(false);
    if (host == nullptr) return;
    // The result and the text are read before endEdit, which takes the edit away.
    FField->EditExited(host->editResult(), host->editText());
    host->endEdit();
}
