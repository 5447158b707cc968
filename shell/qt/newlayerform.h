#pragma once

// The new layer dialog "新規レイヤ" on the dialog base: the name, the mode, the initial colour
// with its transparent switch and the opacity with its trackbar.  Every decision is
// CNewLayerState's; this form shows what it says and forwards what the user does.

#include <memory>

#include "shell/newlayerstate.h"
#include "shell/qt/layerformparts.h"
#include "ui/qt/dialogbaseform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TGraphicTrackbar;

class TFormNewLayer : public TDialogBaseForm {
  public:
    explicit TFormNewLayer(QWidget* Owner);
    ~TFormNewLayer() override;

    CNewLayerState& state() { return *m_state; }
    QLineEdit* EdtLayerName() const { return m_edtLayerName; }
    QComboBox* CmbDrawMode() const { return m_cmbDrawMode; }
    QComboBox* CmbColor() const { return m_cmbColor; }
    QCheckBox* ChkTransparent() const { return m_chkTransparent; }
    QLineEdit* EdtOpaque() const { return m_edtOpaque; }
    TGraphicTrackbar* TrackOpaque() const { return m_trackOpaque; }

    // What OK answers, under the name in the name field.
    TNewLayerValue result() const;

  private:
    void showState();

    std::unique_ptr<CNewLayerState> m_state;
    bool m_showing = false;
    QLineEdit* m_edtLayerName = nullptr;
    QComboBox* m_cmbDrawMode = nullptr;
    QComboBox* m_cmbColor = nullptr;
    QCheckBox* m_chkTransparent = nullptr;
    QLineEdit* m_edtOpaque = nullptr;
    TGraphicTrackbar* m_trackOpaque = nullptr;
    std::unique_ptr<layerform::TNumberPair> m_opaque;
};

// Runs the dialog modally over owner with value's name in the name field.  OK: value takes the
// answer and true; Cancel: value is left alone and false.
bool execNewLayerDialog(QWidget* owner, TNewLayerValue& value);
