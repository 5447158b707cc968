#pragma once

// The new layer dialog ("新規レイヤ") without its widgets: the name, the mode list, the three
// initial colours with the neutral colour of the chosen mode marked and selected, the
// transparent switch and the opacity in percent with its trackbar position.  The window
// forwards what the user does and shows what this state says.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/records.h"
#include "shell/layerdialogvalues.h"
#include "ui/nummngr.h"

struct SLayerParam;

// The initial colour items: "白", "黒", "グレー" for 0, 1, 2; empty for anything else.
inline constexpr int32_t kInitialColorCount = 3;
std::string getInitialColorName(int32_t index);

// The places of the dialog's controls in its client area (OK and "キャンセル" of the dialog
// base sit at the right).
struct TFormNewLayerLayout {
    static constexpr sSize ClientSize{328, 148};
    static constexpr TRect LblName{8, 12, 84, 28};
    static constexpr TRect EdtName{84, 8, 216, 30};
    static constexpr TRect LblMode{8, 42, 84, 58};
    static constexpr TRect CmbMode{84, 38, 216, 60};
    static constexpr TRect LblColor{8, 72, 84, 88};
    static constexpr TRect CmbColor{84, 68, 160, 90};
    static constexpr TRect ChkTransparent{164, 68, 216, 90};
    static constexpr TRect LblOpaque{8, 102, 84, 118};
    static constexpr TRect EdtOpaque{84, 98, 136, 120};
    static constexpr TRect LblOpaquePercent{140, 102, 160, 118};
    static constexpr TRect BoxOpaque{8, 124, 216, 140};
};

class CNewLayerState {
  public:
    // Mode item 0, the white item, transparent, opacity 100 %.
    CNewLayerState();
    CNewLayerState(const CNewLayerState&) = delete;
    CNewLayerState& operator=(const CNewLayerState&) = delete;

    // ---- what the user does ----
    // A mode item chosen: when its mode's row differs from the last one the colour items get
    // their plain names again and, for a neutral mode, the item of its fill colour (black for
    // 0, white for 0xFFFFFF, grey for any other) is renamed "<name>( 中性色 )" and selected;
    // for another mode the white item is selected.  An item outside the list is the first.
    void chooseMode(int32_t item);
    void chooseColor(int32_t item);
    void setTransparent(bool on) { FTransparent = on; }
    // A typed opacity (the number manager's parsing and limits, 0..100).
    void typeOpacity(const std::string& text) { FNumOpaque.SetString(nullptr, text); }
    // The trackbar moved: the opacity becomes position x 100.
    void setOpacityPosition(float p) { FNumOpaque.setValue(p * 100.0f); }

    // ---- what the dialog shows ----
    int32_t modeItem() const { return FModeItem; }
    int32_t colorItem() const { return FColorItem; }
    const std::string& colorText(int32_t item) const;
    bool transparent() const { return FTransparent; }
    // "%1.0f" of the opacity; the trackbar's position, opacity / 100.
    std::string opacityText() const;
    float opacityPosition() const { return FNumOpaque.Value() / 100.0f; }
    TNumMngr& NumOpaque() { return FNumOpaque; }

    // What OK answers under the name: the mode of the item, the opacity as a level, and the
    // colour item's colour (0xFFFFFF, 0, 0x7F7F7F) with 0xFF000000 added when not
    // transparent.
    TNewLayerValue result(const std::string& name) const;

    // Called after every change the state made itself (the mode's colour choice, the
    // opacity), for the window to show it again.
    void setOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

  private:
    void changed();

    TNumMngr FNumOpaque;
    const SLayerParam* FLayerParam = nullptr;
    int32_t FModeItem = 0;
    int32_t FColorItem = 0;
    bool FTransparent = true;
    std::array<std::string, kInitialColorCount> FColorText;
    std::function<void()> FOnChanged;
};
