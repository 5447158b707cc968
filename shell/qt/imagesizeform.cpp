/*
 * Builds the image size form and applies its outcome to a document. Edits, unit lists, the check
 * box and the anchor picker write into one shared CImageSizeState, whose change callback runs
 * showState to refresh the widgets. After OK the state's result is either copied to the caller's
 * variables or turned into a resize of the paper.
 */
#include "shell/qt/imagesizeform.h"

#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "document/paper.h"
#include "shell/qt/docdialogwidgets.h"
#include "shell/qt/docnumberedit.h"
#include "ui/appearance.h"
#include "ui/qt/qtmemorygraphic.h"

TSizePositionControl::TSizePositionControl(QWidget* parent, CSizePosition& position)
    : QWidget(parent), m_position(position) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSizePositionControl::paintEvent(QPaintEvent*) {
    // The picker's cells follow the widget's size at each paint, and later clicks are tested
    // against those bounds.
    m_position.setBounds(width(), height());
    const TSysColor32& c = AppearanceManager().Colors();
    // Painted off screen and copied in one go, which covers the whole widget as the opaque
    // attribute demands. The graphic must live until drawImage is done, because the image wraps
    // it.
    TMemoryGraphic g(width(), height(), c.scBtnFace);
    m_position.paint(g, c);
    QPainter p(this);
    p.drawImage(0, 0, wrapMemoryGraphic(g));
}

void TSizePositionControl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_position.mouseDown(event->button() == Qt::LeftButton, at.x(), at.y())) {
        // The parent is redrawn along with the picker when mouseDown reports true.
        if (parentWidget() != nullptr) parentWidget()->update();
        update();
    }
}

TFormImageSize::TFormImageSize(QWidget* Owner, int32_t Width, int32_t Height, int32_t DPI)
    : TDialogBaseForm(Owner), m_state(std::make_unique<CImageSizeState>(Width, Height, DPI)) {
    using L = TFormImageSizeLayout;
    using namespace docdialog;
    CImageSizeState& s = *m_state;
    setObjectName(QStringLiteral("FormImageSize"));
    setWindowTitle(QString::fromUtf8("画像サイズ"));
    setClientSize(L::ClientSize.x, L::ClientSize.y);

    label(this, L::LblCurrent, "現在のサイズ", nullptr);
    m_lblSize = label(this, L::LblSize, "", nullptr);
    m_lblSize->setObjectName(QStringLiteral("LblSize"));

    m_grpPixel = place(new QGroupBox(QString::fromUtf8("ピクセル")), this, L::GrpPixel, "GrpPixel");
    m_edtPixelW = place(new TDocNumberEdit(nullptr, s.NumPixelW(), pixelFormat), m_grpPixel,
                        L::EdtPixelW, "EdtPixelW");
    // The buddy makes the mnemonic work: Alt+W puts the focus into the width field.
    label(m_grpPixel, L::LblPixelW, "幅(&W)", m_edtPixelW);
    label(m_grpPixel, L::LblPixelWUnit, "pixel", nullptr);
    m_edtPixelH = place(new TDocNumberEdit(nullptr, s.NumPixelH(), pixelFormat), m_grpPixel,
                        L::EdtPixelH, "EdtPixelH");
    label(m_grpPixel, L::LblPixelH, "高さ(&H)", m_edtPixelH);
    label(m_grpPixel, L::LblPixelHUnit, "pixel", nullptr);

    auto* image =
        place(new QGroupBox(QString::fromUtf8("画像サイズ")), this, L::GrpImage, "GrpImage");
    m_edtWidth = place(new TDocNumberEdit(nullptr, s.NumWidth(), lengthFormat), image, L::EdtWidth,
                       "EdtWidth");
    m_cmbWidth = unitList(image, L::CmbWidth, "CmbWidth");
    label(image, L::LblWidth, "幅(&I)", m_edtWidth);
    m_edtHeight = place(new TDocNumberEdit(nullptr, s.NumHeight(), lengthFormat), image,
                        L::EdtHeight, "EdtHeight");
    m_cmbHeight = unitList(image, L::CmbHeight, "CmbHeight");
    label(image, L::LblHeight, "高さ(&E)", m_edtHeight);

    m_chkRelation =
        place(new QCheckBox(QString::fromUtf8("相対(&R)")), this, L::ChkRelation, "ChkRelation");
    m_position =
        place(new TSizePositionControl(nullptr, s.anchor()), this, L::BoxPosition, "BoxPosition");

    chainTabs({m_edtPixelW, m_edtPixelH, m_edtWidth, m_cmbWidth, m_edtHeight, m_cmbHeight,
               m_chkRelation, ButtonOK(), ButtonCancel()});
    connectUnitLists(this, m_cmbWidth, m_cmbHeight, s);
    connect(m_chkRelation, &QCheckBox::toggled, this,
            [this](bool on) { m_state->setRelative(on); });
    // Set only after all the widgets exist, because showState reaches into each of them; the call
    // below fills them for the first time.
    s.setOnChanged([this] { showState(); });
    showState();
}

TFormImageSize::~TFormImageSize() {
    // The child widgets are deleted by the base class, after m_state is gone. A signal they send
    // on the way out would run a lambda on the destroyed state, so the links are cut here.
    for (QObject* c : std::initializer_list<QObject*>{m_cmbWidth, m_cmbHeight, m_chkRelation})
        c->disconnect(this);
    // Likewise, no change of the state may call showState on a form being taken down.
    m_state->setOnChanged({});
}

void TFormImageSize::showState() {
    const CImageSizeState& s = *m_state;
    m_lblSize->setText(QString::fromStdString(s.sizeText()));
    m_grpPixel->setTitle(QString::fromStdString(s.pixelCaption()));
    // Setting an index from code does not emit activated, so showing the units does not feed them
    // back into the state.
    docdialog::showUnitLists(m_cmbWidth, m_cmbHeight, s);
    // A field with unfinished typing keeps its text while the others follow the state. Once its
    // editing ends, its own UpdateValues clears the modified mark and it takes part again.
    for (TDocNumberEdit* e : {m_edtPixelW, m_edtPixelH, m_edtWidth, m_edtHeight})
        if (!e->isModified()) e->UpdateValues();
}

bool execImageSizeDialog(QWidget* owner, int32_t& Width, int32_t& Height,
                         TImageSizePosition& Position, int32_t DPI) {
    TFormImageSize form(owner, Width, Height, DPI);
    // Leaving by anything but OK returns before the caller's variables are touched.
    if (form.exec() != mrOk) return false;
    return form.state().result(Width, Height, Position);
}

bool applyImageSize(const CImageSizeState& state, TPaper& paper, TFlowImage* flow) {
    int32_t w = 0;
    int32_t h = 0;
    TImageSizePosition p = ispCenterMiddle;
    // With no result the paper is left alone, so no resize event is issued.
    if (!state.result(w, h, p)) return false;
    return paper.eventEditResize(flow, w, h, anchorOfPosition(p), 1, true);
}

bool execImageSizeDialog(QWidget* owner, TPaper& paper, TFlowImage* flow) {
    // The paper's current size and resolution are the starting values, and the form outlives the
    // dialog's end so that its state can still be read below.
    TFormImageSize form(owner, paper.paperSize().x, paper.paperSize().y, paper.paperDPI());
    if (form.exec() != mrOk) return false;
    return applyImageSize(form.state(), paper, flow);
}
