/*
 * Keeps the text, layout and press rules of a number field and paints it into its image. A refresh
 * formats the manager's value into FText and redraws; EditEntered and EditExited bracket an
 * in-place edit and either store the typed text or restore the noted value. The format string is
 * checked before it reaches snprintf, because a conversion that does not match the single double
 * passed would be undefined behaviour.
 */
#include "ui/numlabeleditpopup.h"

#include <cctype>
#include <cstdio>
#include <string_view>

#include "ui/appearance.h"
#include "ui/frame3d.h"

namespace {

// True when Format holds exactly one conversion %[flags][width][.precision]f (or e, g, in
// either case), width and precision of at most two digits each, beside "%%" and plain text.
bool isOneFloatFormat(const std::string& Format) {
    int conversions = 0;
    for (size_t i = 0; i < Format.size(); ++i) {
        if (Format[i] != '%') continue;
        // Steps behind the "%" first; on a second one the loop's own increment then passes it. A
        // "%" at the very end falls through and is refused below.
        if (++i < Format.size() && Format[i] == '%') continue;
        while (i < Format.size() && std::string_view("-+ #0").find(Format[i]) != std::string::npos)
            ++i;
        auto digits = [&] {
            size_t n = 0;
            while (i < Format.size() && std::isdigit(static_cast<unsigned char>(Format[i]))) {
                ++i;
                ++n;
            }
            return n;
        };
        if (digits() > 2) return false;
        if (i < Format.size() && Format[i] == '.') {
            ++i;
            if (digits() > 2) return false;
        }
        // This also refuses "*" and length modifiers such as "L", which would make snprintf expect
        // other arguments. On success i stays on the letter and the loop steps over it.
        if (i >= Format.size() || std::string_view("fFeEgG").find(Format[i]) == std::string::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace

std::string formatNumberText(const std::string& Format, float Value) {
    // The conditional yields a temporary string in both cases, and binding it to the reference
    // keeps it alive until the function returns.
    const std::string& f = isOneFloatFormat(Format) ? Format : std::string("%1.0f");
    // Two-digit widths and precisions keep the text short, but a large value written with
    // "%f" has 39 digits before the point.
    char buf[160];
    const int n = std::snprintf(buf, sizeof buf, f.c_str(), double(Value));
    if (n < 0) return std::string();
    // snprintf returns the full length even when it had to cut the text, so a longer result is
    // limited to the 159 characters that are in the buffer.
    return std::string(buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

TCustomNumLabelEditPopup::TCustomNumLabelEditPopup(const TAppearanceManager& Skin,
                                                   const platform::GlyphFont* Font)
    : TCustomNumPopupButton(Skin), FFont(Font) {
    SetBounds(DefaultWidth, DefaultHeight);
}

void TCustomNumLabelEditPopup::UpdateValues() {
    UpdateStatus();
    FText = formatNumberText(FFormatString, Associate() != nullptr ? Associate()->Value() : 0);
    Redraw();
}

void TCustomNumLabelEditPopup::SetFont(const platform::GlyphFont* Font) {
    FFont = Font;
    Redraw();
}

void TCustomNumLabelEditPopup::SetFormatString(const std::string& Value) {
    if (Value == FFormatString) return;
    FFormatString = Value;
    UpdateValues();
}

void TCustomNumLabelEditPopup::SetBounds(int32_t AWidth, int32_t AHeight) {
    // At 60 x 20 the label part is (2, 2, 42, 18) and the button part (42, 2, 58, 18): they touch
    // without overlapping and leave two pixels free on each outer side.
    FLabelRect = {2, 2, 2 + (AWidth - AHeight), 2 + (AHeight - 4)};
    const int32_t left = AWidth - AHeight + 2;
    FButtonRect = {left, 2, left + (AHeight - 4), 2 + (AHeight - 4)};
    TCustomNumPopupButton::SetBounds(AWidth, AHeight);
}

bool TCustomNumLabelEditPopup::IsPopupOpen() const {
    // A visible edit counts as open, so MouseDown does not start a second edit on top of it.
    return TCustomNumPopupButton::IsPopupOpen() || FEditVisible;
}

TNumLabelPress TCustomNumLabelEditPopup::MouseDown(int32_t X, int32_t Y, bool HoverPassed) const {
    auto inside = [X, Y](const TRect& r) {
        // Right and bottom are exclusive, so the column shared by both rectangles belongs to the
        // button part alone.
        return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
    };
    // A press that failed the hover test goes to the arrow button's rules even when it lies on the
    // label part.
    if (HoverPassed && !inside(FButtonRect) && !IsPopupOpen())
        return inside(FLabelRect) ? nlpEdit : nlpNothing;
    return nlpPopup;
}

void TCustomNumLabelEditPopup::EditEntered() {
    if (Associate() != nullptr) FEditOldValue = Associate()->Value();
    if (OnEditEnter) OnEditEnter();
}

void TCustomNumLabelEditPopup::EditExited(TModalResult Result, const std::string& EditText) {
    if (OnEditExit) OnEditExit();
    // Looked up after OnEditExit, so a handler that detaches the field leaves no manager to
    // change.
    if (Associate() == nullptr) return;
    if (Result == mrOk)
        Associate()->SetString(nullptr, EditText);
    else
        Associate()->setValue(FEditOldValue);
}

void TCustomNumLabelEditPopup::DrawButton() {
    const TSysColor32& c = FSkin.Colors();
    const TRect& b = FButtonRect;
    // One pixel in on each side, which leaves the edge of the button part to the bevel.
    FImage.FillRectangle({b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1}, c.scBtnFace, blendTake,
                         blendTake);
    switch (Status()) {
        case nudHot:
            drawFrame3D(FImage, b, c.scBtnHighlight, c.scBtnShadow, std::nullopt);
            break;
        case nudPushed:
            drawFrame3D(FImage, b, c.scBtnShadow, c.scBtnHighlight, std::nullopt);
            break;
        default:
            drawFrame3D(FImage, b, c.scWindow, c.scWindow, std::nullopt);
            break;
    }
    // Separate from the bevel: a disabled field gets a grey arrow whatever its status is.
    const bool grey = Status() == nudInactive || !Enabled();
    drawNumPopupArrow(FImage, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2,
                      grey ? c.scGrayText : c.scWindowText);
}

void TCustomNumLabelEditPopup::Paint() {
    const TSysColor32& c = FSkin.Colors();
    FImage.Clear();
    DrawButton();
    const TRect client{0, 0, FWidth, FHeight};
    if (Hover())
        drawFrame3D(FImage, client, c.scBtnShadow, c.scBtnHighlight, std::nullopt);
    else
        drawFrame3D(FImage, client, c.scBtnFace, c.scBtnFace, std::nullopt);
    // SetBounds starts both parts at 2, inside this second frame.
    drawFrame3D(FImage, {1, 1, FWidth - 1, FHeight - 1}, c.scBtnFace, c.scBtnFace, std::nullopt);
    FImage.FillRectangle(FLabelRect, c.scWindow, blendTake, blendTake);
    TRect r = FLabelRect;
    // Drawn last, because the fill of the label part would cover it.
    FImage.DrawText(FText, r, FFont, Enabled() ? c.scWindowText : c.scGrayText, TextFormat);
}
