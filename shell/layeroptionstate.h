#pragma once

// The layer properties dialog ("レイヤのプロパティ") and the mask properties dialog
// ("マスクのプロパティ") without their widgets: the name, mode, opacity and dither of a layer,
// the display position with its ranges, the stored size and the crop switch.  The window
// forwards what the user does and shows what this state says.

#include <cstdint>
#include <functional>
#include <string>

#include "base/records.h"
#include "shell/layerdialogvalues.h"
#include "ui/nummngr.h"

// The places of the controls in the client area of the layer dialog.  The mask dialog hides
// the mode, opacity and dither controls, makes BoxGeneral MaskGeneralHeight high and the
// client area MaskClientHeight; GrpPositionSize keeps its distance from the bottom.
struct TFormLayerOptionLayout {
    static constexpr sSize ClientSize{392, 376};
    static constexpr int32_t MaskGeneralHeight = 60;
    static constexpr int32_t MaskClientHeight = 230;
    static constexpr TRect BoxGeneral{8, 8, 280, 128};
    // Inside BoxGeneral.
    static constexpr TRect LblName{8, 24, 84, 40};
    static constexpr TRect EdtName{84, 20, 264, 42};
    static constexpr TRect LblMode{8, 52, 84, 68};
    static constexpr TRect CmbMode{84, 48, 264, 70};
    static constexpr TRect LblOpaque{8, 82, 84, 98};
    static constexpr TRect EdtOpaque{84, 78, 136, 100};
    static constexpr TRect LblOpaquePercent{140, 82, 160, 98};
    static constexpr TRect BoxOpaque{8, 104, 264, 120};
    static constexpr TRect ChkDither{8, 136, 200, 156};
    static constexpr TRect GrpDither{8, 160, 280, 204};
    // Inside GrpDither.
    static constexpr TRect LblDither{8, 4, 84, 20};
    static constexpr TRect EdtDither{84, 0, 136, 22};
    static constexpr TRect LblDitherPercent{140, 4, 160, 20};
    static constexpr TRect BoxDither{8, 26, 264, 42};
    static constexpr TRect GrpPositionSize{8, 216, 384, 368};
    // Inside GrpPositionSize.
    static constexpr TRect BoxPreview{8, 16, 140, 148};
    static constexpr TRect LblX{152, 24, 200, 40};
    static constexpr TRect EdtX{200, 20, 264, 42};
    static constexpr TRect LblXUnit{268, 24, 320, 40};
    static constexpr TRect LblY{152, 52, 200, 68};
    static constexpr TRect EdtY{200, 48, 264, 70};
    static constexpr TRect LblYUnit{268, 52, 320, 68};
    static constexpr TRect LblW{152, 80, 200, 96};
    static constexpr TRect LblWidth{200, 80, 264, 96};
    static constexpr TRect LblWUnit{268, 80, 320, 96};
    static constexpr TRect LblH{152, 108, 200, 124};
    static constexpr TRect LblHeight{200, 108, 264, 124};
    static constexpr TRect LblHUnit{268, 108, 320, 124};
    static constexpr TRect ChkCrop{152, 128, 368, 148};
};

class CLayerOptionState {
  public:
    // A layer: value shown, imageSize its stored image's size, docSize its visible size.
    CLayerOptionState(const TLayerOptionValue& value, sSize imageSize, sSize docSize);
    // A mask: hasImage false for a mask that holds no image (then imageSize is not used).
    CLayerOptionState(const TMaskOptionValue& value, bool hasImage, sSize imageSize, sSize docSize);
    CLayerOptionState(const CLayerOptionState&) = delete;
    CLayerOptionState& operator=(const CLayerOptionState&) = delete;

    bool isMask() const { return FMask; }
    // "レイヤのプロパティ", or "%sのプロパティ" of "マスク".
    std::string caption() const;

    // ---- what the user does ----
    void setName(std::string name) { FName = std::move(name); }
    void chooseMode(int32_t item);
    // Typed numbers (the number managers' parsing and limits).
    void typeOpacity(const std::string& text) { FNumOpaque.SetString(nullptr, text); }
    void typeDither(const std::string& text) { FNumDither.SetString(nullptr, text); }
    void typeX(const std::string& text) { FNumX.SetString(nullptr, text); }
    void typeY(const std::string& text) { FNumY.SetString(nullptr, text); }
    // The trackbars moved: the number becomes position x 100.
    void setOpacityPosition(float p) { FNumOpaque.setValue(p * 100.0f); }
    void setDitherPosition(float p) { FNumDither.setValue(p * 100.0f); }
    void setDither(bool on);
    void setCrop(bool on) { FCrop = on && FCropEnabled; }

    // ---- what the dialog shows ----
    const std::string& name() const { return FName; }
    int32_t modeItem() const { return FModeItem; }
    // "%1.0f" of each number; the trackbars' positions (number / 100).
    std::string opacityText() const;
    std::string ditherText() const;
    std::string xText() const;
    std::string yText() const;
    float opacityPosition() const { return FNumOpaque.Value() / 100.0f; }
    float ditherPosition() const { return FNumDither.Value() / 100.0f; }
    bool dither() const { return FDither; }
    // "濃度(&E)", its trackbar, field and "%": enabled exactly while dither is on.
    bool ditherControlsEnabled() const { return FDither; }
    // The position fields, size labels and crop switch: off for a mask without an image.
    bool positionEnabled() const { return FPositionEnabled; }
    bool cropEnabled() const { return FCropEnabled; }
    bool crop() const { return FCrop; }
    // "%d" of the stored sides.
    std::string widthText() const;
    std::string heightText() const;
    TNumMngr& NumOpaque() { return FNumOpaque; }
    TNumMngr& NumDither() { return FNumDither; }
    TNumMngr& NumX() { return FNumX; }
    TNumMngr& NumY() { return FNumY; }

    // What OK answers: the position rounded half away from zero, the crop switch, the name,
    // and for a layer the mode of the item, the opacity and density as levels and the switch.
    TLayerOptionValue layerResult() const;
    TMaskOptionValue maskResult() const;

    // Called after every change the state made itself, for the window to show it again.
    void setOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

  private:
    void setupPosition(const TPoint& pos, sSize imageSize, sSize docSize);
    void changed();

    bool FMask = false;
    std::string FName;
    int32_t FModeItem = 0;
    bool FDither = false;
    bool FCrop = false;
    bool FCropEnabled = false;
    bool FPositionEnabled = true;
    sSize FImageSize{0, 0};
    TNumMngr FNumOpaque;
    TNumMngr FNumDither;
    TNumMngr FNumX;
    TNumMngr FNumY;
    std::function<void()> FOnChanged;
};
