/*
 * Builds the controls and links them in both directions to a CNewLayerState. What the user does
 * goes through a signal or a number pair's callback into the state, and the state's change
 * callback runs showState(), which writes the state back into the controls. The name stays outside
 * that loop: it is read from its field when result() is called.
 */
#include "shell/qt/newlayerform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "shell/layerdialogrules.h"
#include "ui/qt/graphictrackbar.h"

using namespace layerform;

TFormNewLayer::TFormNewLayer(QWidget* Owner)
    : TDialogBaseForm(Owner), m_state(std::make_unique<CNewLayerState>()) {
    using L = TFormNewLayerLayout;
    setObjectName(QStringLiteral("FormNewLayer"));
    setWindowTitle(QString::fromUtf8("新規レイヤ"));
    setClientSize(L::ClientSize.x, L::ClientSize.y);

    m_edtLayerName = place(new QLineEdit, this, L::EdtName, "EdtLayerName");
    label(this, L::LblName, "レイヤ名(&N)", m_edtLayerName);
    m_cmbDrawMode = place(new QComboBox, this, L::CmbMode, "CmbDrawMode");
    for (int32_t i = 0; i < kLayerDialogModeCount; ++i)
        m_cmbDrawMode->addItem(qs(layerDialogModeName(i)));
    label(this, L::LblMode, "モード(&M)", m_cmbDrawMode);
    m_cmbColor = place(new QComboBox, this, L::CmbColor, "CmbColor");
    for (int32_t i = 0; i < kInitialColorCount; ++i)
        m_cmbColor->addItem(qs(getInitialColorName(i)));
    label(this, L::LblColor, "初期色(&C)", m_cmbColor);
    m_chkTransparent = place(new QCheckBox(QString::fromUtf8("透明(&T)")), this, L::ChkTransparent,
                             "ChkTransparent");
    m_edtOpaque = numberEdit(this, L::EdtOpaque, "EdtOpaque");
    label(this, L::LblOpaque, "不透明度(&O)", m_edtOpaque);
    label(this, L::LblOpaquePercent, "%", nullptr);
    m_trackOpaque = place(new TGraphicTrackbar, this, L::BoxOpaque, "TrackOpaque");
    // The text callback calls showState() itself, so after typing the field and the trackbar show
    // what the state made of the text, whether or not the state reports a change.
    m_opaque = std::make_unique<TNumberPair>(
        m_edtOpaque, m_trackOpaque,
        [this](const std::string& t) {
            m_state->typeOpacity(t);
            showState();
        },
        [this](float p) { m_state->setOpacityPosition(p); });

    // Each control is chained to the one before it. The trackbar is not in the list, so the order
    // goes from the opacity field straight to OK.
    QWidget* order[] = {m_edtLayerName, m_cmbDrawMode, m_cmbColor,    m_chkTransparent,
                        m_edtOpaque,    ButtonOK(),    ButtonCancel()};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    m_edtLayerName->setFocus(Qt::OtherFocusReason);

    // Qt emits this signal for setCurrentIndex() too, so m_showing tells a user's choice from
    // showState()'s own write.
    connect(m_cmbDrawMode, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!m_showing) m_state->chooseMode(item);
    });
    connect(m_cmbColor, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!m_showing) m_state->chooseColor(item);
    });
    connect(m_chkTransparent, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) m_state->setTransparent(on);
    });
    // Set after the controls exist, because showState() uses them. The call below fills the form
    // for the first time.
    m_state->setOnChanged([this] { showState(); });
    showState();
}

// The signals are cut and the callbacks dropped while m_state still exists. Members are destroyed
// before the QWidget base deletes its children, so a late signal from a control would otherwise
// run a lambda on a state that is gone.
TFormNewLayer::~TFormNewLayer() {
    for (QObject* c : {static_cast<QObject*>(m_cmbDrawMode), static_cast<QObject*>(m_cmbColor),
                       static_cast<QObject*>(m_chkTransparent)})
        c->disconnect(this);
    m_opaque->detach();
    m_state->setOnChanged({});
}

// A change reported while the controls are being written would call this again; the flag makes
// that inner call return at once.
void TFormNewLayer::showState() {
    if (m_showing) return;
    m_showing = true;
    const CNewLayerState& s = *m_state;
    m_cmbDrawMode->setCurrentIndex(s.modeItem());
    // The texts come from the state at each pass and replace the names added in the constructor.
    // Item i stays colour i, so the index remains a valid choice.
    for (int32_t i = 0; i < kInitialColorCount; ++i) m_cmbColor->setItemText(i, qs(s.colorText(i)));
    m_cmbColor->setCurrentIndex(s.colorItem());
    m_chkTransparent->setChecked(s.transparent());
    m_opaque->show(s.opacityText(), s.opacityPosition());
    m_showing = false;
}

TNewLayerValue TFormNewLayer::result() const {
    return m_state->result(m_edtLayerName->text().toStdString());
}

bool execNewLayerDialog(QWidget* owner, TNewLayerValue& value) {
    TFormNewLayer form(owner);
    form.EdtLayerName()->setText(qs(value.Name));
    if (form.exec() != mrOk) return false;
    value = form.result();
    return true;
}
