// The crop of the whole canvas to a box of paper pixels.

#include <cstdint>
#include <memory>
#include <utility>

#include "base/warningbox.h"
#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/undo/undomngrex.h"
#include "events/eventmngr.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

const char* const kMsgCropNoMemory = "メモリ不足により切り抜きの実行に失敗しました！";

bool TPaper::eventEditCrop(TFlowImage* flow, int32_t idx, const sBox& box, bool undo, int32_t ver) {
    // The record needs the layer the command was given on; a replay does not.
    if (!m_lists.layerMngr || (undo && !isIndexValid(idx))) return false;
    if (box.w < 1 || box.w > CBlockImage::kMaxSide || box.h < 1 || box.h > CBlockImage::kMaxSide)
        return false;
    platform::WaitCursorScope wait;
    const sSize size{box.w, box.h};
    std::unique_ptr<CLayerMngr> list = makeResizeLayer(*m_lists.layerMngr, box, size, ver != 0);
    if (!list) {
        showWarningMsg(kMsgCropNoMemory);
        updateMaskPreview();
        return false;
    }
    __replaceLayerMngr(box.w, box.h, list);
    // list now holds the layers as they were before the crop.
    moveMask(negatedPos(box.x, box.y));
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventCropEx(idx, box, ver);
        CUndoObj obj;
        obj.hold(std::move(list));
        SUndoPushData data;
        data.box = box;
        // A record that cannot be pushed leaves the old list with obj, which frees it, and the
        // undo lists are emptied so that no older record refers to the replaced list.
        pushUndo(obj, udcnComplexCrop, idx, 0, 0, 0, data);
    }
    refreshResizedCanvas(flow, box.w, box.h);
    updateMaskPreview();
    return true;
}
