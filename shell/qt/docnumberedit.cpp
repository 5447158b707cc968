/*
 * Couples a line edit to a number manager in both directions, typed text going in and the
 * formatted value coming back.
 */
#include "shell/qt/docnumberedit.h"

TDocNumberEdit::TDocNumberEdit(QWidget* parent, TNumMngr& manager, TFormat format)
    : QLineEdit(parent), m_format(std::move(format)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAssociate(&manager);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified() && Associate() != nullptr)
            Associate()->SetString(this, text().toStdString());
        UpdateValues();
    });
}

TDocNumberEdit::~TDocNumberEdit() {
    // Cut first, so that no late end of editing reaches the manager during destruction.
    disconnect(this, &QLineEdit::editingFinished, this, nullptr);
    setAssociate(nullptr);
}

void TDocNumberEdit::UpdateValues() {
    if (Associate() == nullptr) return;
    setText(QString::fromStdString(m_format(Associate()->Value())));
    setModified(false);
}
