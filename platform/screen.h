#pragma once

// Screen metrics and window rectangles: the virtual screen (all monitors together) as the
// system reports it, the primary screen's size, and where a window is.

#include <map>

#include "base/records.h"
#include "platform/windowid.h"

namespace platform {

class Screen {
  public:
    virtual ~Screen() = default;
    // The virtual screen's origin and size as the system metrics give them; the size may be 0
    // when the system does not know it.
    virtual sBox virtualScreenBox() const = 0;
    virtual sSize primaryScreenSize() const = 0;
    // The window's rectangle in screen coordinates; false when there is no such window.
    virtual bool windowRect(WindowId window, TRect& rect) const = 0;
};

// Metrics and rectangles set by hand, for tests and runs without a window system: one
// 1920 x 1080 screen at (0, 0) and no windows until they are added.
class HeadlessScreen : public Screen {
  public:
    sBox virtualScreenBox() const override { return m_virtual; }
    sSize primaryScreenSize() const override { return m_primary; }
    bool windowRect(WindowId window, TRect& rect) const override;

    void setVirtualScreenBox(sBox b) { m_virtual = b; }
    void setPrimaryScreenSize(sSize s) { m_primary = s; }
    void setWindowRect(WindowId window, TRect rect) { m_windows[window] = rect; }
    void removeWindow(WindowId window) { m_windows.erase(window); }

  private:
    sBox m_virtual{0, 0, 1920, 1080};
    sSize m_primary{1920, 1080};
    std::map<WindowId, TRect> m_windows;
};

// A window that can be moved on the screen (what a form is to the screen helpers).
class MovableWindow {
  public:
    virtual ~MovableWindow() = default;
    virtual WindowId windowId() const = 0;
    // Sets the window's Left and Top.
    virtual void setTopLeft(int32_t left, int32_t top) = 0;
};

// The screen in use (a process-wide HeadlessScreen until another is installed).
Screen& screen();
// Installs s (nullptr: back to the built-in headless one) and returns the one it replaces.
Screen* setScreen(Screen* s);

}  // namespace platform
