#pragma once

// The text label edit: its caption in the label edits' look (ui/qt/labeleditbase.h).  A left
// press places the shared text capture edit exactly over the label; accepting it with a new
// text sets the caption.  A press while another text label edits does nothing.

#include <functional>
#include <string>

#include "ui/labeledit.h"
#include "ui/qt/labeleditbase.h"

class TCaptureEdit;

class TLabelEdit : public TLabelEditBase {
  public:
    explicit TLabelEdit(QWidget* Parent = nullptr);
    // Ends its edit (as cancelled, without its events) when it is on.
    ~TLabelEdit() override;

    const std::string& Caption() const { return FCore.Caption(); }
    void SetCaption(const std::string& Value);
    int32_t MaxLength() const { return FCore.MaxLength; }
    void SetMaxLength(int32_t Value) { FCore.MaxLength = Value; }
    TLabelAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLabelAlignment Value);
    // The shared text edit is on screen.
    static bool IsEditing();

    std::function<void(TLabelEdit&)> OnEditEnter;
    std::function<void(TLabelEdit&)> OnEditExit;
    std::function<void(TLabelEdit&)> OnChange;

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

  private:
    void editExit(TCaptureEdit& Edit);

    TLabelEditCore FCore;
    TLabelAlignment FAlignment = laLeft;
    bool FEditing = false;
};
