#pragma once

// The shared in-place number edit as the number fields see it: one edit for the whole program,
// placed over a field's label part, attached to the field's manager while the user types, and
// ended by Enter, Tab, Space, Esc, a click outside or the program losing the focus.  The edit
// itself is the number edits' own; the program installs it here at start.

#include <QFont>
#include <QRect>
#include <functional>
#include <string>

#include "base/warningbox.h"

class QWidget;
class TNumMngr;

class TNumCaptureEditHost {
  public:
    virtual ~TNumCaptureEditHost() = default;

    // The edit is shown (some field is being edited).
    virtual bool editVisible() const = 0;
    // Attaches the edit to M, puts it on Parent over Bounds (Parent's coordinates) with no
    // border, Font, the format and the longest text, shows it with Text, focuses it and
    // starts the edit.  OnExit runs once when the edit ends, before endEdit.
    virtual void beginEdit(QWidget& Parent, const QRect& Bounds, const QFont& Font, TNumMngr* M,
                           const std::string& FormatString, int32_t MaxLength,
                           const std::string& Text, std::function<void()> OnExit) = 0;
    // How the edit ended (mrOk accepted, mrCancel cancelled) and its text; read in OnExit.
    virtual TModalResult editResult() const = 0;
    virtual std::string editText() const = 0;
    // Hides the edit, takes it off its parent and detaches it from the manager; called while
    // the edit is still open it ends it without OnExit (its field is going away).
    virtual void endEdit() = 0;
};

// The shared edit; nullptr while none is installed (a click on a label part then edits
// nothing).  Not owned.
TNumCaptureEditHost* numCaptureEditHost();
void setNumCaptureEditHost(TNumCaptureEditHost* Host);
