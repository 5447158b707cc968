// The layer events of the oldest edition's playback: adding a layer on top and moving a layer's
// pixels.  Neither records an event or an undo record.  Layers of that edition always have the
// paper's size and view position (0, 0), so a move shifts the pixels instead of the view.

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "document/geometry/layergeometry_pass.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"

namespace {

constexpr int32_t kFar = CBlockImage::kMaxSide + 1;

}  // namespace

bool TPaper::orgEventLayerAdd(TFlowImage* flow, TLayerMode lm) {
    // A mode read from the stream is checked before it reaches the layer.
    if (!CanLayerAdd(-1) || !isValidLayerMode(lm)) return false;
    const int32_t at = CreateLayer(MaxLayer() + 1, lm, 255, true);
    if (!isIndexValid(at)) return false;
    m_lists.layerMngr->setDefaultCaption(at, 1);
    EventLayerActive(flow, MaxLayer());
    EventLayerClear(flow, ActiveLayer(), false);
    return true;
}

bool TPaper::orgEventLayerMove(TFlowImage* flow, int32_t idx, int32_t x, int32_t y) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    setFlow(flow, idx, false);
    try {
        // The new image is made whole before the layer gives up its old one.
        auto moved = std::make_unique<CBlockVMTC>(m_canvas.m_paperSize.x, m_canvas.m_paperSize.y);
        if (!moved->isEnable()) return false;
        moved->clearImage(ld->mode);
        if (!isDrawProcNew()) moved->setAlphaAll(255);
        // An offset beyond the largest side lands wholly outside either way.
        const sPos at{std::clamp(x, -kFar, kFar), std::clamp(y, -kFar, kFar)};
        if (!copyImageAt(*moved, *ld->imageTC, at)) return false;
        moved->shrinkMemory();
        ld->replaceImage(std::move(moved));
    } catch (const std::bad_alloc&) {
        return false;
    }
    markModified(true);
    refreshView(flow, idx, false);
    return true;
}
