/*
 * Shows a CResolutionState in a form and carries an accepted answer into a paper. The number edits
 * are made on the state's own numbers, the unit lists and the check box report to the state, and
 * its change callback runs showState(). The functions that take a TPaper read the starting size
 * from it, run the form and hand the ended form's state to applyResolution() or applyLayerScale(),
 * which need no dialog.
 */
#include "shell/qt/resolutionform.h"

#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "shell/qt/docdialogwidgets.h"
#include "shell/qt/docnumberedit.h"

namespace {

// Moves a rectangle up by dy and keeps its height: Top 200 and Bottom 220 with dy 30 become 170
// and 190.
TRect raised(TRect r, int32_t dy) {
    r.Top -= dy;
    r.Bottom -= dy;
    return r;
}

}  // namespace

TFormResolution::TFormResolution(QWidget* Owner, const TResolutionValue& Value,
                                 TResolutionMode Mode)
    : TDialogBaseForm(Owner), m_state(std::make_unique<CResolutionState>(Value, Mode)) {
    using L = TFormResolutionLayout;
    using namespace docdialog;
    CResolutionState& s = *m_state;
    const bool scale = Mode == rmLayerScale;
    // Scale mode hides the resolution row. The same amount comes off the form's height and the
    // image group's bottom, and the check box moves up by it, so no gap is left. In document mode
    // it is 0 and nothing moves.
    const int32_t shrink = scale ? L::ScaleModeShrink : 0;
    setObjectName(QStringLiteral("FormResolution"));
    setWindowTitle(QString::fromUtf8(s.caption()));
    setClientSize(L::ClientSize.x, L::ClientSize.y - shrink);

    label(this, L::LblCurrent, "現在のサイズ", nullptr);
    m_lblSize = label(this, L::LblSize, "", nullptr);
    m_lblSize->setObjectName(QStringLiteral("LblSize"));

    auto* pixel =
        place(new QGroupBox(QString::fromUtf8("ピクセル")), this, L::GrpPixel, "GrpPixel");
    m_edtPixelW = place(new TDocNumberEdit(nullptr, s.NumPixelW(), pixelFormat), pixel,
                        L::EdtPixelW, "EdtPixelW");
    label(pixel, L::LblPixelW, "幅(&W)", m_edtPixelW);
    label(pixel, L::LblPixelWUnit, "pixel", nullptr);
    m_edtPixelH = place(new TDocNumberEdit(nullptr, s.NumPixelH(), pixelFormat), pixel,
                        L::EdtPixelH, "EdtPixelH");
    label(pixel, L::LblPixelH, "高さ(&H)", m_edtPixelH);
    label(pixel, L::LblPixelHUnit, "pixel", nullptr);

    TRect grpImage = L::GrpImage;
    grpImage.Bottom -= shrink;
    auto* image = place(new QGroupBox(QString::fromUtf8("画像サイズ")), this, grpImage, "GrpImage");
    m_edtWidth = place(new TDocNumberEdit(nullptr, s.NumWidth(), lengthFormat), image, L::EdtWidth,
                       "EdtWidth");
    m_cmbWidth = unitList(image, L::CmbWidth, "CmbWidth");
    label(image, L::LblWidth, "幅(&I)", m_edtWidth);
    m_edtHeight = place(new TDocNumberEdit(nullptr, s.NumHeight(), lengthFormat), image,
                        L::EdtHeight, "EdtHeight");
    m_cmbHeight = unitList(image, L::CmbHeight, "CmbHeight");
    label(image, L::LblHeight, "高さ(&E)", m_edtHeight);
    m_edtResolution = place(new TDocNumberEdit(nullptr, s.NumResolution(), pixelFormat), image,
                            L::EdtResolution, "EdtResolution");
    QLabel* lblResolution = label(image, L::LblResolution, "解像度(&R)", m_edtResolution);
    QLabel* lblResolutionUnit = label(image, L::LblResolutionUnit, "pixels/inch", nullptr);
    // The resolution controls are made in both modes and merely hidden for a layer, so showState()
    // and the tab chain can use them without a null check.
    for (QWidget* w : {static_cast<QWidget*>(m_edtResolution), static_cast<QWidget*>(lblResolution),
                       static_cast<QWidget*>(lblResolutionUnit)})
        w->setVisible(!scale);

    m_chkConstraint = place(new QCheckBox(QString::fromUtf8("縦横比を固定(&C)")), this,
                            raised(L::ChkConstraint, shrink), "ChkConstraint");
    // Set before the signal is connected, so the starting value is not sent back to the state as a
    // user's change.
    m_chkConstraint->setChecked(s.constraint());

    chainTabs({m_edtPixelW, m_edtPixelH, m_edtWidth, m_cmbWidth, m_edtHeight, m_cmbHeight,
               m_edtResolution, m_chkConstraint, ButtonOK(), ButtonCancel()});
    connectUnitLists(this, m_cmbWidth, m_cmbHeight, s);
    connect(m_chkConstraint, &QCheckBox::toggled, this,
            [this](bool on) { m_state->setConstraint(on); });
    s.setOnChanged([this] { showState(); });
    showState();
}

// The lists and the check box outlive m_state, because the base class deletes them after the
// members are gone. Their signals are cut here so that none reaches a destroyed state.
TFormResolution::~TFormResolution() {
    for (QObject* c : std::initializer_list<QObject*>{m_cmbWidth, m_cmbHeight, m_chkConstraint})
        c->disconnect(this);
    m_state->setOnChanged({});
}

void TFormResolution::showState() {
    const CResolutionState& s = *m_state;
    m_lblSize->setText(QString::fromStdString(s.sizeText()));
    docdialog::showUnitLists(m_cmbWidth, m_cmbHeight, s);
    // An edit marked as modified holds text the user is still typing, and refreshing it would
    // overwrite that text. The other edits follow the state at once.
    for (TDocNumberEdit* e : {m_edtPixelW, m_edtPixelH, m_edtWidth, m_edtHeight, m_edtResolution})
        if (!e->isModified()) e->UpdateValues();
}

bool execResolutionDialog(QWidget* owner, TResolutionValue& Value, TResolutionMode Mode) {
    TFormResolution form(owner, Value, Mode);
    if (form.exec() != mrOk) return false;
    return form.state().result(Value);
}

// Starts from the paper's present values, so size and resolution are compared separately. For a
// paper of 1000 x 800 at 300, an answer of 1000 x 800 at 350 skips the resampling and stores 350,
// while 2000 x 1600 at 300 resamples and leaves the resolution as it is.
bool applyResolution(const CResolutionState& state, TPaper& paper, TFlowImage* flow) {
    TResolutionValue v{paper.paperSize().x, paper.paperSize().y, paper.paperDPI()};
    const TResolutionValue old = v;
    if (!state.result(v)) return false;
    if (v.Width != old.Width || v.Height != old.Height) {
        // A resample that is refused leaves the resolution alone too.
        if (!paper.eventEditResolutionHQ2(flow, v.Width, v.Height, 1, true)) return false;
    }
    // Comes after the resampling, so that a refusal there returns before the document has been
    // touched.
    if (v.DPI != old.DPI) paper.setPaperDPI(v.DPI);
    return true;
}

// Takes just the width and height from the answer; the document's resolution is not changed. The
// layer scaled is the one active at the time of this call.
bool applyLayerScale(const CResolutionState& state, TPaper& paper, TFlowImage* flow) {
    TResolutionValue v;
    if (!state.result(v)) return false;
    return paper.eventLayerZoom2(flow, paper.ActiveLayer(), v.Width, v.Height, true);
}

bool execResolutionDialog(QWidget* owner, TPaper& paper, TFlowImage* flow) {
    TFormResolution form(
        owner, TResolutionValue{paper.paperSize().x, paper.paperSize().y, paper.paperDPI()},
        rmDocument);
    // applyResolution() reads the paper again after the dialog closes, so the answer is compared
    // with the paper as it is then.
    if (form.exec() != mrOk) return false;
    return applyResolution(form.state(), paper, flow);
}

bool execLayerScaleDialog(QWidget* owner, TPaper& paper, TFlowImage* flow) {
    const CLayerData* ld = paper.getActiveLayerData();
    // Without an active layer or a colour image in it there is no size to start from, so the
    // command ends before a dialog opens.
    if (ld == nullptr || !ld->imageTC) return false;
    TFormResolution form(
        owner, TResolutionValue{ld->imageTC->width(), ld->imageTC->height(), paper.paperDPI()},
        rmLayerScale);
    if (form.exec() != mrOk) return false;
    return applyLayerScale(form.state(), paper, flow);
}
