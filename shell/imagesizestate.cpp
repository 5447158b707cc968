/*
 * Keeps the pixel fields, the unit fields and the caption of a new image size in agreement. A
 * change to a field, a list unit or the relative switch runs ParamChange, which lets sideChange
 * store a typed length for the side concerned and recompute the shown numbers of both sides, then
 * rebuilds the caption and calls the listener. The stored lengths with their units are the source
 * of the answer in newWidth, newHeight and result; the fields are only views of them.
 */
#include "shell/imagesizestate.h"

#include <algorithm>

#include "shell/sidelength.h"
#include "ui/numformat.h"

namespace {

constexpr const char* kPixelCaption = "ピクセル ( ";

std::string pixelText(float v) {
    return formatNumber("%1.0f", v);
}
std::string lengthText(float v) {
    return formatNumber("%1.5g", v);
}

}  // namespace

// FWidth is made from FInitW and FHeight from FInitH, which works because the class declares each
// FInit member before its length and members are initialised in declaration order. Raising the
// sides to at least 1 gives percentages a base that is not zero.
CImageSizeState::CImageSizeState(int32_t Width, int32_t Height, int32_t DPI)
    : FInitW(std::max(Width, int32_t(1))),
      FWidth(float(FInitW)),
      FInitH(std::max(Height, int32_t(1))),
      FHeight(float(FInitH)),
      FDPI(DPI) {
    FPosition.setBounds(
        TFormImageSizeLayout::BoxPosition.Right - TFormImageSizeLayout::BoxPosition.Left,
        TFormImageSizeLayout::BoxPosition.Bottom - TFormImageSizeLayout::BoxPosition.Top);
    // These ranges only last until the ParamChange call at the end, which sets those that fit the
    // document. They are set before the handlers are attached, so they cannot start ParamChange
    // early.
    for (TNumMngr* m : {&FNumPixelW, &FNumPixelH})
        m->SetValues(nullptr, kUnitPixelMin, kUnitPixelMin, kUnitPixelMax);
    for (TNumMngr* m : {&FNumWidth, &FNumHeight}) m->SetValues(nullptr, 100.0f, 6.25f, 1600.0f);
    FNumPixelW.setOnChange([this](TNumMngr&) { ParamChange(ESender::PixelW); });
    FNumPixelH.setOnChange([this](TNumMngr&) { ParamChange(ESender::PixelH); });
    FNumWidth.setOnChange([this](TNumMngr&) { ParamChange(ESender::Width); });
    FNumHeight.setOnChange([this](TNumMngr&) { ParamChange(ESender::Height); });
    ParamChange(ESender::All);
}

void CImageSizeState::setWidthUnit(TUnitType u) {
    // Pixels are no choice of the unit lists, so they are taken as percent. Changing the unit
    // converts what is shown and leaves the stored length alone.
    if (u == utpixel) u = utpercent;
    FWidthListUnit = u;
    ParamChange(ESender::WidthUnit);
}

void CImageSizeState::setHeightUnit(TUnitType u) {
    if (u == utpixel) u = utpercent;
    FHeightListUnit = u;
    ParamChange(ESender::HeightUnit);
}

void CImageSizeState::setRelative(bool relative) {
    // Only the shown numbers move. With a current side of 200 and a new length of 300 pixels,
    // switching to relative turns 300 into 100 in the pixel field and 150 % into 50 %.
    FRelative = relative;
    ParamChange(ESender::All);
}

// Works on either side through the references in s, so it writes straight into the length and unit
// members. The width senders stand here for "this side's" unit, pixel field and unit field.
void CImageSizeState::sideChange(const SSide& s, ESender what) {
    const float res = dpi();
    // Relative entry shows differences from the current size, in pixels and in the unit.
    const float pixelOffset = FRelative ? s.init : 0.0f;
    // What the current size amounts to in the list unit: 100 for percent, else its converted
    // length. It is subtracted when showing and added back when reading.
    float offset = 0.0f;
    if (FRelative)
        offset = s.listUnit == utpercent ? 100.0f : convUnit(utpixel, s.listUnit, s.init, res);
    float lo = 0;
    float hi = 0;
    sideRange(lo, hi, s.listUnit, s.init, res);
    // The ranges shift with the offsets and must be in place before a new number is shown, or that
    // number would meet the limits of the previous unit or mode.
    s.field.SetValues(nullptr, s.field.Value(), lo - offset, hi - offset);
    s.pixel.SetValues(nullptr, s.pixel.Value(), kUnitPixelMin - pixelOffset,
                      kUnitPixelMax - pixelOffset);
    const auto showField = [&] {
        s.field.setValue(sideInUnit(s.length, s.lengthUnit, s.listUnit, s.init, res) - offset);
    };
    const auto showPixel = [&] {
        s.pixel.setValue(sideInPixels(s.length, s.lengthUnit, res) - pixelOffset);
    };
    switch (what) {
        case ESender::WidthUnit:
            showField();
            break;
        // The field being edited is read and not written back, so the user's entry is not replaced
        // by a conversion of itself; only the other field is refreshed.
        case ESender::PixelW:
            s.length = s.pixel.Value() + pixelOffset;
            s.lengthUnit = utpixel;
            showField();
            break;
        case ESender::Width:
            if (s.listUnit == utpercent) {
                // A percentage is stored as pixels at once: 50 typed as relative on a side of 200
                // gives (50 + 100) x 200 / 100 = 300. Other units are stored as typed.
                s.length = float((double(s.field.Value()) + offset) * s.init / 100.0);
                s.lengthUnit = utpixel;
            } else {
                s.length = s.field.Value() + offset;
                s.lengthUnit = s.listUnit;
            }
            showPixel();
            break;
        default:
            showPixel();
            showField();
            break;
    }
}

void CImageSizeState::ParamChange(ESender Sender) {
    // Showing a number can fire that field's change handler, which leads back here; the flag ends
    // such nested calls.
    if (FParamChanging) return;
    FParamChanging = true;
    // The list unit and the current size are copied into these records, so the setters must store
    // a new unit before calling this method.
    const SSide w{FNumPixelW, FNumWidth, FWidth, FWidthUnit, FWidthListUnit, float(FInitW)};
    const SSide h{FNumPixelH, FNumHeight, FHeight, FHeightUnit, FHeightListUnit, float(FInitH)};
    // Each side's own rules, told as the width's.
    switch (Sender) {
        case ESender::WidthUnit:
        case ESender::PixelW:
        case ESender::Width:
            sideChange(w, Sender);
            sideChange(h, ESender::All);
            break;
        case ESender::HeightUnit:
            sideChange(w, ESender::All);
            // Height senders are passed under the width's names. HeightUnit itself would reach the
            // default branch of sideChange and rewrite the pixel field too.
            sideChange(h, ESender::WidthUnit);
            break;
        case ESender::PixelH:
            sideChange(w, ESender::All);
            sideChange(h, ESender::PixelW);
            break;
        case ESender::Height:
            sideChange(w, ESender::All);
            sideChange(h, ESender::Width);
            break;
        case ESender::All:
            sideChange(w, ESender::All);
            sideChange(h, ESender::All);
            break;
    }
    FPixelCaption = std::string(kPixelCaption) +
                    pixelText(sideInPixels(FWidth, FWidthUnit, dpi())) + " × " +
                    pixelText(sideInPixels(FHeight, FHeightUnit, dpi())) + " px )";
    // Cleared before the listener runs, so that a change the listener makes is handled and not
    // dropped.
    FParamChanging = false;
    if (FOnChanged) FOnChanged();
}

std::string CImageSizeState::pixelWText() const {
    return pixelText(FNumPixelW.Value());
}
std::string CImageSizeState::pixelHText() const {
    return pixelText(FNumPixelH.Value());
}
std::string CImageSizeState::widthText() const {
    return lengthText(FNumWidth.Value());
}
std::string CImageSizeState::heightText() const {
    return lengthText(FNumHeight.Value());
}
std::string CImageSizeState::sizeText() const {
    return currentSizeText(FInitW, FInitH);
}

int32_t CImageSizeState::newWidth() const {
    // The lower limit is 1, not the fields' minimum, so an untouched side of 5 pixels stays 5.
    return std::clamp(unitToWholePixels(FWidthUnit, FWidth, dpi()), int32_t(1), int32_t(10000));
}
int32_t CImageSizeState::newHeight() const {
    return std::clamp(unitToWholePixels(FHeightUnit, FHeight, dpi()), int32_t(1), int32_t(10000));
}

bool CImageSizeState::result(int32_t& Width, int32_t& Height, TImageSizePosition& Position) const {
    const int32_t w = newWidth();
    const int32_t h = newHeight();
    // The anchor is not compared: picking another one while the size stays the same still answers
    // false.
    if (w == FInitW && h == FInitH) return false;
    Width = w;
    Height = h;
    Position = FPosition.position();
    return true;
}
