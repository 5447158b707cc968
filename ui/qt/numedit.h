#pragma once

// The number edit: a one-line edit, right-aligned, 40 pixels wide and at most 16 characters,
// bound to a TNumMngr.  Only the characters of a number can be typed; the manager follows the
// typing; the Up and Down keys and the mouse wheel step the value (ten steps with Shift), a
// cut puts the manager back to its default and a paste takes the whole text in.  Leaving the
// edit takes its text in and shows the value.  The input method is off: numbers are typed
// in half-width digits.

#include <QLineEdit>
#include <functional>
#include <string>

#include "ui/numedit.h"

class TNumEdit : public QLineEdit {
  public:
    explicit TNumEdit(QWidget* Parent = nullptr);

    TNumMngr* Associate() const { return FCore.Associate(); }
    void SetAssociate(TNumMngr* Manager) { FCore.setAssociate(Manager); }
    const std::string& FormatString() const { return FCore.FormatString(); }
    void SetFormatString(const std::string& Value) { FCore.SetFormatString(Value); }
    const TNumEditCore& Core() const { return FCore; }

    // The user changed the text (after the manager followed it).
    std::function<void(TNumEdit&)> OnChange;
    std::function<void(TNumEdit&)> OnEnter;
    // The focus left (after the text was taken in).
    std::function<void(TNumEdit&)> OnExit;

  protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    // The leaving: the text into the manager, then OnExit.
    void DoExit();

  private:
    void doCut();
    void doPaste();

    TNumEditCore FCore;
};
