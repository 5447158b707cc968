/*
 * Counts the calls the filter engine makes on a window and appends each redraw to a list that
 * nothing here clears.
 */
#include "filters/fltheadless.h"

bool CHeadlessFltWindow::setModified(bool sw) {
    ++setModifiedCalls;
    const bool old = modified;
    modified = sw;
    return old;
}

void CHeadlessFltWindow::dispatchViewFast(int32_t idx, const sRect& rect, bool prv) {
    redraws.push_back({idx, rect, prv});
}

void CHeadlessFltWindow::UpdateNavigatorView() {
    ++navigatorViewCalls;
}

void CHeadlessFltWindow::UpdateLayerView() {
    ++layerViewCalls;
}
