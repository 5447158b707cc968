// The layer move with the selection as a recorded event gives it: the move state comes with
// the event instead of being worked out again.

#include "document/paper.h"

bool TPaper::eventLayerSelectMoveEx(TFlowImage* flow, int32_t idx, int32_t midx, int32_t t,
                                    const sPos& ofs, bool undo) {
    if (undo || t == 0) return eventLayerSelectMove(flow, idx, midx, ofs, undo);
    if (!eventLayerMoveEx(flow, idx, t, ofs.X, ofs.Y, 1, false)) return false;
    return moveSelect(midx, ofs, true);
}
