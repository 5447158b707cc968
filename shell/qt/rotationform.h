#pragma once

// The rotation angle dialog "回転": one number of degrees with its dial, on the dialog base
// in the one-number dialog's layout.  Every decision is CRotationState's.

#include <memory>

#include "shell/qt/layerformparts.h"
#include "shell/rotationstate.h"
#include "ui/qt/dialogbaseform.h"

class QLineEdit;
class TGraphicTrackbar;

class TFormRotation : public TDialogBaseForm {
  public:
    explicit TFormRotation(QWidget* Owner, float start = 0.0f);
    ~TFormRotation() override;

    CRotationState& state() { return *m_state; }
    QLineEdit* EdtValue() const { return m_edtValue; }
    TGraphicTrackbar* TrackValue() const { return m_trackValue; }

  private:
    void showState();

    std::unique_ptr<CRotationState> m_state;
    QLineEdit* m_edtValue = nullptr;
    TGraphicTrackbar* m_trackValue = nullptr;
    std::unique_ptr<layerform::TNumberPair> m_value;
};

// Runs the dialog from 0 degrees.  OK: angle := the degrees and true; Cancel: angle is left
// alone and false.
bool execRotationDialog(QWidget* owner, float& angle);
