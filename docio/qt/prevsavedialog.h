#pragma once

// The save dialog with the thumbnail preview of the selected file.

#include "docio/qt/prevopendialog.h"

class CPrevSaveDialog : public CPrevOpenDialog {
    Q_OBJECT
  public:
    // state is of a save kind.
    CPrevSaveDialog(CFileDialogState& state, QWidget* parent);
};
