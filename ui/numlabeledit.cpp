/*
 * Brackets an in-place edit: the manager's value is noted at the start, then replaced by the typed
 * text or put back.
 */
#include "ui/numlabeledit.h"

void TNumLabelEditCore::BeginEdit() {
    if (Associate() != nullptr) FOldValue = Associate()->Value();
    if (OnEditEnter) OnEditEnter();
}

void TNumLabelEditCore::EndEdit(TModalResult Result, const std::string& Text) {
    if (OnEditExit) OnEditExit();
    TNumMngr* m = Associate();
    if (m == nullptr) return;
    if (Result == mrOk) {
        m->SetString(nullptr, Text);
    } else {
        m->SetNumber(nullptr, FOldValue);
    }
}
