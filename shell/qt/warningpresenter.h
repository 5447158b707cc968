#pragma once

// The message boxes as windows: the warning box (warning icon, one OK button), the information
// box (information icon, one OK button) and the confirmation question (question icon, the
// buttons asked for).  main() installs it with setWarningPresenter while the window-message
// loop runs.

#include <string>

#include "base/warningbox.h"

class QWidget;

class TQtWarningPresenter : public IWarningPresenter {
  public:
    void presentWarning(const std::string& text, TWindowHandle* owner,
                        const std::string& caption) override;
    void presentInformation(const std::string& text, const std::string& caption) override;
    int32_t presentConfirm(const std::string& text, uint32_t buttons,
                           const std::string& caption) override;

    // The window that owns a box without an owner: the active window, else the main window
    // (the first top-level window), else none (the desktop).
    static QWidget* defaultOwner();
};
