/*
 * Keeps the caption equal to the path plus the modified mark; SetModified reuses SetPath, so both
 * notify.
 */
#include "ui/pathlabel.h"

void TCustomPathLabel::SetPath(const std::string& Value) {
    FPath = Value;
    FCaption = FModified ? Value + "*" : Value;
    if (OnCaptionChange) OnCaptionChange();
}

void TCustomPathLabel::SetModified(bool Value) {
    if (Value == FModified) return;
    FModified = Value;
    SetPath(FPath);
}
