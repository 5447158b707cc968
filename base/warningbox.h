#pragma once

// The one warning box through which every part of the program reports errors to the user, and
// the two further message boxes: plain information and a confirmation question.  Engine code
// calls showWarningMsg / showWarningBox / showInformation / askConfirm; the windows install a
// presenter that shows real boxes, the headless render and the tests install their own (see
// CMessageLog in base/messagelog.h).

#include <cstdint>
#include <string>

// A window that may own the box; opaque to the engine.
struct TWindowHandle;

// The buttons of a confirmation question, as a set of flags.
enum TMsgDlgBtn : uint32_t { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
// The answer of a message box: the button pressed (mrNone when the box was closed otherwise).
enum TModalResult : int32_t { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class IWarningPresenter {
  public:
    virtual ~IWarningPresenter() = default;
    // Shows a modal box with the warning icon and one OK button, owned by owner (nullptr: the
    // active window, else the main window, else the desktop), and returns when it is closed.
    virtual void presentWarning(const std::string& text, TWindowHandle* owner,
                                const std::string& caption) = 0;
    // Shows a modal box with the information icon and one OK button, centred.  The default
    // writes the caption and text to standard error.
    virtual void presentInformation(const std::string& text, const std::string& caption);
    // Asks a question in a modal box with the confirmation icon and the buttons of the set
    // (TMsgDlgBtn flags), centred; returns the button pressed.  The default writes the
    // question to standard error and answers mrNo, the answer that changes nothing.
    virtual int32_t presentConfirm(const std::string& text, uint32_t buttons,
                                   const std::string& caption);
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

// The titles of the information box and of the confirmation question.
std::string informationCaption();
std::string confirmCaption();

void showWarningMsg(const std::string& text);
// caption nullptr gives the default caption; a given caption replaces it entirely.
void showWarningBox(const std::string& text, TWindowHandle* owner, const char* caption);
// The information box with its one OK button.
void showInformation(const std::string& text);
// The confirmation question with the given buttons (every caller asks with mbYes | mbNo);
// the button pressed, mrYes 6 or mrNo 7 for that set.
int32_t askConfirm(const std::string& text, uint32_t buttons);
