#pragma once

// Screen metrics and window rectangles on Qt: the virtual screen is the union of the screens
// (QScreen::virtualGeometry of the primary screen), the primary size that screen's size, and a
// window is named by its native window identifier (QWidget::winId).  Without a
// QGuiApplication or a screen every size is 0 and no window is found.
//
// Installed with setScreen while the window-message loop runs.

#include "platform/screen.h"

class QWidget;

namespace platform {

class QtScreen : public Screen {
  public:
    sBox virtualScreenBox() const override;
    sSize primaryScreenSize() const override;
    // A top-level window's frame, a child window's own rectangle, in screen coordinates
    // (right and bottom exclusive).
    bool windowRect(WindowId window, TRect& rect) const override;

    // The identifier windowRect knows the widget by (this makes it a native window).
    static WindowId windowIdOf(QWidget& widget);
};

}  // namespace platform
