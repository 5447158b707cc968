#pragma once

// The resolution dialog ("画像解像度") without its widgets: a new pixel size and resolution
// for resampling the document, or (scale mode, "拡大縮小") a new pixel size of a layer.  Sizes
// are given in pixels, as percentages of the current size or as lengths at the chosen
// resolution, with the aspect ratio locked ("縦横比を固定(&C)") or free.  Each side keeps the
// last length the user gave with its unit (pixels for a pixel field or a percentage); a
// change of resolution keeps the lengths of the sides shown in a length unit and so changes
// their pixels.  The window holds the widgets and forwards every change here.
//
// The sides and resolution start as given, whatever they are (a side below 8 pixels or a
// resolution outside 72..600 shows clamped in its field but is kept until the user changes
// it), so OK on an unchanged dialog always answers that nothing changed.  The resolution
// field ranges only over the resolutions at which every side shown in a length unit stays
// within its pixel range, so a resolution change can never push a side beyond 10000 pixels
// (or below 8) or break the locked aspect.

#include <cstdint>
#include <functional>
#include <string>

#include "base/records.h"
#include "shell/unittype.h"
#include "ui/nummngr.h"

// What the dialog is given and answers.
struct TResolutionValue {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DPI = 72;
};

enum TResolutionMode : uint8_t { rmDocument, rmLayerScale };

// The places of the dialog's controls in its client area (OK and "キャンセル" of the dialog
// base sit at the right, 104 pixels in from the side).  In scale mode the resolution row is
// hidden and everything below it moves up by ScaleModeShrink.
struct TFormResolutionLayout {
    static constexpr sSize ClientSize{392, 248};
    static constexpr int32_t ScaleModeShrink = 28;
    static constexpr TRect LblCurrent{8, 8, 84, 24};
    static constexpr TRect LblSize{88, 8, 280, 24};
    static constexpr TRect GrpPixel{8, 32, 280, 104};
    // Inside GrpPixel.
    static constexpr TRect LblPixelW{8, 22, 64, 38};
    static constexpr TRect EdtPixelW{64, 18, 152, 40};
    static constexpr TRect LblPixelWUnit{160, 22, 232, 38};
    static constexpr TRect LblPixelH{8, 50, 64, 66};
    static constexpr TRect EdtPixelH{64, 46, 152, 68};
    static constexpr TRect LblPixelHUnit{160, 50, 232, 66};
    static constexpr TRect GrpImage{8, 112, 280, 212};
    // Inside GrpImage.
    static constexpr TRect LblWidth{8, 22, 64, 38};
    static constexpr TRect EdtWidth{64, 18, 152, 40};
    static constexpr TRect CmbWidth{160, 18, 232, 40};
    static constexpr TRect LblHeight{8, 50, 64, 66};
    static constexpr TRect EdtHeight{64, 46, 152, 68};
    static constexpr TRect CmbHeight{160, 46, 232, 68};
    static constexpr TRect LblResolution{8, 78, 64, 94};
    static constexpr TRect EdtResolution{64, 74, 152, 96};
    static constexpr TRect LblResolutionUnit{160, 78, 264, 94};
    static constexpr TRect ChkConstraint{8, 220, 200, 240};
};

class CResolutionState {
  public:
    CResolutionState(const TResolutionValue& Value, TResolutionMode Mode);
    CResolutionState(const CResolutionState&) = delete;
    CResolutionState& operator=(const CResolutionState&) = delete;

    // ---- what the user does ----
    // An item of a unit list ("%", "inch", "cm", "mm").
    void setWidthUnit(TUnitType u);
    void setHeightUnit(TUnitType u);
    // Derives nothing at once; the ranges follow at once (a field keeps a value the new ranges
    // would not hold), so that the sides are free to go wherever the later edits take them.
    void setConstraint(bool locked);
    // Typed texts go to the managers (SetString), whose changes run the dialog's rules.
    TNumMngr& NumPixelW() { return FNumPixelW; }
    TNumMngr& NumPixelH() { return FNumPixelH; }
    TNumMngr& NumWidth() { return FNumWidth; }
    TNumMngr& NumHeight() { return FNumHeight; }
    TNumMngr& NumResolution() { return FNumResolution; }

    // ---- what the dialog shows ----
    TResolutionMode mode() const { return FMode; }
    // "画像解像度", or "拡大縮小" in scale mode.
    const char* caption() const;
    TUnitType widthUnit() const { return FWidthListUnit; }
    TUnitType heightUnit() const { return FHeightListUnit; }
    bool constraint() const { return FConstraint; }
    // "%1.0f" of the pixel and resolution fields, "%1.5g" of the unit fields.
    std::string pixelWText() const;
    std::string pixelHText() const;
    std::string widthText() const;
    std::string heightText() const;
    std::string resolutionText() const;
    // "%d × %d pixel" of the current size.
    std::string sizeText() const;

    // The answer in whole pixels and dots per inch (x + 0.5 truncated; sides within 1..10000),
    // the sides converted at the answered resolution; in scale mode the resolution given.
    TResolutionValue newValue() const;
    // What OK answers: when any of the three differs from what was given, Value takes all
    // three and the answer is true; otherwise nothing is written and it is false.
    bool result(TResolutionValue& Value) const;

    // Called after every change the state made, for the window to show it again.
    void setOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

  private:
    enum class ESender : uint8_t {
        WidthUnit,
        HeightUnit,
        PixelW,
        PixelH,
        Width,
        Height,
        Resolution,
        Constraint,
        All
    };
    struct SSide;
    void ParamChange(ESender Sender);
    float res() const;

    TNumMngr FNumPixelW;
    TNumMngr FNumPixelH;
    TNumMngr FNumWidth;
    TNumMngr FNumHeight;
    TNumMngr FNumResolution;
    TResolutionMode FMode;
    bool FParamChanging = false;
    bool FConstraint = true;
    TResolutionValue FInit;
    float FWidth = 8.0f;
    TUnitType FWidthUnit = utpixel;
    float FHeight = 8.0f;
    TUnitType FHeightUnit = utpixel;
    // The resolution given, until the user changes the field.
    float FResolution = 72.0f;
    TUnitType FWidthListUnit = utpercent;
    TUnitType FHeightListUnit = utpercent;
    std::function<void()> FOnChanged;
};
