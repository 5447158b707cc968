#pragma once

// The small pieces the document dialogs (image size, resolution) build their forms from:
// a widget put at its place, a label with its buddy, a side's unit list, the number formats.

#include <string>

#include <QString>

#include "base/records.h"
#include "ui/qt/qtformscreen.h"

class QComboBox;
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

}  // namespace docdialog
