/*
 * Swaps a mask's content and makes the step undoable. The replacement comes first, so a failure
 * returns before anything is recorded or refreshed.
 */
#include "filters/maskreplace.h"

#include <memory>

#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/undorec/undodata.h"
#include "foundation/channel.h"

bool replaceMaskRecorded(TPaper& doc, const TChannel& ch, const sSize& sz, const sPos& pos,
                         int32_t idx, int32_t midx, bool record,
                         const std::function<void()>& recordEvent) {
    if (!doc.maskMngr()) return false;
    std::unique_ptr<CMaskData> old;
    if (!doc.maskMngr()->replaceMask(midx, ch, sz, pos, old, matNew)) return false;
    if (record) {
        if (recordEvent) recordEvent();
        // Looked up after the replacement, so the undo entry carries the new mask's uniqueID, or 0
        // without one; obj takes over the old mask.
        const CMaskData* now = doc.getMaskData(midx);
        CUndoObj obj;
        obj.hold(std::move(old));
        doc.pushUndo(obj, udcnMaskReplace, idx, midx, now != nullptr ? now->uniqueID : 0, 0);
    }
    doc.createAnts(&doc.paperSize());
    doc.updateSelectWindow(-1);
    doc.updateAnts(true, true);
    return true;
}
