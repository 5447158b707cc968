/*
 * Sets up the wrapping number behind the rotation dialog and formats its angle.
 */
#include "shell/rotationstate.h"

#include "ui/numformat.h"

CRotationState::CRotationState(float start) {
    FNumValue.beginLoading();
    FNumValue.setValueMin(-999.0f);
    FNumValue.setValueMax(999.0f);
    FNumValue.setWrapMin(-180.0f);
    FNumValue.setWrapMax(180.0f);
    FNumValue.setWrapAround(true);
    FNumValue.setValueCenter(0.0f);
    FNumValue.setValueDefault(0.0f);
    FNumValue.endLoading();
    // Set last, when the wrap range already holds: a start of 190 becomes -170.
    FNumValue.setValue(start);
}

std::string CRotationState::angleText() const {
    return formatNumber("%1.4g", FNumValue.Value());
}
