#pragma once

// The layer properties dialog "レイヤのプロパティ" and the mask properties dialog
// "マスクのプロパティ" on the dialog base: the name, the mode, opacity and dither of a layer,
// the display position, the stored size and the crop switch.  Every decision is
// CLayerOptionState's; this form shows what it says and forwards what the user does.

#include <memory>

#include "shell/layeroptionstate.h"
#include "shell/qt/layerformparts.h"
#include "ui/memorygraphic.h"
#include "ui/qt/dialogbaseform.h"

class CBlockVCH;
class CBlockVMTC;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TGraphicTrackbar;

class TFormLayerOption : public TDialogBaseForm {
  public:
    // The layer dialog.
    TFormLayerOption(QWidget* Owner, const TLayerOptionValue& value, sSize imageSize,
                     sSize docSize);
    // The mask dialog (hasImage false: a mask without an image).
    TFormLayerOption(QWidget* Owner, const TMaskOptionValue& value, bool hasImage, sSize imageSize,
                     sSize docSize);
    ~TFormLayerOption() override;

    CLayerOptionState& state() { return *m_state; }
    QGroupBox* BoxGeneral() const { return m_boxGeneral; }
    QLineEdit* EdtLayerName() const { return m_edtLayerName; }
    QComboBox* CmbDrawMode() const { return m_cmbDrawMode; }
    QLineEdit* EdtOpaque() const { return m_edtOpaque; }
    TGraphicTrackbar* TrackOpaque() const { return m_trackOpaque; }
    QCheckBox* ChkDither() const { return m_chkDither; }
    QWidget* GrpDither() const { return m_grpDither; }
    QLineEdit* EdtDither() const { return m_edtDither; }
    TGraphicTrackbar* TrackDither() const { return m_trackDither; }
    QGroupBox* GrpPositionSize() const { return m_grpPositionSize; }
    QWidget* BoxPreview() const { return m_boxPreview; }
    QLineEdit* EdtX() const { return m_edtX; }
    QLineEdit* EdtY() const { return m_edtY; }
    QLabel* LblWidth() const { return m_lblWidth; }
    QLabel* LblHeight() const { return m_lblHeight; }
    QCheckBox* ChkCrop() const { return m_chkCrop; }
    // The picture BoxPreview shows (drawn by the caller, see shell/layerpreview.h).
    TMemoryGraphic& PreviewImage() { return m_previewImage; }
    sSize PreviewSize() const;

  private:
    void build();
    void showState();

    std::unique_ptr<CLayerOptionState> m_state;
    TMemoryGraphic m_previewImage;
    bool m_showing = false;
    QGroupBox* m_boxGeneral = nullptr;
    QLineEdit* m_edtLayerName = nullptr;
    QComboBox* m_cmbDrawMode = nullptr;
    QLineEdit* m_edtOpaque = nullptr;
    TGraphicTrackbar* m_trackOpaque = nullptr;
    QCheckBox* m_chkDither = nullptr;
    QWidget* m_grpDither = nullptr;
    QLineEdit* m_edtDither = nullptr;
    TGraphicTrackbar* m_trackDither = nullptr;
    QLabel* m_lblDither = nullptr;
    QLabel* m_lblDitherPercent = nullptr;
    QGroupBox* m_grpPositionSize = nullptr;
    QWidget* m_boxPreview = nullptr;
    QLineEdit* m_edtX = nullptr;
    QLineEdit* m_edtY = nullptr;
    QLabel* m_lblWidth = nullptr;
    QLabel* m_lblHeight = nullptr;
    QCheckBox* m_chkCrop = nullptr;
    std::unique_ptr<layerform::TNumberPair> m_opaque;
    std::unique_ptr<layerform::TNumberPair> m_dither;
};

// The layer dialog over owner for a layer whose stored image is image, the document's visible
// size docSize.  OK: value takes the answer and true; Cancel, or an image that is missing or
// empty or whose preview cannot be drawn (nothing shown): value is left alone and false.
bool execLayerOptionDialog(QWidget* owner, TLayerOptionValue& value, const CBlockVMTC* image,
                           sSize docSize);
// The mask dialog; image nullptr for a mask that holds no image.  False without showing when
// the preview cannot be drawn (an empty document size).
bool execMaskOptionDialog(QWidget* owner, TMaskOptionValue& value, const CBlockVCH* image,
                          sSize docSize);
