#pragma once

// The preview area of the file dialogs with a preview: the 126 x 126 picture of the selected
// file in a frame, its size and last-write labels, the check box that switches the picture on
// and off and, for the event dialogs, one more check box at its foot.

#include <QFrame>
#include <QImage>
#include <string>

#include "docio/filekinds.h"

class QCheckBox;
class QLabel;
class QWidget;

class TOpenFrame : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 140;
    static constexpr int kHeight = 252;

    // extraCaption, when not empty, is the caption of the check box at the frame's foot.
    TOpenFrame(QWidget* parent, bool previewChecked, const std::string& extraCaption);

    // Shows preview: the picture and the two labels; the picture, the labels and the paint
    // box enabled while the preview is on.
    void showPreview(const SFilePreview& preview);
    // Enables or disables the labels and the paint box together; nothing when unchanged.
    void setPreviewOn(bool on);
    bool previewOn() const { return FenbPrev; }

    QWidget* paintBox() const { return PaintBox1; }
    QLabel* labelSize() const { return LabelSize; }
    QLabel* labelUpdateTime() const { return LabelUpdateTime; }
    QCheckBox* checkBoxPreview() const { return CheckBoxPreview; }
    // nullptr without an extra check box.
    QCheckBox* extraCheckBox() const { return FExtraCheck; }
    const QImage& picture() const { return FPicture; }

    // Paints the frame in the button-shadow colour around the paint box and the picture
    // inside it.
    void PaintBox1Paint(QWidget& box);

  Q_SIGNALS:
    // The preview check box was clicked.
    void previewToggled(bool checked);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* PaintBox1 = nullptr;
    QLabel* LabelSize = nullptr;
    QLabel* LabelUpdateTime = nullptr;
    QCheckBox* CheckBoxPreview = nullptr;
    QCheckBox* FExtraCheck = nullptr;
    QImage FPicture;
    bool FenbPrev = true;
};
