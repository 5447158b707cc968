/*
 * Decides whether a control may react to the pointer, building the other guards on canHover;
 * trackHover and beginHover clear the siblings' hover only once their test has passed.
 */
#include "ui/hoverguard.h"

bool canHover(const THoverControl& Control) {
    return Control.hoverVisible() && Control.hoverEnabled() && !Control.hoverReadOnly();
}

void leaveSiblings(THoverControl& Control) {
    if (!Control.hoverParentHasWindow()) return;
    for (int32_t i = Control.hoverSiblingCount() - 1; i >= 0; --i)
        if (!Control.hoverSiblingIsSelf(i)) Control.hoverSendLeave(i);
}

bool trackHover(THoverControl& Control) {
    if (!canHover(Control)) return false;
    leaveSiblings(Control);
    return true;
}

bool beginHover(THoverControl& Control) {
    // A mouse capture fails this test before a sibling is told anything.
    if (!endHover(Control)) return false;
    leaveSiblings(Control);
    return true;
}

bool endHover(const THoverControl& Control) {
    return canHover(Control) && !Control.hoverMouseCaptured();
}
