/*
 * Keeps the fields of a resize dialog consistent: pixel size, size in a chosen unit or percent,
 * and resolution. Each edit arrives in ParamChange, which sets the ranges, takes the edited value
 * into the stored length, refreshes the partner field and, when the sides are locked, derives the
 * other side. The stored lengths with their units are the real state; the fields are views of
 * them. newValue computes the answer from the stored lengths, and result hands it out only if
 * something changed.
 */
#include "shell/resolutionstate.h"

#include <algorithm>

#include "shell/sidelength.h"
#include "ui/numformat.h"

// One side's fields and length, and the current sizes of it and of the other side.
struct CResolutionState::SSide {
    // The references point at the state's own members, so writing through a const SSide still
    // changes them.
    TNumMngr& pixel;
    TNumMngr& field;
    float& length;
    TUnitType& lengthUnit;
    TUnitType listUnit;
    float init;
    float otherInit;
};

namespace {

// Passes the present value back in, so that only the limits are new.
void setRange(TNumMngr& m, float lo, float hi) {
    m.SetValues(nullptr, m.Value(), lo, hi);
}

}  // namespace

// Width and height are raised to at least 1 because they serve as divisors later. FWidth and
// FHeight read FInit, so FInit has to be declared before them in the class.
CResolutionState::CResolutionState(const TResolutionValue& Value, TResolutionMode Mode)
    : FMode(Mode),
      FInit{std::max(Value.Width, int32_t(1)), std::max(Value.Height, int32_t(1)), Value.DPI},
      FWidth(float(FInit.Width)),
      FHeight(float(FInit.Height)),
      FResolution(float(Value.DPI)) {
    for (TNumMngr* m : {&FNumPixelW, &FNumPixelH})
        m->SetValues(nullptr, kUnitPixelMin, kUnitPixelMin, kUnitPixelMax);
    for (TNumMngr* m : {&FNumWidth, &FNumHeight}) m->SetValues(nullptr, 100.0f, 6.25f, 1600.0f);
    FNumResolution.SetValues(nullptr, FResolution, kUnitResolutionMin, kUnitResolutionMax);
    // The handlers are attached after the starting values are set, so that setup cannot call
    // ParamChange. The pass with All at the end then replaces the provisional sizes with the real
    // ones.
    FNumPixelW.setOnChange([this](TNumMngr&) { ParamChange(ESender::PixelW); });
    FNumPixelH.setOnChange([this](TNumMngr&) { ParamChange(ESender::PixelH); });
    FNumWidth.setOnChange([this](TNumMngr&) { ParamChange(ESender::Width); });
    FNumHeight.setOnChange([this](TNumMngr&) { ParamChange(ESender::Height); });
    FNumResolution.setOnChange([this](TNumMngr&) { ParamChange(ESender::Resolution); });
    ParamChange(ESender::All);
}

const char* CResolutionState::caption() const {
    return FMode == rmLayerScale ? "拡大縮小" : "画像解像度";
}

void CResolutionState::setWidthUnit(TUnitType u) {
    // Pixels have a field of their own, so a request for them selects percent here.
    FWidthListUnit = u == utpixel ? utpercent : u;
    ParamChange(ESender::WidthUnit);
}

void CResolutionState::setHeightUnit(TUnitType u) {
    FHeightListUnit = u == utpixel ? utpercent : u;
    ParamChange(ESender::HeightUnit);
}

void CResolutionState::setConstraint(bool locked) {
    FConstraint = locked;
    ParamChange(ESender::Constraint);
}

float CResolutionState::res() const {
    return float(truncHalfUp(FResolution));
}

void CResolutionState::ParamChange(ESender Sender) {
    // Setting a field below can fire its change handler, which leads back here; the flag drops
    // such nested calls.
    if (FParamChanging) return;
    FParamChanging = true;
    if (Sender == ESender::Resolution) FResolution = FNumResolution.Value();
    const float r = res();
    const float W0 = float(FInit.Width);
    const float H0 = float(FInit.Height);
    const SSide w{FNumPixelW, FNumWidth, FWidth, FWidthUnit, FWidthListUnit, W0, H0};
    const SSide h{FNumPixelH, FNumHeight, FHeight, FHeightUnit, FHeightListUnit, H0, W0};

    // The ranges; locked, each side also keeps the other within 8..10000 pixels.
    for (const SSide* s : {&w, &h}) {
        float lo = 0;
        float hi = 0;
        sideRange(lo, hi, s->listUnit, s->init, r);
        float pixelLo = kUnitPixelMin;
        float pixelHi = kUnitPixelMax;
        if (FConstraint) {
            // k is this side's size relative to the other's. For 4000 x 2000, the width has k = 2
            // and a lower limit of 16, because the height may not fall below 8; the height has k =
            // 0.5 and an upper limit of 5000, because the width may not pass 10000.
            const double k = double(s->init) / s->otherInit;
            lo = std::max(lo, float(lo * k));
            hi = std::min(hi, float(hi * k));
            if (kUnitPixelMin * k > kUnitPixelMin) pixelLo = float(kUnitPixelMin * k);
            if (kUnitPixelMax * k < kUnitPixelMax) pixelHi = float(kUnitPixelMax * k);
        }
        // The limits are widened to take in the present values. If the height of a 4000 x 2000
        // image was set to 6000 while unlocked, locking allows 6000 instead of 5000.
        if (Sender == ESender::Constraint) {
            // Nothing moves when the box is toggled.
            lo = std::min(lo, s->field.Value());
            hi = std::max(hi, s->field.Value());
            pixelLo = std::min(pixelLo, s->pixel.Value());
            pixelHi = std::max(pixelHi, s->pixel.Value());
        }
        setRange(s->field, lo, hi);
        setRange(s->pixel, pixelLo, pixelHi);
    }

    const auto showField = [&](const SSide& s) {
        s.field.setValue(sideInUnit(s.length, s.lengthUnit, s.listUnit, s.init, r));
    };
    const auto showPixel = [&](const SSide& s) {
        s.pixel.setValue(sideInPixels(s.length, s.lengthUnit, r));
    };
    const auto fromPixel = [&](const SSide& s) {
        s.length = s.pixel.Value();
        s.lengthUnit = utpixel;
        showField(s);
    };
    const auto fromField = [&](const SSide& s) {
        if (s.listUnit == utpercent) {
            // A percentage refers to the current size and is stored in pixels: 50 percent of 4000
            // is 2000. A later change of resolution therefore leaves it alone.
            s.length = float(double(s.field.Value()) * s.init / 100.0);
            s.lengthUnit = utpixel;
        } else {
            s.length = s.field.Value();
            s.lengthUnit = s.listUnit;
        }
        showPixel(s);
    };
    // The side to follows the other side from: the same share of its own current size.
    const auto derive = [&](const SSide& to, const SSide& from) {
        // For 4000 x 2000, a width of 3000 pixels gives a height of 2000 * 3000 / 4000 = 1500. The
        // unit is carried over, so a width of 10 inches gives a height of 5 inches.
        to.length = float(double(to.init) * from.length / from.init);
        to.lengthUnit = from.lengthUnit;
        showPixel(to);
        if (to.listUnit == utpercent)
            to.field.setValue(float(double(to.pixel.Value()) * 100.0 / to.init));
        else
            to.field.setValue(convUnit(to.lengthUnit, to.listUnit, to.length, r));
    };

    switch (Sender) {
        // A new unit changes only the display; the stored length stays, so switching back and
        // forth adds no rounding to it.
        case ESender::WidthUnit:
            showField(w);
            break;
        case ESender::HeightUnit:
            showField(h);
            break;
        case ESender::PixelW:
            fromPixel(w);
            break;
        case ESender::PixelH:
            fromPixel(h);
            break;
        case ESender::Width:
            fromField(w);
            break;
        case ESender::Height:
            fromField(h);
            break;
        case ESender::Resolution:
            // The sides shown in a length unit keep that length; a percentage its pixels.
            for (const SSide* s : {&w, &h})
                if (s->listUnit != utpercent) {
                    // The length is read from the field because the stored one may still be in
                    // pixels. 3000 pixels shown as 10 inches at 300 become 10 inches here, and so
                    // 6000 pixels at 600.
                    s->length = s->field.Value();
                    s->lengthUnit = s->listUnit;
                    showPixel(*s);
                }
            break;
        case ESender::Constraint:
            break;
        case ESender::All:
            for (const SSide* s : {&w, &h}) {
                showPixel(*s);
                showField(*s);
            }
            break;
    }
    if (FConstraint) {
        // After a change of resolution, a percentage side follows the other one, whose pixels may
        // just have changed. If both sides show length units, neither is derived, since each has
        // kept its length. Toggling the lock derives nothing either.
        const bool resolution = Sender == ESender::Resolution;
        if (Sender == ESender::PixelW || Sender == ESender::Width ||
            (resolution && FHeightListUnit == utpercent))
            derive(h, w);
        else if (Sender == ESender::PixelH || Sender == ESender::Height ||
                 (resolution && FWidthListUnit == utpercent))
            derive(w, h);
    }

    // The resolutions at which each side shown in a length unit stays within its pixel range
    // (the current one always among them).
    float resLo = kUnitResolutionMin;
    float resHi = kUnitResolutionMax;
    for (const SSide* s : {&w, &h}) {
        if (s->listUnit == utpercent) continue;
        const float inches = convUnit(s->listUnit, utinch, s->field.Value(), r);
        // Skips a zero length, which would otherwise be a divisor, and NaN as well. With a pixel
        // range of 8 to 10000, 10 inches allow resolutions from 0.8 to 1000 before the general
        // limits apply.
        if (!(inches > 0)) continue;
        resLo = std::max(resLo, float(double(s->pixel.ValueMin()) / inches));
        resHi = std::min(resHi, float(double(s->pixel.ValueMax()) / inches));
    }
    const float current = FNumResolution.Value();
    setRange(FNumResolution, std::min(resLo, current), std::max(resHi, current));
    // Cleared before the listener is called, so that a setter used from there takes effect.
    FParamChanging = false;
    if (FOnChanged) FOnChanged();
}

std::string CResolutionState::pixelWText() const {
    return formatNumber("%1.0f", FNumPixelW.Value());
}
std::string CResolutionState::pixelHText() const {
    return formatNumber("%1.0f", FNumPixelH.Value());
}
// The pattern asks for five significant digits, so 12.34567 reads 12.346; the stored length is not
// rounded by this.
std::string CResolutionState::widthText() const {
    return formatNumber("%1.5g", FNumWidth.Value());
}
std::string CResolutionState::heightText() const {
    return formatNumber("%1.5g", FNumHeight.Value());
}
std::string CResolutionState::resolutionText() const {
    return formatNumber("%1.0f", FNumResolution.Value());
}
std::string CResolutionState::sizeText() const {
    return currentSizeText(FInit.Width, FInit.Height);
}

TResolutionValue CResolutionState::newValue() const {
    const float r = res();
    TResolutionValue v;
    // Works from the stored length and its unit, not from the displayed text, and holds the result
    // within 1 to 10000 pixels.
    v.Width = std::clamp(unitToWholePixels(FWidthUnit, FWidth, r), int32_t(1), int32_t(10000));
    v.Height = std::clamp(unitToWholePixels(FHeightUnit, FHeight, r), int32_t(1), int32_t(10000));
    // In rmLayerScale the original DPI is returned, whatever the resolution field holds.
    v.DPI = FMode == rmLayerScale ? FInit.DPI : truncHalfUp(FResolution);
    return v;
}

bool CResolutionState::result(TResolutionValue& Value) const {
    const TResolutionValue v = newValue();
    // When nothing differs, Value is left untouched and the answer is false.
    if (v.Width == FInit.Width && v.Height == FInit.Height && v.DPI == FInit.DPI) return false;
    Value = v;
    return true;
}
