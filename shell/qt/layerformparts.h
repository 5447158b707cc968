#pragma once

// The pieces the layer dialogs' windows share: controls placed by their layout rects, labels
// that focus their field, and a percent field with its trackbar.

#include <QString>
#include <functional>
#include <string>

#include "base/records.h"

class QLabel;
class QLineEdit;
class QWidget;
class TGraphicTrackbar;

namespace layerform {

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// w made a child of parent at r, named name.
QWidget* placeWidget(QWidget* w, QWidget* parent, const TRect& r, const char* name);
template <class W>
W* place(W* w, QWidget* parent, const TRect& r, const char* name) {
    placeWidget(w, parent, r, name);
    return w;
}
// A label at r that focuses buddy (when given) on its accelerator.
QLabel* label(QWidget* parent, const TRect& r, const char* text, QWidget* buddy,
              const char* name = "");
// A right-aligned number field at r.
QLineEdit* numberEdit(QWidget* parent, const TRect& r, const char* name);

// A number field and its trackbar kept in step through the dialog's state: a typed text
// (only one the user changed) goes to typed, a trackbar move to moved; show() puts the
// state's text and position back while their signals are ignored.
class TNumberPair {
  public:
    TNumberPair(QLineEdit* edit, TGraphicTrackbar* track, std::function<void(std::string)> typed,
                std::function<void(float)> moved);
    void show(const std::string& text, float position);
    void setEnabled(bool on);
    // No further call of typed or moved, whatever the field and the trackbar still do (the
    // dialog is going).
    void detach();

  private:
    QLineEdit* FEdit;
    TGraphicTrackbar* FTrack;
    std::function<void(std::string)> FTyped;
    std::function<void(float)> FMoved;
    bool FShowing = false;
};

}  // namespace layerform
