#pragma once

// The compact number field as a widget, 60 x 20: a press on the label part edits the value in
// place with the shared capture number edit (numCaptureEditHost), a press on the arrow part
// opens the trackbar pop-up.  Nothing edits or opens while the field is read-only, disabled
// or busy (a pop-up open or the shared edit shown).

#include <functional>
#include <memory>
#include <string>

#include "platform/glyphdraw.h"
#include "ui/numlabeleditpopup.h"
#include "ui/qt/numpopupbutton.h"

class TNumLabelEditPopup : public TNumPopupButton {
  public:
    explicit TNumLabelEditPopup(QWidget* Parent = nullptr);
    ~TNumLabelEditPopup() override;

    TCustomNumLabelEditPopup& Field() { return *FField; }
    const TCustomNumLabelEditPopup& Field() const { return *FField; }
    void SetFormatString(const std::string& Value) { FField->SetFormatString(Value); }
    // This field's edit is in progress.
    bool Editing() const { return FEditing; }

  protected:
    void mousePressEvent(QMouseEvent* Event) override;

  private:
    void startEdit();
    void editExited();

    TCustomNumLabelEditPopup* FField;
    std::unique_ptr<platform::GlyphFont> FFont;
    bool FEditing = false;
};
