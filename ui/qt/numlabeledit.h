#pragma once

// The number label edit: a number label in the label edits' look (ui/qt/labeleditbase.h),
// right-aligned, 36 x 16.  A left press places the shared number capture edit over it, bound
// to the same manager and format, which moves the manager while the user types; accepting
// takes the text in, Esc (or any other end) puts back the value of the press.  Read-only,
// disabled or without a manager, a press does nothing; so does one while another number
// label edits.

#include <functional>
#include <string>

#include "ui/numlabeledit.h"
#include "ui/qt/labeleditbase.h"

class TCaptureNumEdit;

class TNumLabelEdit : public TLabelEditBase {
  public:
    explicit TNumLabelEdit(QWidget* Parent = nullptr);
    // Ends its edit (as cancelled, without its events) when it is on.
    ~TNumLabelEdit() override;

    TNumMngr* Associate() const { return FCore.Associate(); }
    void SetAssociate(TNumMngr* Manager) { FCore.setAssociate(Manager); }
    const std::string& FormatString() const { return FCore.FormatString(); }
    void SetFormatString(const std::string& Value) { FCore.SetFormatString(Value); }
    const std::string& Caption() const { return FCore.Caption(); }
    bool ReadOnly() const { return FCore.ReadOnly; }
    void SetReadOnly(bool Value);
    int32_t MaxLength() const { return FCore.MaxLength; }
    void SetMaxLength(int32_t Value) { FCore.MaxLength = Value; }
    // The shared number edit is on screen.
    static bool IsEditing();

    std::function<void(TNumLabelEdit&)> OnEditEnter;
    std::function<void(TNumLabelEdit&)> OnEditExit;

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

  private:
    void editExit(TCaptureNumEdit& Edit);

    TNumLabelEditCore FCore;
    bool FEditing = false;
};
