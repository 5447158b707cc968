#pragma once

// The resolution dialog "画像解像度" on the dialog base (and, in scale mode, "拡大縮小" for a
// layer): the new size in pixels and in a unit, the resolution, the aspect lock.  Every
// decision is CResolutionState's; this form shows what it says and forwards what the user
// does.

#include <memory>

#include "shell/resolutionstate.h"
#include "ui/qt/dialogbaseform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TDocNumberEdit;
class TFlowImage;
class TPaper;

class TFormResolution : public TDialogBaseForm {
  public:
    TFormResolution(QWidget* Owner, const TResolutionValue& Value, TResolutionMode Mode);
    ~TFormResolution() override;

    CResolutionState& state() { return *m_state; }
    QLabel* LblSize() const { return m_lblSize; }
    TDocNumberEdit* EdtPixelW() const { return m_edtPixelW; }
    TDocNumberEdit* EdtPixelH() const { return m_edtPixelH; }
    TDocNumberEdit* EdtWidth() const { return m_edtWidth; }
    TDocNumberEdit* EdtHeight() const { return m_edtHeight; }
    TDocNumberEdit* EdtResolution() const { return m_edtResolution; }
    QComboBox* CmbWidth() const { return m_cmbWidth; }
    QComboBox* CmbHeight() const { return m_cmbHeight; }
    QCheckBox* ChkConstraint() const { return m_chkConstraint; }

  private:
    void showState();

    std::unique_ptr<CResolutionState> m_state;
    QLabel* m_lblSize = nullptr;
    TDocNumberEdit* m_edtPixelW = nullptr;
    TDocNumberEdit* m_edtPixelH = nullptr;
    TDocNumberEdit* m_edtWidth = nullptr;
    TDocNumberEdit* m_edtHeight = nullptr;
    TDocNumberEdit* m_edtResolution = nullptr;
    QComboBox* m_cmbWidth = nullptr;
    QComboBox* m_cmbHeight = nullptr;
    QCheckBox* m_chkConstraint = nullptr;
};

// Runs the dialog modally over owner.  OK with anything changed: Value takes the new size and
// resolution (in scale mode the resolution given), true.  Cancel or nothing changed: false.
bool execResolutionDialog(QWidget* owner, TResolutionValue& Value, TResolutionMode Mode);

// The resolution command's dialog: asks on the paper's size and resolution; on OK a new size
// resamples the paper (the paper records the event and the undo) and a new resolution is
// stored in the document.  True when the document changed.
bool execResolutionDialog(QWidget* owner, TPaper& paper, TFlowImage* flow);
// The layer scale command's dialog: asks on the active layer's image size and the document's
// resolution and, on OK with a new size, scales the layer (event and undo by the paper).
bool execLayerScaleDialog(QWidget* owner, TPaper& paper, TFlowImage* flow);
// What OK of an ended dialog does to the paper (the two above without the dialog).
bool applyResolution(const CResolutionState& state, TPaper& paper, TFlowImage* flow);
bool applyLayerScale(const CResolutionState& state, TPaper& paper, TFlowImage* flow);
