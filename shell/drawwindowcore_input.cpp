#include "shell/drawwindowcore.h"

// The stroke input is not taken yet: every sample is refused.
int32_t CDrawWindowCore::doPaint(float, float, float, TStroke&, bool) {
    return -1;
}

void CDrawWindowCore::chkStrokeEnd(float, float, TStroke&, bool, bool) {}

void CDrawWindowCore::setAutoScrollTimer(bool) {}
