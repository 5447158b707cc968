/*
 * Builds the new-document dialog as a view of a CNewDocState. Signals of the controls write the
 * user's input into the state, and the state's change callback runs showState, which copies the
 * values back into the controls while m_showing keeps their signals from being taken for input.
 * The file name is the exception: it lives only in its edit field and is filtered there.
 * execNewDocumentDialog wraps it all, from the profile's user sizes to the value handed back.
 */
#include "shell/qt/newdocform.h"

#include <algorithm>
#include <initializer_list>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "shell/qt/docdialogwidgets.h"

namespace {

constexpr const char* kCaption = "新規作成";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

using docdialog::label;
using docdialog::place;

// The type list's items: a separator is a line in the grey-text colour across the middle, 4
// pixels in from each side, on the window colour; any other item its name at the left and
// its size at the right, 4 pixels in.
class TTypeItemDelegate : public QStyledItemDelegate {
  public:
    TTypeItemDelegate(const CNewDocState& state, QObject* parent)
        : QStyledItemDelegate(parent), m_state(state) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect r = option.rect;
        const QPalette& pal = option.palette;
        // The view uses the same painter for the other items, so the pen must be put back on both
        // ways out.
        p->save();
        if (itemIndexToType(index.row()) < 0) {
            p->fillRect(r, pal.color(QPalette::Base));
            p->setPen(pal.color(QPalette::Disabled, QPalette::Text));
            // In a row 100 wide and 20 high at the origin, the line runs from x 4 to 95 at y 10.
            const int y = r.top() + r.height() / 2;
            p->drawLine(r.left() + 4, y, r.right() - 4, y);
            p->restore();
            return;
        }
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        p->fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect inner = r.adjusted(4, 0, -4, 0);
        p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                    qs(CNewDocState::itemName(index.row())));
        const std::string size = m_state.itemSizeText(index.row());
        // Both texts share one rectangle and differ only in alignment; an item without a size
        // leaves the right side blank.
        if (!size.empty()) p->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, qs(size));
        p->restore();
    }

  private:
    // Refers to the form's own state, so the sizes drawn are the current ones; it is read only
    // while painting.
    const CNewDocState& m_state;
};

QComboBox* unitList(QWidget* parent, const TRect& r, const char* name) {
    auto* c = place(new QComboBox, parent, r, name);
    // The row number is used as the TUnitType value, both when a row is chosen and when showState
    // selects one, so the rows must keep the enum's order.
    for (TUnitType u : {utpixel, utinch, utcm, utmm})
        c->addItem(QString::fromUtf8(unitLongName(u)));
    c->setMaxVisibleItems(TFormNewLayout::UnitDropDownCount);
    return c;
}

}  // namespace

// The order matters: the state exists before the list's delegate refers to it, the controls are
// filled before their signals are connected, and the first showState comes once everything is in
// place.
TFormNew::TFormNew(QWidget* Owner, const CNewDocState::TUserSizes& userSizes,
                   const std::optional<std::pair<int32_t, int32_t>>& clipboardSize)
    : TDialogBaseForm(Owner), m_state(std::make_unique<CNewDocState>(userSizes, clipboardSize)) {
    using L = TFormNewLayout;
    setObjectName(QStringLiteral("FormNew"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setClientSize(L::ClientSize.x, L::ClientSize.y);

    m_edtFileName = place(new QLineEdit, this, L::EdtFileName, "EdtFileName");
    label(this, L::LblFileName, "ファイル名(&N)", m_edtFileName);

    m_grpImage =
        place(new QGroupBox(QString::fromUtf8("画像サイズ")), this, L::GrpImage, "GrpImage");
    m_cmbType = place(new QComboBox, m_grpImage, L::CmbType, "CmbType");
    for (int32_t i = 0; i < kDocumentSizeItemCount; ++i) {
        // A separator takes up a row as well, so a row number equals the item index that
        // chooseItem and the delegate work with.
        if (itemIndexToType(i) < 0)
            m_cmbType->insertSeparator(i);
        else
            m_cmbType->addItem(qs(CNewDocState::itemName(i)));
    }
    m_cmbType->setMaxVisibleItems(L::TypeDropDownCount);
    m_cmbType->setItemDelegate(new TTypeItemDelegate(*m_state, m_cmbType));
    label(m_grpImage, L::LblType, "種類(&P)", m_cmbType);
    m_edtWidth = place(new QLineEdit, m_grpImage, L::EdtWidth, "EdtWidth");
    m_cmbWidth = unitList(m_grpImage, L::CmbWidth, "CmbWidth");
    label(m_grpImage, L::LblWidth, "幅(&W)", m_edtWidth);
    m_edtHeight = place(new QLineEdit, m_grpImage, L::EdtHeight, "EdtHeight");
    m_cmbHeight = unitList(m_grpImage, L::CmbHeight, "CmbHeight");
    label(m_grpImage, L::LblHeight, "高さ(&H)", m_edtHeight);
    m_edtResolution = place(new QLineEdit, m_grpImage, L::EdtResolution, "EdtResolution");
    label(m_grpImage, L::LblResolution, "解像度(&R)", m_edtResolution);
    label(m_grpImage, L::LblResolutionUnit, "pixels/inch", nullptr);
    for (QLineEdit* e : {m_edtWidth, m_edtHeight, m_edtResolution})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_radHorizontal = place(new QRadioButton(QString::fromUtf8("横位置(&L)")), m_grpImage,
                            L::RadHorizontal, "RadHorizontal");
    m_radVertical = place(new QRadioButton(QString::fromUtf8("縦位置(&O)")), m_grpImage,
                          L::RadVertical, "RadVertical");

    // Radio buttons with the same parent exclude one another, so a group box of its own keeps this
    // pair independent of the orientation pair.
    auto* background =
        place(new QGroupBox(QString::fromUtf8("背景")), this, L::GrpBackground, "GrpBackground");
    m_radWhite =
        place(new QRadioButton(QString::fromUtf8("白(&I)")), background, L::RadWhite, "RadWhite");
    m_radTransparent = place(new QRadioButton(QString::fromUtf8("透明(&T)")), background,
                             L::RadTransparent, "RadTransparent");

    // The keys go from the name through the size to the background, then to OK and Cancel;
    // the name has the focus first.
    QWidget* order[] = {m_edtFileName, m_cmbType,   m_edtWidth,      m_cmbWidth,
                        m_edtHeight,   m_cmbHeight, m_edtResolution, m_radHorizontal,
                        m_radWhite,    ButtonOK(),  ButtonCancel()};
    // Each call links two neighbours: the 11 entries make 10 links, and a control added to the
    // array joins the chain at its place.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    m_edtFileName->setFocus(Qt::OtherFocusReason);

    // What the user does goes to the state; the state's every change comes back through
    // showState.
    connect(m_edtFileName, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited reports only the user's edits, so the setText below does not call this again.
        const QString kept = qs(CNewDocState::filterName(t.toStdString()));
        if (kept != t) {
            // Moves the cursor back by the number of characters dropped: with 6 typed, 5 kept and
            // the cursor at 4, it goes to 3. It is read before setText, which would send it to the
            // end.
            const int at = m_edtFileName->cursorPosition() - (t.size() - kept.size());
            m_edtFileName->setText(kept);
            m_edtFileName->setCursorPosition(std::max(at, 0));
        }
    });
    connect(m_cmbType, &QComboBox::activated, this, [this](int item) {
        if (!m_showing) m_state->chooseItem(item);
        // Called even if the state reported no change, so the list returns to the item the state
        // holds.
        showState();
    });
    connect(m_cmbWidth, &QComboBox::activated, this, [this](int u) {
        if (!m_showing) m_state->setWidthUnit(TUnitType(u));
    });
    connect(m_cmbHeight, &QComboBox::activated, this, [this](int u) {
        if (!m_showing) m_state->setHeightUnit(TUnitType(u));
    });
    // This signal also comes when the field merely loses the focus. setText in showState clears
    // the modified mark, so one edit is passed on once, and a text the state did not take is
    // replaced by the state's own.
    connect(m_edtWidth, &QLineEdit::editingFinished, this, [this] {
        // Only a text the user changed: the shown one is a rounding of the value.
        if (!m_showing && m_edtWidth->isModified())
            m_state->typeWidth(m_edtWidth->text().toStdString());
        showState();
    });
    connect(m_edtHeight, &QLineEdit::editingFinished, this, [this] {
        // Only a text the user changed: the shown one is a rounding of the value.
        if (!m_showing && m_edtHeight->isModified())
            m_state->typeHeight(m_edtHeight->text().toStdString());
        showState();
    });
    connect(m_edtResolution, &QLineEdit::editingFinished, this, [this] {
        // Only a text the user changed: the shown one is a rounding of the value.
        if (!m_showing && m_edtResolution->isModified())
            m_state->typeResolution(m_edtResolution->text().toStdString());
        showState();
    });
    // Unlike activated, toggled is also emitted when the code checks a button, so the guard is
    // essential here. One button of the pair is enough: choosing the other one arrives as false.
    connect(m_radVertical, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing) m_state->setVertical(on);
    });
    connect(m_radTransparent, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_showing) m_state->setTransparent(on);
    });
    m_state->setOnChanged([this] { showState(); });
    showState();
}

// m_state is destroyed before the base class deletes the child controls, so the links between them
// have to be cut here, while both still exist.
TFormNew::~TFormNew() {
    // No signal of a control reaches this form or its state while the controls go (a field
    // losing the focus would pass on its text).
    for (QObject* c : std::initializer_list<QObject*>{
             m_edtFileName, m_cmbType, m_edtWidth, m_cmbWidth, m_edtHeight, m_cmbHeight,
             m_edtResolution, m_radVertical, m_radTransparent})
        c->disconnect(this);
    // The callback holds this form's address and must not run while the form is being taken down.
    m_state->setOnChanged({});
}

void TFormNew::showState() {
    // Setting the controls can emit signals that lead back here; the flag ends such a nested call
    // and makes the handlers leave the state alone.
    if (m_showing) return;
    m_showing = true;
    const CNewDocState& s = *m_state;
    m_cmbType->setCurrentIndex(s.selectedItem());
    m_cmbWidth->setCurrentIndex(s.widthUnit());
    m_cmbHeight->setCurrentIndex(s.heightUnit());
    // Setting the text also marks the field as unmodified, which the editingFinished handlers rely
    // on.
    m_edtWidth->setText(qs(s.widthText()));
    m_edtHeight->setText(qs(s.heightText()));
    m_edtResolution->setText(qs(s.resolutionText()));
    (s.vertical() ? m_radVertical : m_radHorizontal)->setChecked(true);
    m_radHorizontal->setEnabled(s.orientationEnabled());
    m_radVertical->setEnabled(s.orientationEnabled());
    (s.transparent() ? m_radTransparent : m_radWhite)->setChecked(true);
    // With an empty caption the group box keeps the title it had.
    if (!s.imageCaption().empty()) m_grpImage->setTitle(qs(s.imageCaption()));
    m_showing = false;
}

bool execNewDocumentDialog(QWidget* owner, TNewDocumentValue& value) {
    CAppProfile& profile = AppProfile();
    TFormNew form(owner, userSizesOf(profile), clipboardDocumentSize(platform::kNoWindow));
    // The name goes in as it is, since setText does not trigger the filter; it is filtered below
    // when the result is taken.
    form.EdtFileName()->setText(qs(value.Name));
    const bool ok = form.exec() == mrOk;
    // User sizes are stored after a cancel too, whereas value changes only on OK.
    storeUserSizes(profile, form.state().userSizes());
    if (ok)
        value =
            form.state().result(CNewDocState::filterName(form.EdtFileName()->text().toStdString()));
    return ok;
}
