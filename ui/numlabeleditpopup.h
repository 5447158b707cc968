#pragma once

// The compact number field of the tool windows: a label part that shows the manager's value
// (a click edits it in place with the shared capture number edit) and an arrow-button part
// that opens the trackbar pop-up.  This is its state, picture and click rules; the window
// forwards the input, places the edit and copies Image().

#include <cstdint>
#include <string>

#include "platform/glyphdraw.h"
#include "ui/numpopupbutton.h"

// Value formatted by Format, a printf format of one floating-point conversion (flags, width
// and precision allowed, "%%" for a per cent sign).  A format of any other kind is no code of
// ours to run: the value then shows as "%1.0f" shows it.
std::string formatNumberText(const std::string& Format, float Value);

// What a left press on the field leads to.
enum TNumLabelPress : uint8_t {
    nlpNothing,  // ignored
    nlpEdit,     // in-place editing starts
    nlpPopup     // the press goes to the arrow button, which opens the pop-up when it can
};

class TCustomNumLabelEditPopup : public TCustomNumPopupButton {
  public:
    static constexpr int32_t DefaultWidth = 60;
    static constexpr int32_t DefaultHeight = 20;
    static constexpr uint32_t TextFormat =
        platform::DT_RIGHT | platform::DT_SINGLELINE | platform::DT_VCENTER;

    // Skin and Font (nullptr: the default font) must outlive the field.  It starts 60 x 20.
    explicit TCustomNumLabelEditPopup(const TAppearanceManager& Skin,
                                      const platform::GlyphFont* Font = nullptr);

    // The status, then the text: the manager's value by FormatString (0 without a manager).
    void UpdateValues() override;
    const std::string& Text() const { return FText; }
    // The text's font (nullptr: the default one); must outlive the field.  Drawn again.
    void SetFont(const platform::GlyphFont* Font);
    const std::string& FormatString() const { return FFormatString; }
    // When different: stored and UpdateValues.
    void SetFormatString(const std::string& Value);
    int32_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(int32_t Value) { FMaxLength = Value; }

    // Label part (2, 2) with W - H x H - 4; button part a square of H - 4 at (W - H + 2, 2).
    void SetBounds(int32_t AWidth, int32_t AHeight) override;
    const TRect& LabelRect() const { return FLabelRect; }
    const TRect& ButtonRect() const { return FButtonRect; }

    // Busy: a press is being handled, a pop-up is open, or the shared capture number edit is
    // shown (EditVisible, as last told by SetEditVisible).
    bool IsPopupOpen() const override;
    void SetEditVisible(bool Value) { FEditVisible = Value; }
    // A left press at (X, Y); HoverPassed is what canHover answered.  Off the button part and
    // not busy: in the label part editing starts, elsewhere (the frame) nothing; otherwise the
    // arrow button's rules: nlpPopup, which opens a pop-up only when CanOpenPopup allows.
    TNumLabelPress MouseDown(int32_t X, int32_t Y, bool HoverPassed) const;

    // In-place editing started: the value is noted, then OnEditEnter.
    void EditEntered();
    // The edit ended: OnEditExit; accepted (mrOk) the edit's text goes into the manager with
    // SetString, otherwise the manager's value returns to the one noted at the start.
    void EditExited(TModalResult Result, const std::string& EditText);
    float EditOldValue() const { return FEditOldValue; }

    std::function<void()> OnEditEnter;
    std::function<void()> OnEditExit;

  protected:
    // The button part, one pixel in, in the face colour with a bevel (raised while hot,
    // sunken while pushed, flat in the window colour otherwise) and the arrow at its centre in
    // the window text colour (grey while inactive or disabled).
    void DrawButton() override;
    // The button part; the client edge framed (sunken while the mouse is over the field, else
    // in the face colour) and framed again in the face colour one pixel in; the label part in
    // the window colour with the text right-aligned in the window text colour (grey when
    // disabled).
    void Paint() override;

  private:
    const platform::GlyphFont* FFont;
    std::string FText = "0";
    std::string FFormatString = "%1.0f";
    int32_t FMaxLength = 16;
    TRect FLabelRect{0, 0, 0, 0};
    TRect FButtonRect{0, 0, 0, 0};
    bool FEditVisible = false;
    float FEditOldValue = 0;
};
