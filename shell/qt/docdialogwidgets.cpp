/*
 * Makes the labels, unit lists and tab order of the document dialogs and formats the numbers their
 * fields show.
 */
#include "shell/qt/docdialogwidgets.h"

#include <QLabel>

#include "ui/numformat.h"

namespace docdialog {

QLabel* label(QWidget* parent, const TRect& r, const char* text, QWidget* buddy) {
    auto* l = place(new QLabel(QString::fromUtf8(text)), parent, r, "");
    if (buddy != nullptr) l->setBuddy(buddy);
    return l;
}

QComboBox* unitList(QWidget* parent, const TRect& r, const char* name) {
    auto* c = place(new QComboBox, parent, r, name);
    for (int32_t i = 0; i < kSideUnitCount; ++i)
        c->addItem(QString::fromUtf8(unitLongName(sideListUnit(i))));
    // The opened list shows every unit without a scroll bar.
    c->setMaxVisibleItems(kSideUnitCount);
    return c;
}

void chainTabs(std::initializer_list<QWidget*> order) {
    QWidget* const* w = order.begin();
    // Links neighbours in pairs, so three widgets need two calls; an empty list passes through
    // without touching anything.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(w[i - 1], w[i]);
    if (order.size() > 0) w[0]->setFocus(Qt::OtherFocusReason);
}

std::string pixelFormat(float v) {
    return formatNumber("%1.0f", v);
}

std::string lengthFormat(float v) {
    return formatNumber("%1.5g", v);
}

}  // namespace docdialog
