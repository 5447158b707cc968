/*
 * Shows one angle as a text field and a dial, tied together by a TNumberPair over a
 * CRotationState. Input from either goes into the state, and showState() then writes the state's
 * text and position to both.
 */
#include "shell/qt/rotationform.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/qt/graphictrackbar.h"

using namespace layerform;

TFormRotation::TFormRotation(QWidget* Owner, float start)
    : TDialogBaseForm(Owner), m_state(std::make_unique<CRotationState>(start)) {
    using L = TFormRotationLayout;
    setObjectName(QStringLiteral("FormRotation"));
    setWindowTitle(QString::fromUtf8("回転"));
    setClientSize(L::ClientSize.x, L::ClientSize.y);
    m_edtValue = numberEdit(this, L::EdtValue, "EdtValue");
    label(this, L::StaticValue, "角度(&A)", m_edtValue);
    label(this, L::StaticValueUnit, "°", nullptr);
    m_trackValue = place(new TGraphicTrackbar, this, L::BoxValue, "TrackValue");
    m_trackValue->SetOrientation(gtCounterClockWise);
    // No change callback is set on this state, so each lambda must call showState() itself;
    // without it the other control would keep the old angle.
    m_value = std::make_unique<TNumberPair>(
        m_edtValue, m_trackValue,
        [this](const std::string& t) {
            m_state->typeAngle(t);
            showState();
        },
        [this](float p) {
            m_state->setPosition(p);
            showState();
        });
    setTabOrder(m_edtValue, ButtonOK());
    setTabOrder(ButtonOK(), ButtonCancel());
    m_edtValue->setFocus(Qt::OtherFocusReason);
    showState();
}

// Detached while m_state still exists, since the pair's callbacks use it and the two controls are
// deleted later by the base class.
TFormRotation::~TFormRotation() {
    m_value->detach();
}

void TFormRotation::showState() {
    m_value->show(m_state->angleText(), m_state->position());
}

bool execRotationDialog(QWidget* owner, float& angle) {
    // The form starts from its default, so the value passed in angle has no effect on what is
    // shown.
    TFormRotation form(owner);
    if (form.exec() != mrOk) return false;
    angle = form.state().angle();
    return true;
}
