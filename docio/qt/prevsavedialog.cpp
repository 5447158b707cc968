/*
 * Turns the open dialog with preview into a save dialog.
 */
#include "docio/qt/prevsavedialog.h"

CPrevSaveDialog::CPrevSaveDialog(CFileDialogState& state, QWidget* parent)
    : CPrevOpenDialog(state, parent) {
    setAcceptMode(QFileDialog::AcceptSave);
}
