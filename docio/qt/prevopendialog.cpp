/*
 * Adds the preview panel to Qt's file dialog. A new selection or a click on the preview check box
 * first changes the CFileDialogState, and showState then fills the frame from it, so the widgets
 * follow the state.
 */
#include "docio/qt/prevopendialog.h"

#include <QGridLayout>
#include <QToolTip>

#include "docio/qt/openframe.h"

CPrevOpenDialog::CPrevOpenDialog(CFileDialogState& state, QWidget* parent)
    : TQtFileDialog(state, parent) {
    FPrevFrame = new TOpenFrame(this, state.previewChecked(),
                                state.hasCheckBox() ? state.checkCaption() : std::string());
    // At the right of Qt's own dialog, over all its rows: the frame's height follows the
    // dialog's.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Columns count from 0, so columnCount() is the first free one.
        grid->addWidget(FPrevFrame, 0, grid->columnCount(), grid->rowCount(), 1);
    } else if (layout() != nullptr) {
        layout()->addWidget(FPrevFrame);
    }
    connect(this, &QFileDialog::currentChanged, this, &CPrevOpenDialog::DoSelectionChange);
    connect(FPrevFrame, &TOpenFrame::previewToggled, this, &CPrevOpenDialog::previewClicked);
    showState();
}

void CPrevOpenDialog::DoSelectionChange(const QString& path) {
    state().selectPath(path.toStdString());
    showState();
}

void CPrevOpenDialog::previewClicked(bool checked) {
    state().setPreviewChecked(checked);
    showState();
}

void CPrevOpenDialog::setPreviewEnabled(bool on) {
    FenbPrev = on;
    FPrevFrame->setPreviewOn(on);
}

void CPrevOpenDialog::showState() {
    FPrevFrame->showPreview(state().preview());
    // The frame was already switched by showPreview; this call brings FenbPrev into line.
    setPreviewEnabled(state().preview().on);
}

void CPrevOpenDialog::done(int result) {
    // Runs for accepting and cancelling alike, so the preview choice is stored either way.
    state().storePreviewChoice();
    QToolTip::hideText();
    TQtFileDialog::done(result);
}
