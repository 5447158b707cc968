#pragma once

// The warning box as a window: a modal message box with the warning icon and one OK button.
// main() installs it with setWarningPresenter while the window-message loop runs.

#include <string>

#include "base/warningbox.h"

class QWidget;

class TQtWarningPresenter : public IWarningPresenter {
  public:
    void presentWarning(const std::string& text, TWindowHandle* owner,
                        const std::string& caption) override;

    // The window that owns a box without an owner: the active window, else the main window
    // (the first top-level window), else none (the desktop).
    static QWidget* defaultOwner();
};
