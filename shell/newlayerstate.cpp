/*
 * Keeps the choices of the new layer dialog and builds its answer from them. A mode choice can
 * rewrite the colour texts and move the colour selection. Opacity edits go through the number
 * manager, whose callback ends in the same changed() as a mode choice.
 */
#include "shell/newlayerstate.h"

#include "document/image/layermodetable.h"
#include "shell/layerdialogrules.h"
#include "ui/numformat.h"

namespace {

constexpr const char* kNeutralColor = "中性色";
constexpr uint32_t kInitialColors[kInitialColorCount] = {0xFFFFFFu, 0x000000u, 0x7F7F7Fu};

}  // namespace

std::string getInitialColorName(int32_t index) {
    switch (index) {
        case 0:
            return "白";
        case 1:
            return "黒";
        case 2:
            return "グレー";
        default:
            return {};
    }
}

CNewLayerState::CNewLayerState() {
    FNumOpaque.beginLoading();
    FNumOpaque.setValueMin(0.0f);
    FNumOpaque.setValueMax(100.0f);
    FNumOpaque.setValueDefault(100.0f);
    FNumOpaque.setValue(100.0f);
    FNumOpaque.endLoading();
    // Connected after the starting values are in, so setting them does not run changed().
    FNumOpaque.setOnChange([this](TNumMngr&) { changed(); });
    for (int32_t i = 0; i < kInitialColorCount; ++i) FColorText[size_t(i)] = getInitialColorName(i);
    FLayerParam = getLayerModeParam(layerDialogModeOfItem(0));
}

void CNewLayerState::chooseMode(int32_t item) {
    if (item < 0 || item >= kLayerDialogModeCount) item = 0;
    FModeItem = item;
    const SLayerParam* param = getLayerModeParam(layerDialogModeOfItem(item));
    // Rows are compared by address: modes sharing a row keep the user's colour, and a null row
    // changes only FModeItem.
    if (param != nullptr && param != FLayerParam) {
        FLayerParam = param;
        for (int32_t i = 0; i < kInitialColorCount; ++i)
            FColorText[size_t(i)] = getInitialColorName(i);
        if ((param->flags & kMtfNeutral) != 0) {
            // The mask drops the top byte, so a word of 0xFF000000 counts as 0 and selects item 1.
            const uint32_t bg = param->bg.word() & 0xFFFFFFu;
            const int32_t c = bg == 0 ? 1 : bg == 0xFFFFFFu ? 0 : 2;
            FColorText[size_t(c)] = FColorText[size_t(c)] + "( " + kNeutralColor + " )";
            FColorItem = c;
        } else {
            FColorItem = 0;
        }
    }
    changed();
}

void CNewLayerState::chooseColor(int32_t item) {
    // Clamping here keeps FColorItem a valid index for result(); changed() is not called.
    FColorItem = item >= 0 && item < kInitialColorCount ? item : 0;
}

const std::string& CNewLayerState::colorText(int32_t item) const {
    static const std::string none;
    return item >= 0 && item < kInitialColorCount ? FColorText[size_t(item)] : none;
}

std::string CNewLayerState::opacityText() const {
    return formatNumber("%1.0f", FNumOpaque.Value());
}

TNewLayerValue CNewLayerState::result(const std::string& name) const {
    TNewLayerValue v;
    v.Name = name;
    v.LayerMode = layerDialogModeOfItem(FModeItem);
    v.Opaque = percentToLevel(FNumOpaque.Value());
    // Grey without transparency gives 0xFF7F7F7F, with it 0x007F7F7F.
    v.Color = kInitialColors[size_t(FColorItem)] | (FTransparent ? 0u : 0xFF000000u);
    return v;
}

void CNewLayerState::changed() {
    if (FOnChanged) FOnChanged();
}
