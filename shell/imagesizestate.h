#pragma once

// The image size dialog ("画像サイズ") without its widgets: a new canvas size given in pixels,
// as a percentage of the current size or as a length at the document's resolution, absolute
// or relative to the current size ("相対(&R)"), and the anchor at which the old image stays.
// Width and height are independent.  Each side keeps the last length the user gave with its
// unit (pixels for a pixel field or a percentage); every other field shows a conversion of
// it, kept by the ranges between 8 and 10000 pixels.  The window holds the widgets and
// forwards every change here.
//
// The sides start as the document's own size, whatever it is (a side below 8 pixels shows as
// 8 in its field but is not changed unless the user changes it), so OK on an unchanged size
// always answers that nothing changed.

#include <cstdint>
#include <functional>
#include <string>

#include "base/records.h"
#include "shell/sizeposition.h"
#include "shell/unittype.h"
#include "ui/nummngr.h"

// The places of the dialog's controls in its client area (OK and "キャンセル" of the dialog
// base sit at the right, 104 pixels in from the side).
struct TFormImageSizeLayout {
    static constexpr sSize ClientSize{392, 224};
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
    static constexpr TRect GrpImage{8, 112, 280, 184};
    // Inside GrpImage.
    static constexpr TRect LblWidth{8, 22, 64, 38};
    static constexpr TRect EdtWidth{64, 18, 152, 40};
    static constexpr TRect CmbWidth{160, 18, 232, 40};
    static constexpr TRect LblHeight{8, 50, 64, 66};
    static constexpr TRect EdtHeight{64, 46, 152, 68};
    static constexpr TRect CmbHeight{160, 46, 232, 68};
    static constexpr TRect ChkRelation{8, 196, 132, 216};
    // The anchor picker (84 x 84).
    static constexpr TRect BoxPosition{296, 132, 380, 216};
};

class CImageSizeState {
  public:
    // The document's size in pixels (sides of at least 1) and its resolution.
    CImageSizeState(int32_t Width, int32_t Height, int32_t DPI);
    CImageSizeState(const CImageSizeState&) = delete;
    CImageSizeState& operator=(const CImageSizeState&) = delete;

    // ---- what the user does ----
    // An item of a unit list ("%", "inch", "cm", "mm").
    void setWidthUnit(TUnitType u);
    void setHeightUnit(TUnitType u);
    void setRelative(bool relative);
    // Typed texts go to the managers (SetString), whose changes run the dialog's rules.
    TNumMngr& NumPixelW() { return FNumPixelW; }
    TNumMngr& NumPixelH() { return FNumPixelH; }
    TNumMngr& NumWidth() { return FNumWidth; }
    TNumMngr& NumHeight() { return FNumHeight; }
    CSizePosition& anchor() { return FPosition; }
    const CSizePosition& anchor() const { return FPosition; }

    // ---- what the dialog shows ----
    TUnitType widthUnit() const { return FWidthListUnit; }
    TUnitType heightUnit() const { return FHeightListUnit; }
    bool relative() const { return FRelative; }
    // "%1.0f" of the pixel fields, "%1.5g" of the unit fields.
    std::string pixelWText() const;
    std::string pixelHText() const;
    std::string widthText() const;
    std::string heightText() const;
    // "%d × %d pixel" of the current size.
    std::string sizeText() const;
    // "ピクセル ( %.0f × %.0f px )" of the new size.
    const std::string& pixelCaption() const { return FPixelCaption; }

    // The new size in whole pixels (x + 0.5 truncated, within 1..10000).
    int32_t newWidth() const;
    int32_t newHeight() const;
    // What OK answers: when the new size differs from the current one, Width, Height and
    // Position take the new size and the picked anchor and the answer is true; otherwise
    // nothing is written and it is false.
    bool result(int32_t& Width, int32_t& Height, TImageSizePosition& Position) const;

    // Called after every change the state made, for the window to show it again.
    void setOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

  private:
    enum class ESender : uint8_t { WidthUnit, HeightUnit, PixelW, PixelH, Width, Height, All };
    void ParamChange(ESender Sender);
    // One side's rules: its pixel field, its unit field, its length with its unit.
    struct SSide {
        TNumMngr& pixel;
        TNumMngr& field;
        float& length;
        TUnitType& lengthUnit;
        TUnitType listUnit;
        float init;
    };
    void sideChange(const SSide& s, ESender what);
    float dpi() const { return float(FDPI); }

    TNumMngr FNumPixelW;
    TNumMngr FNumPixelH;
    TNumMngr FNumWidth;
    TNumMngr FNumHeight;
    CSizePosition FPosition;
    bool FParamChanging = false;
    bool FRelative = false;
    int32_t FInitW = 8;
    float FWidth = 8.0f;
    TUnitType FWidthUnit = utpixel;
    int32_t FInitH = 8;
    float FHeight = 8.0f;
    TUnitType FHeightUnit = utpixel;
    int32_t FDPI = 72;
    TUnitType FWidthListUnit = utpercent;
    TUnitType FHeightListUnit = utpercent;
    std::string FPixelCaption;
    std::function<void()> FOnChanged;
};
