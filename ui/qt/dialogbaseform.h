#pragma once

// The base of every modal dialog: a stay-on-top dialog of 320 x 80 with "OK" and "キャンセル"
// anchored top and right, centred on the monitor of its owner each time it is shown.  OK is
// the default button and ends the dialog with mrOk; Cancel ends it with mrCancel.  Esc presses
// the button that has it by the dialog mode (dmOK hides Cancel and gives Esc to OK); Enter
// presses the focused button, else OK; closing the window cancels.  Subclasses put their
// controls in the client area and give it their size with setClientSize.

#include <QDialog>

#include "base/warningbox.h"
#include "ui/dialogbase.h"

class QPushButton;

class TDialogBaseForm : public QDialog {
  public:
    explicit TDialogBaseForm(QWidget* Owner = nullptr);
    ~TDialogBaseForm() override;

    QPushButton* ButtonOK() const { return FButtonOK; }
    QPushButton* ButtonCancel() const { return FButtonCancel; }

    TDialogMode DialogMode() const { return FDialogMode; }
    void SetDialogMode(TDialogMode Value);

    // A fixed client size; the buttons keep their distance from the right side.
    void setClientSize(int Width, int Height);
    // The result the dialog ended with (mrNone while it runs).
    TModalResult modalResult() const { return TModalResult(result()); }

    // Closing the window: mrCancel.
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // Moves the focus onto OK (so that a field being edited takes its value) and ends with mrOk.
    virtual void ButtonOKClick();

  private:
    void placeButtons();

    QPushButton* FButtonOK = nullptr;
    QPushButton* FButtonCancel = nullptr;
    // Not a mode at first, so that setting dmOKCancel always applies.
    TDialogMode FDialogMode = TDialogMode(0xFF);
};
