#pragma once

// The document dialogs as windows: what the document window's commands ask their values of
// (canvas size, resolution and layer scale, new layer, rotation, layer and mask properties),
// each run modally over the owner.  The program makes one and installs it for as long as the
// main window lives; it puts back what was installed before when it goes.

#include "shell/documentdialogs.h"

class QWidget;

class TQtDocumentDialogs : public IDocumentDialogs {
  public:
    explicit TQtDocumentDialogs(QWidget* owner);
    ~TQtDocumentDialogs() override;
    TQtDocumentDialogs(const TQtDocumentDialogs&) = delete;
    TQtDocumentDialogs& operator=(const TQtDocumentDialogs&) = delete;

    void install();

    bool execImageSizeDialog(SImageSizeValue& v) override;
    bool execResolutionDialog(SResolutionValue& v) override;
    bool execNewLayerDialog(TNewLayerValue& v) override;
    bool execRotationDialog(float& angle) override;
    bool execLayerOptionDialog(TLayerOptionValue& v, const CBlockVMTC* image, int32_t viewW,
                               int32_t viewH) override;
    bool execMaskOptionDialog(TMaskOptionValue& v, const CBlockVCH* image, int32_t viewW,
                              int32_t viewH) override;

  private:
    QWidget* m_owner;
    IDocumentDialogs* m_previous = nullptr;
    bool m_installed = false;
};
