/*
 * Builds one window that serves both layer and mask properties; the state object made in the
 * constructor decides which. Input goes from a control's signal into CLayerOptionState, and the
 * state's change callback runs showState(), which rewrites the controls while m_showing keeps
 * those writes from coming back as input. The two exec functions draw the preview into the form
 * before exec() and copy the result out only on OK.
 */
#include "shell/qt/layeroptionform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "document/image/blockvmtc.h"
#include "foundation/blockvch.h"
#include "shell/layerdialogrules.h"
#include "shell/layerpreview.h"
#include "ui/appearance.h"
#include "ui/qt/graphictrackbar.h"
#include "ui/qt/qtmemorygraphic.h"

using namespace layerform;

namespace {

// The preview box: it only copies the finished picture.
class TPreviewBox : public QWidget {
  public:
    explicit TPreviewBox(const TMemoryGraphic& image) : m_image(image) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        // Without a width there is no picture to wrap, and the box shows just its background.
        if (m_image.Width() <= 0) return;
        QPainter p(this);
        p.drawImage(0, 0, wrapMemoryGraphic(m_image));
    }

  private:
    // A reference to the form's own picture, not a copy: build() makes this box before the exec
    // functions draw the picture, and the later paint must see what they drew.
    const TMemoryGraphic& m_image;
};

}  // namespace

TFormLayerOption::TFormLayerOption(QWidget* Owner, const TLayerOptionValue& value, sSize imageSize,
                                   sSize docSize)
    : TDialogBaseForm(Owner),
      m_state(std::make_unique<CLayerOptionState>(value, imageSize, docSize)) {
    build();
}

TFormLayerOption::TFormLayerOption(QWidget* Owner, const TMaskOptionValue& value, bool hasImage,
                                   sSize imageSize, sSize docSize)
    : TDialogBaseForm(Owner),
      m_state(std::make_unique<CLayerOptionState>(value, hasImage, imageSize, docSize)) {
    build();
}

void TFormLayerOption::build() {
    using L = TFormLayerOptionLayout;
    const bool mask = m_state->isMask();
    setObjectName(QStringLiteral("FormLayerOption"));
    setWindowTitle(qs(m_state->caption()));
    const int32_t clientH = mask ? L::MaskClientHeight : L::ClientSize.y;
    setClientSize(L::ClientSize.x, clientH);

    TRect general = L::BoxGeneral;
    // Only the bottom edge moves, so the name field keeps its place while the room of the hidden
    // mode and opacity rows is given up.
    if (mask) general.Bottom = general.Top + L::MaskGeneralHeight;
    m_boxGeneral = place(new QGroupBox(QString::fromUtf8("一般")), this, general, "BoxGeneral");
    m_edtLayerName = place(new QLineEdit, m_boxGeneral, L::EdtName, "EdtLayerName");
    label(m_boxGeneral, L::LblName, "レイヤ名(&N)", m_edtLayerName);
    m_cmbDrawMode = place(new QComboBox, m_boxGeneral, L::CmbMode, "CmbDrawMode");
    // The item index equals the dialog's mode index, so chooseMode() and modeItem() exchange the
    // combo's index without a conversion.
    for (int32_t i = 0; i < kLayerDialogModeCount; ++i)
        m_cmbDrawMode->addItem(qs(layerDialogModeName(i)));
    QLabel* lblMode = label(m_boxGeneral, L::LblMode, "モード(&M)", m_cmbDrawMode);
    m_edtOpaque = numberEdit(m_boxGeneral, L::EdtOpaque, "EdtOpaque");
    QLabel* lblOpaque = label(m_boxGeneral, L::LblOpaque, "不透明度(&O)", m_edtOpaque);
    QLabel* lblOpaquePct = label(m_boxGeneral, L::LblOpaquePercent, "%", nullptr);
    m_trackOpaque = place(new TGraphicTrackbar, m_boxGeneral, L::BoxOpaque, "TrackOpaque");

    m_chkDither =
        place(new QCheckBox(QString::fromUtf8("ディザ合成(&D)")), this, L::ChkDither, "ChkDither");
    // A plain container: hiding it for a mask takes the field, labels and trackbar inside along.
    m_grpDither = place(new QWidget, this, L::GrpDither, "GrpDither");
    m_edtDither = numberEdit(m_grpDither, L::EdtDither, "EdtDither");
    m_lblDither = label(m_grpDither, L::LblDither, "濃度(&E)", m_edtDither);
    m_lblDitherPercent = label(m_grpDither, L::LblDitherPercent, "%", nullptr);
    m_trackDither = place(new TGraphicTrackbar, m_grpDither, L::BoxDither, "TrackDither");

    // The position group keeps its distance from the bottom.
    TRect pos = L::GrpPositionSize;
    // Zero for a layer. For a mask it is the difference in height: with a layer height of 400 and
    // a mask height of 300, dy would be -100 and both edges would rise by 100, which keeps the
    // group's own height.
    const int32_t dy = clientH - L::ClientSize.y;
    pos.Top += dy;
    pos.Bottom += dy;
    m_grpPositionSize = place(new QGroupBox(QString::fromUtf8("表示位置と保持サイズ")), this, pos,
                              "GrpPositionSize");
    QWidget* g = m_grpPositionSize;
    m_boxPreview = place(new TPreviewBox(m_previewImage), g, L::BoxPreview, "BoxPreview");
    m_edtX = numberEdit(g, L::EdtX, "EdtX");
    QLabel* lblX = label(g, L::LblX, "左(&L)", m_edtX);
    QLabel* lblXUnit = label(g, L::LblXUnit, "pixel", nullptr);
    m_edtY = numberEdit(g, L::EdtY, "EdtY");
    QLabel* lblY = label(g, L::LblY, "上(&T)", m_edtY);
    QLabel* lblYUnit = label(g, L::LblYUnit, "pixel", nullptr);
    QLabel* lblW = label(g, L::LblW, "幅", nullptr);
    m_lblWidth = label(g, L::LblWidth, "", nullptr, "LblWidth");
    m_lblWidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* lblWUnit = label(g, L::LblWUnit, "pixel", nullptr);
    QLabel* lblH = label(g, L::LblH, "高さ", nullptr);
    m_lblHeight = label(g, L::LblHeight, "", nullptr, "LblHeight");
    m_lblHeight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* lblHUnit = label(g, L::LblHUnit, "pixel", nullptr);
    m_chkCrop =
        place(new QCheckBox(QString::fromUtf8("表示範囲外を削除(&R)")), g, L::ChkCrop, "ChkCrop");

    // Typed text is followed by showState() even if the state reports no change, so an entry the
    // state altered or refused is replaced by the state's own text. A trackbar move leaves the
    // redisplay to the callback set at the end of build().
    m_opaque = std::make_unique<TNumberPair>(
        m_edtOpaque, m_trackOpaque,
        [this](const std::string& t) {
            m_state->typeOpacity(t);
            showState();
        },
        [this](float p) { m_state->setOpacityPosition(p); });
    m_dither = std::make_unique<TNumberPair>(
        m_edtDither, m_trackDither,
        [this](const std::string& t) {
            m_state->typeDither(t);
            showState();
        },
        [this](float p) { m_state->setDitherPosition(p); });
    connect(m_edtX, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field untouched sends nothing to the state. The showState() after it
        // rewrites the text, which clears the modified flag, so Enter followed by a focus change
        // does not send the same entry twice.
        if (!m_showing && m_edtX->isModified()) m_state->typeX(m_edtX->text().toStdString());
        showState();
    });
    connect(m_edtY, &QLineEdit::editingFinished, this, [this] {
        if (!m_showing && m_edtY->isModified()) m_state->typeY(m_edtY->text().toStdString());
        showState();
    });
    // This needs no m_showing guard, because showState() does not write the name field.
    connect(m_edtLayerName, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state->setName(t.toStdString()); });
    // Connected after the items were added: the first addItem() already makes index 0 current,
    // which would otherwise reach the state as the user's choice.
    connect(m_cmbDrawMode, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!m_showing) m_state->chooseMode(item);
    });
    connect(m_chkDither, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() emits toggled just as a click does, so without the guard showState() would
        // feed the state its own value.
        if (!m_showing) m_state->setDither(on);
    });
    connect(m_chkCrop, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) m_state->setCrop(on);
    });

    // The hidden controls exist all the same, so showState() can write them without asking which
    // dialog it serves.
    if (mask) {
        // A mask has neither mode nor opacity nor dither.
        for (QWidget* w :
             std::initializer_list<QWidget*>{m_cmbDrawMode, lblMode, m_edtOpaque, lblOpaque,
                                             lblOpaquePct, m_trackOpaque, m_chkDither, m_grpDither})
            w->hide();
    }
    // Asked once, here: showState() does not touch the enabling of the position controls or the
    // crop box.
    const bool posOn = m_state->positionEnabled();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_edtX, lblX, lblXUnit, m_edtY, lblY, lblYUnit, lblW,
                                         m_lblWidth, lblWUnit, lblH, m_lblHeight, lblHUnit})
        w->setEnabled(posOn);
    m_chkCrop->setEnabled(m_state->cropEnabled());

    // The hidden controls stay out of the tab chain. For a mask it runs name, X, Y, crop, OK,
    // Cancel.
    std::vector<QWidget*> order{m_edtLayerName};
    if (!mask) {
        for (QWidget* w : {static_cast<QWidget*>(m_cmbDrawMode), static_cast<QWidget*>(m_edtOpaque),
                           static_cast<QWidget*>(m_chkDither), static_cast<QWidget*>(m_edtDither)})
            order.push_back(w);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_edtX), static_cast<QWidget*>(m_edtY),
                       static_cast<QWidget*>(m_chkCrop), static_cast<QWidget*>(ButtonOK()),
                       static_cast<QWidget*>(ButtonCancel())})
        order.push_back(w);
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    m_edtLayerName->setText(qs(m_state->name()));
    m_edtLayerName->setFocus(Qt::OtherFocusReason);

    // Set only now that the controls and both number pairs exist, since showState() uses them
    // without null checks. The direct call then gives the controls their first values.
    m_state->setOnChanged([this] { showState(); });
    showState();
}

// The child widgets are deleted by the QWidget base destructor, after m_state and the number pairs
// are gone. A field that loses the focus at that stage can still emit, so the connections and
// callbacks must be cut here first.
TFormLayerOption::~TFormLayerOption() {
    for (QObject* c : std::initializer_list<QObject*>{m_edtX, m_edtY, m_edtLayerName, m_cmbDrawMode,
                                                      m_chkDither, m_chkCrop})
        c->disconnect(this);
    m_opaque->detach();
    m_dither->detach();
    m_state->setOnChanged({});
}

sSize TFormLayerOption::PreviewSize() const {
    const TRect& r = TFormLayerOptionLayout::BoxPreview;
    return sSize{r.Right - r.Left, r.Bottom - r.Top};
}

// Writes the whole state each time, changed or not. A change reported while the controls are being
// written returns at once, which ends the circle of state, control, signal and state after one
// pass.
void TFormLayerOption::showState() {
    if (m_showing) return;
    m_showing = true;
    const CLayerOptionState& s = *m_state;
    m_cmbDrawMode->setCurrentIndex(s.modeItem());
    m_opaque->show(s.opacityText(), s.opacityPosition());
    m_dither->show(s.ditherText(), s.ditherPosition());
    m_chkDither->setChecked(s.dither());
    // The check box itself is not disabled with the rest, so dither can be switched on again.
    const bool ditherOn = s.ditherControlsEnabled();
    m_dither->setEnabled(ditherOn);
    m_lblDither->setEnabled(ditherOn);
    m_lblDitherPercent->setEnabled(ditherOn);
    m_edtX->setText(qs(s.xText()));
    m_edtY->setText(qs(s.yText()));
    m_lblWidth->setText(qs(s.widthText()));
    m_lblHeight->setText(qs(s.heightText()));
    m_chkCrop->setChecked(s.crop());
    m_showing = false;
}

bool execLayerOptionDialog(QWidget* owner, TLayerOptionValue& value, const CBlockVMTC* image,
                           sSize docSize) {
    if (image == nullptr || image->width() <= 0 || image->height() <= 0) return false;
    TFormLayerOption form(owner, value, sSize{image->width(), image->height()}, docSize);
    // The form must exist first, because the preview is drawn into its picture at the size its
    // layout gives. The picture uses the position passed in, and nothing here redraws it when X or
    // Y is edited.
    if (!renderLayerPreview(form.PreviewImage(), form.PreviewSize(), *image,
                            TPoint{value.X, value.Y}, docSize, AppearanceManager().Colors()))
        return false;
    if (form.exec() != mrOk) return false;
    value = form.state().layerResult();
    return true;
}

bool execMaskOptionDialog(QWidget* owner, TMaskOptionValue& value, const CBlockVCH* image,
                          sSize docSize) {
    // An image without width or height counts as no image and goes on with size 0 by 0, whereas
    // the layer dialog refuses such an image.
    const bool hasImage = image != nullptr && image->width() > 0 && image->height() > 0;
    const sSize size = hasImage ? sSize{image->width(), image->height()} : sSize{0, 0};
    TFormLayerOption form(owner, value, hasImage, size, docSize);
    if (!renderMaskPreview(form.PreviewImage(), form.PreviewSize(), hasImage ? image : nullptr,
                           TPoint{value.X, value.Y}, docSize, AppearanceManager().Colors()))
        return false;
    if (form.exec() != mrOk) return false;
    value = form.state().maskResult();
    return true;
}
