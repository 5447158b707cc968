/*
 * Rebuilds a label's caption from its manager's value after each refresh or format change, then
 * reports it.
 */
#include "ui/numlabel.h"

#include "ui/numformat.h"

void TNumLabelCore::SetFormatString(const std::string& Value) {
    if (Value == FFormatString) return;
    FFormatString = Value;
    UpdateValues();
}

void TNumLabelCore::UpdateValues() {
    FCaption = Associate() != nullptr ? formatNumber(FFormatString, Associate()->Value()) : "0";
    if (OnCaptionChange) OnCaptionChange();
}
