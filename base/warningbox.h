#pragma once

// The one warning box through which every part of the program reports errors to the user.
// Engine code calls showWarningMsg / showWarningBox; the windows install a presenter that shows
// a real box, the headless render and the tests install their own.

#include <string>

// A window that may own the box; opaque to the engine.
struct TWindowHandle;

class IWarningPresenter {
  public:
    virtual ~IWarningPresenter() = default;
    // Shows a modal box with the warning icon and one OK button, owned by owner (nullptr: the
    // active window, else the main window, else the desktop), and returns when it is closed.
    virtual void presentWarning(const std::string& text, TWindowHandle* owner,
                                const std::string& caption) = 0;
};

// Asked when a warning arises in render or viewer mode: when the active document is playing
// an event file, the render ends with result code 10 and the answer is true.
class IRenderWarningSink {
  public:
    virtual ~IRenderWarningSink() = default;
    virtual bool endRenderOnWarning() = 0;
};

// The presenter in use; the default one writes the box's caption and text to standard error.
IWarningPresenter* warningPresenter();
// Installs a presenter (nullptr restores the default); returns the previous one.
IWarningPresenter* setWarningPresenter(IWarningPresenter* p);
IRenderWarningSink* setRenderWarningSink(IRenderWarningSink* s);

// "警告 (<display name>)".
std::string defaultWarningCaption();

void showWarningMsg(const std::string& text);
// caption nullptr gives the default caption; a given caption replaces it entirely.
void showWarningBox(const std::string& text, TWindowHandle* owner, const char* caption);
