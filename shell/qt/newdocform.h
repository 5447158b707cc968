#pragma once

// The new-document dialog "新規作成" on the dialog base: the name, the size type, width and
// height with their units, the resolution, the orientation and the background.  Every
// decision is CNewDocState's; this form shows what it says and forwards what the user does.

#include <memory>

#include "shell/newdocstate.h"
#include "ui/qt/dialogbaseform.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormNew : public TDialogBaseForm {
  public:
    // The user sizes from the settings, and the size the clipboard offers (when it does).
    TFormNew(QWidget* Owner, const CNewDocState::TUserSizes& userSizes,
             const std::optional<std::pair<int32_t, int32_t>>& clipboardSize);
    ~TFormNew() override;

    CNewDocState& state() { return *m_state; }
    QLineEdit* EdtFileName() const { return m_edtFileName; }
    QComboBox* CmbType() const { return m_cmbType; }
    QLineEdit* EdtWidth() const { return m_edtWidth; }
    QComboBox* CmbWidth() const { return m_cmbWidth; }
    QLineEdit* EdtHeight() const { return m_edtHeight; }
    QComboBox* CmbHeight() const { return m_cmbHeight; }
    QLineEdit* EdtResolution() const { return m_edtResolution; }
    QRadioButton* RadHorizontal() const { return m_radHorizontal; }
    QRadioButton* RadVertical() const { return m_radVertical; }
    QRadioButton* RadWhite() const { return m_radWhite; }
    QRadioButton* RadTransparent() const { return m_radTransparent; }
    QGroupBox* GrpImage() const { return m_grpImage; }

  private:
    // Every control set from the state (their signals ignored meanwhile).
    void showState();

    std::unique_ptr<CNewDocState> m_state;
    bool m_showing = false;
    QLineEdit* m_edtFileName = nullptr;
    QGroupBox* m_grpImage = nullptr;
    QComboBox* m_cmbType = nullptr;
    QLineEdit* m_edtWidth = nullptr;
    QComboBox* m_cmbWidth = nullptr;
    QLineEdit* m_edtHeight = nullptr;
    QComboBox* m_cmbHeight = nullptr;
    QLineEdit* m_edtResolution = nullptr;
    QRadioButton* m_radHorizontal = nullptr;
    QRadioButton* m_radVertical = nullptr;
    QRadioButton* m_radWhite = nullptr;
    QRadioButton* m_radTransparent = nullptr;
};

// Runs the dialog modally over owner with the settings' user sizes and the clipboard's size,
// value's name in the name field.  OK: value takes the answer and true; Cancel: value is left
// alone and false.  The user sizes go back to the settings either way.
bool execNewDocumentDialog(QWidget* owner, TNewDocumentValue& value);
