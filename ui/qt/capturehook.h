#pragma once

// The watching of an in-place edit: while the edit is on, an event filter on the application
// sees every input event of the program and ends the edit by the rules of TCaptureEditCore
// (the keys that end it and the presses outside it are not delivered; shortcuts with Ctrl or
// Alt reach the edit, not the program's commands), and so does the program losing the focus.
// While a menu of the edit is open, nothing is watched.

#include <QObject>
#include <QWidget>
#include <functional>

#include "ui/captureedit.h"

class TCaptureHook final : public QObject {
  public:
    // Exit runs the edit's exit when an edit ends.
    TCaptureHook(QWidget& Edit, bool SpaceEnds, std::function<void()> Exit);
    ~TCaptureHook() override;

    const TCaptureEditCore& Core() const { return FCore; }
    // Starts the watching (nothing when it is on).
    void Start();
    // Ends the edit with Result (mrNone: by no key): the watching stops, then the exit runs.
    // Nothing when the edit is off.
    void End(TModalResult Result);
    // The edit lost the focus for Reason.
    void FocusLost(Qt::FocusReason Reason);

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    bool endBy(TModalResult Result);

    QWidget& FEdit;
    TCaptureEditCore FCore;
    std::function<void()> FExit;
    QMetaObject::Connection FStateConnection;
};
