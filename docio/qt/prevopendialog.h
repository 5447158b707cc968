#pragma once

// The open dialog with the thumbnail preview of the selected file: the preview area
// (TOpenFrame) at the right of the dialog, filled from the state as the selection changes.

#include "docio/qt/qtfiledialog.h"

class TOpenFrame;

class CPrevOpenDialog : public TQtFileDialog {
    Q_OBJECT
  public:
    CPrevOpenDialog(CFileDialogState& state, QWidget* parent);

    TOpenFrame* prevFrame() const { return FPrevFrame; }
    // Whether a preview is being shown.
    bool previewOn() const { return FenbPrev; }

    // The selection became path: the state loads its preview, the frame shows it.
    void DoSelectionChange(const QString& path);
    // Switches the preview (the labels and the picture) on or off.
    virtual void setPreviewEnabled(bool on);

    void done(int result) override;

  private:
    void previewClicked(bool checked);
    void showState();

    TOpenFrame* FPrevFrame = nullptr;
    bool FenbPrev = false;
};
