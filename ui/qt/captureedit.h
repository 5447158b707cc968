#pragma once

// The in-place edits: a text edit and a number edit that, while they edit, watch the program's
// input (TCaptureHook) and end on Tab or Enter (and Space in the number edit) accepted, Esc
// cancelled, a press outside them accepted (the press is not delivered), the program losing
// the focus accepted, or the focus moving away (no result).  The edit starts when the focus
// arrives or when its user calls StartEdit; at the end OnExit runs, where the user reads
// EditResult and the text.
//
// The label edits share one edit of each kind, placed over the label being edited: at most
// one of each is on screen at a time.  The shared edit lives on the parent it was last placed
// on and goes with it; the next use makes a new one.

#include <QLineEdit>
#include <functional>

#include "base/warningbox.h"
#include "ui/qt/capturehook.h"
#include "ui/qt/numedit.h"

class TCaptureEdit : public QLineEdit {
  public:
    explicit TCaptureEdit(QWidget* Parent = nullptr);
    // Ends the edit first, so the program's input is no longer watched.
    ~TCaptureEdit() override;

    TModalResult EditResult() const { return FHook.Core().EditResult(); }
    bool Editing() const { return FHook.Core().Down(); }
    void StartEdit() { FHook.Start(); }
    void EndEdit(TModalResult Result) { FHook.End(Result); }

    std::function<void(TCaptureEdit&)> OnExit;

  protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

  private:
    TCaptureHook FHook;
};

class TCaptureNumEdit : public TNumEdit {
  public:
    explicit TCaptureNumEdit(QWidget* Parent = nullptr);
    ~TCaptureNumEdit() override;

    TModalResult EditResult() const { return FHook.Core().EditResult(); }
    bool Editing() const { return FHook.Core().Down(); }
    void StartEdit() { FHook.Start(); }
    void EndEdit(TModalResult Result) { FHook.End(Result); }

  protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

  private:
    TCaptureHook FHook;
};

// The shared edits, placed on Parent (made there on first use, moved there otherwise).
TCaptureEdit& sharedCaptureEdit(QWidget* Parent);
TCaptureNumEdit& sharedCaptureNumEdit(QWidget* Parent);
// The shared edits when they exist, else nullptr.
TCaptureEdit* existingCaptureEdit();
TCaptureNumEdit* existingCaptureNumEdit();
