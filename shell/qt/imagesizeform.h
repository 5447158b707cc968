#pragma once

// The image size dialog "画像サイズ" on the dialog base: the new canvas size in pixels and in
// a unit, relative or absolute, and the anchor picker.  Every decision is CImageSizeState's;
// this form shows what it says and forwards what the user does.

#include <cstdint>
#include <memory>

#include <QWidget>

#include "shell/imagesizestate.h"
#include "ui/qt/dialogbaseform.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TDocNumberEdit;
class TFlowImage;
class TPaper;

// The 3 x 3 anchor picker: paints its CSizePosition and picks a cell with the left button.
class TSizePositionControl : public QWidget {
  public:
    TSizePositionControl(QWidget* parent, CSizePosition& position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    CSizePosition& m_position;
};

class TFormImageSize : public TDialogBaseForm {
  public:
    // The document's size in pixels and its resolution.
    TFormImageSize(QWidget* Owner, int32_t Width, int32_t Height, int32_t DPI);
    ~TFormImageSize() override;

    CImageSizeState& state() { return *m_state; }
    QLabel* LblSize() const { return m_lblSize; }
    QGroupBox* GrpPixel() const { return m_grpPixel; }
    TDocNumberEdit* EdtPixelW() const { return m_edtPixelW; }
    TDocNumberEdit* EdtPixelH() const { return m_edtPixelH; }
    TDocNumberEdit* EdtWidth() const { return m_edtWidth; }
    TDocNumberEdit* EdtHeight() const { return m_edtHeight; }
    QComboBox* CmbWidth() const { return m_cmbWidth; }
    QComboBox* CmbHeight() const { return m_cmbHeight; }
    QCheckBox* ChkRelation() const { return m_chkRelation; }
    TSizePositionControl* Position() const { return m_position; }

  private:
    void showState();

    std::unique_ptr<CImageSizeState> m_state;
    QLabel* m_lblSize = nullptr;
    QGroupBox* m_grpPixel = nullptr;
    TDocNumberEdit* m_edtPixelW = nullptr;
    TDocNumberEdit* m_edtPixelH = nullptr;
    TDocNumberEdit* m_edtWidth = nullptr;
    TDocNumberEdit* m_edtHeight = nullptr;
    QComboBox* m_cmbWidth = nullptr;
    QComboBox* m_cmbHeight = nullptr;
    QCheckBox* m_chkRelation = nullptr;
    TSizePositionControl* m_position = nullptr;
};

// Runs the dialog modally over owner on a document of Width x Height at DPI.  OK with a new
// size: Width, Height and Position take it and the anchor picked (the picker starts at the
// centre whatever Position holds), true.  Cancel or an unchanged size: nothing written, false.
bool execImageSizeDialog(QWidget* owner, int32_t& Width, int32_t& Height,
                         TImageSizePosition& Position, int32_t DPI);
// The canvas size command's dialog: asks on the paper's size and resolution and, on OK with a
// new size, resizes the canvas with the anchor picked (the paper records the event and the
// undo).  True when the canvas changed.
bool execImageSizeDialog(QWidget* owner, TPaper& paper, TFlowImage* flow);
// What OK of an ended dialog does to the paper (the second form above without the dialog).
bool applyImageSize(const CImageSizeState& state, TPaper& paper, TFlowImage* flow);
