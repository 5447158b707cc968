/*
 * Builds and paints the preview panel of a file dialog. showPreview copies the picture into a
 * QImage kept by the frame, sets the labels and asks for a repaint; the paint box then calls back
 * into PaintBox1Paint, which draws from that copy. Enabling runs through setPreviewOn, which acts
 * only on a change.
 */
#include "docio/qt/openframe.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <cstring>

namespace {

// The paint box: draws through its frame.
class TPreviewPaintBox : public QWidget {
  public:
    // The frame is the parent as well as the reference, so Qt deletes the box with it.
    TPreviewPaintBox(TOpenFrame& frame) : QWidget(&frame), m_frame(frame) {}

  protected:
    void paintEvent(QPaintEvent*) override { m_frame.PaintBox1Paint(*this); }

  private:
    TOpenFrame& m_frame;
};

// The preview picture (rows top-down, pixels 0xAARRGGBB) as an image of its own.
QImage pictureImage(const TMTC& picture) {
    const int w = int(picture.m_dwWidth);
    const int h = int(picture.m_dwHeight);
    QImage image(w, h, QImage::Format_ARGB32);
    // A null image stands for no picture, whether its size is zero, the allocation failed or the
    // picture is not enabled; the paint box shows it as black.
    if (image.isNull() || !picture.isEnable()) return QImage();
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.scanLine(y), picture.seek(0, y), size_t(w) * 4);
    }
    return image;
}

}  // namespace

TOpenFrame::TOpenFrame(QWidget* parent, bool previewChecked, const std::string& extraCaption)
    : QFrame(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedWidth(kWidth);
    setMinimumHeight(kHeight);
    resize(kWidth, kHeight);

    PaintBox1 = new TPreviewPaintBox(*this);
    // One pixel more on each side for the border: 126 + 2 = 128.
    PaintBox1->setGeometry(0, 5, kFilePreviewSide + 2, kFilePreviewSide + 2);
    LabelSize = new QLabel(QString::fromUtf8("大きさ: 0 x 0"), this);
    LabelSize->setGeometry(0, 142, kWidth, 13);
    LabelUpdateTime = new QLabel(QString::fromUtf8("更新日: 0000/00/00 00:00"), this);
    LabelUpdateTime->setGeometry(0, 166, kWidth, 13);
    CheckBoxPreview = new QCheckBox(QString::fromUtf8("プレビュー(&P)"), this);
    CheckBoxPreview->setGeometry(0, 186, 97, 20);
    CheckBoxPreview->setChecked(previewChecked);
    // clicked is sent for the user's clicks only, so a setChecked from code does not come back as
    // previewToggled.
    connect(CheckBoxPreview, &QCheckBox::clicked, this, &TOpenFrame::previewToggled);
    if (!extraCaption.empty()) {
        FExtraCheck = new QCheckBox(QString::fromStdString(extraCaption), this);
        FExtraCheck->setChecked(false);
        FExtraCheck->setGeometry(0, height() - 23, kWidth, 14);
        // Next after the preview check box in the tab order.
        setTabOrder(CheckBoxPreview, FExtraCheck);
    }
    // Has to differ from the value passed next, or setPreviewOn would return at once and leave the
    // labels and the paint box enabled.
    FenbPrev = true;
    setPreviewOn(false);
}

void TOpenFrame::setPreviewOn(bool on) {
    if (on == FenbPrev) return;
    FenbPrev = on;
    LabelSize->setEnabled(on);
    LabelUpdateTime->setEnabled(on);
    PaintBox1->setEnabled(on);
}

void TOpenFrame::showPreview(const SFilePreview& preview) {
    FPicture = pictureImage(preview.picture);
    LabelSize->setText(QString::fromStdString(preview.sizeLabel));
    LabelUpdateTime->setText(QString::fromStdString(preview.timeLabel));
    setPreviewOn(preview.on);
    PaintBox1->update();
}

void TOpenFrame::PaintBox1Paint(QWidget& box) {
    QPainter p(&box);
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 127 fills the
    // 128 of the box.
    p.drawRect(0, 0, box.width() - 1, box.height() - 1);
    if (FPicture.isNull()) {
        p.fillRect(1, 1, kFilePreviewSide, kFilePreviewSide, Qt::black);
    } else {
        p.drawImage(1, 1, FPicture);
    }
}

void TOpenFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The extra check box keeps to the frame's foot.
    if (FExtraCheck != nullptr) FExtraCheck->setGeometry(0, height() - 23, kWidth, 14);
}
