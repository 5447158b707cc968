#pragma once

// The small pieces the document dialogs (image size, resolution) build their forms from:
// a widget put at its place, a label with its buddy, a side's unit list, the number formats.

#include <initializer_list>
#include <string>

#include <QComboBox>
#include <QString>

#include "base/records.h"
#include "shell/sidelength.h"
#include "ui/qt/qtformscreen.h"

class QLabel;
class QWidget;

namespace docdialog {

template <class W>
W* place(W* w, QWidget* parent, const TRect& r, const char* name) {
    w->setParent(parent);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(toQRect(r));
    return w;
}

QLabel* label(QWidget* parent, const TRect& r, const char* text, QWidget* buddy);
// "%", "inch", "cm", "mm".
QComboBox* unitList(QWidget* parent, const TRect& r, const char* name);
// "%1.0f" of pixels and resolutions, "%1.5g" of lengths and percentages.
std::string pixelFormat(float v);
std::string lengthFormat(float v);
// The keys go through the widgets in the order given; the first has the focus.
void chainTabs(std::initializer_list<QWidget*> order);

// The two unit lists forward the unit chosen to the state and show its units.
template <class S>
void connectUnitLists(QObject* ctx, QComboBox* width, QComboBox* height, S& state) {
    QObject::connect(width, &QComboBox::activated, ctx,
                     [&state](int i) { state.setWidthUnit(sideListUnit(i)); });
    QObject::connect(height, &QComboBox::activated, ctx,
                     [&state](int i) { state.setHeightUnit(sideListUnit(i)); });
}
template <class S>
void showUnitLists(QComboBox* width, QComboBox* height, const S& state) {
    width->setCurrentIndex(sideListItem(state.widthUnit()));
    height->setCurrentIndex(sideListItem(state.heightUnit()));
}

}  // namespace docdialog
