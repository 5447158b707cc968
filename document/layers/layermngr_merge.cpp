// Merging a layer into the one below, composing a clipping group into one layer, and the
// helpers of the list's undo and redo entry points.

#include <algorithm>
#include <limits>
#include <new>

#include "base/warningbox.h"
#include "document/layers/layermngr.h"
#include "document/layers/transrestore.h"
#include "foundation/pixelput.h"

namespace {

int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool CLayerMngr::bindLayer(int32_t dst, int32_t src, uint32_t ver, bool undo,
                           std::unique_ptr<CLayerData>* replaced) {
    if (dst == src || !chkIndex(dst) || !chkIndex(src)) return false;
    CLayerData& lower = *m_layers[size_t(dst)];
    CLayerData& upper = *m_layers[size_t(src)];
    if (lower.imageTC == nullptr || upper.imageTC == nullptr) return false;

    try {
        // The result covers both layers: the union of their rectangles on the paper.
        sRect rd;
        sRect rs;
        lower.getLayerRect(rd);
        upper.getLayerRect(rs);
        const int64_t ux0 = std::min(rd.x0, rs.x0);
        const int64_t uy0 = std::min(rd.y0, rs.y0);
        const int64_t ux1 = std::max(rd.x1, rs.x1);
        const int64_t uy1 = std::max(rd.y1, rs.y1);
        const sSize size{saturate32(ux1 - ux0), saturate32(uy1 - uy0)};
        const sPos pos{saturate32(rd.x0 - ux0), saturate32(rd.y0 - uy0)};

        std::unique_ptr<CLayerData> copy = lower.createResizeLayer(size, pos);
        if (copy == nullptr) {
            showWarningMsg(kMsgLayerBindResize);
            return false;
        }
        copy->resizePreview(prevSize.x, prevSize.y);
        copy->__setUniqueID(lower.uniqueID);
        if ((ver & kBindVerCopyAttr) != 0) {
            copy->copyAttr(lower);
        } else {
            copy->title = lower.title;
            copy->trans = lower.trans;
        }
        // The copy is composed in full before it takes the lower layer's place; a version that
        // composes nothing is refused with the list untouched.
        CLayerData& merged = *copy;
        const bool clipped = upper.underLyrClip && !merged.underLyrClip;
        if (!clipped && (ver & 0xFFFF) > 3) return false;
        const sPos spos{saturate32(rs.x0 - ux0), saturate32(rs.y0 - uy0)};
        const sBox sbox{0, 0, upper.imageTC->width(), upper.imageTC->height()};
        bool result = false;
        {
            CTransRestore keep(upper);
            // Inside the merged layer's group the head's opacity applies to its members too.
            if (merged.groupLevel < upper.groupLevel)
                upper.trans = static_cast<uint8_t>(mulDiv255(upper.trans, merged.trans));
            const uint32_t v = ver & 0xFFFF;
            if (clipped) {
                result = merged.imageTC->clipBltBlkTCToLyr(*upper.imageTC, layerBltAttr(upper),
                                                           spos, sbox, true);
            } else if (v == 0) {
                result = merged.mixWith(upper, spos, sbox);
            } else {
                result = merged.mixWithEx(upper, spos, sbox, ver);
            }
        }
        if (!result) return false;
        std::unique_ptr<CLayerData> old = std::move(m_layers[size_t(dst)]);
        m_layers[size_t(dst)] = std::move(copy);
        // lower is no longer in the list; it lives on in old until handed out or freed.
        if (undo && replaced != nullptr) *replaced = std::move(old);
        old.reset();
        merged.imageTC->shrinkMemory();
        merged.updatePreview();
        renumberIndex();
        return result;
    } catch (const std::bad_alloc&) {
        renumberIndex();
        return false;
    }
}

std::unique_ptr<CLayerData> CLayerMngr::bindClipGroup(int32_t idx) {
    const CLayerData* base = getLayer(idx);
    if (base == nullptr || base->imageTC == nullptr) return nullptr;
    try {
        auto nl = std::make_unique<CLayerData>(idx, false);
        if (!nl->createLayer(*base)) {
            showWarningMsg(kMsgLayerInitFailed);
            return nullptr;
        }
        for (int32_t j = idx + 1; j < getLayerCount() && m_layers[size_t(j)]->underLyrClip; ++j) {
            const CLayerData& m = *m_layers[size_t(j)];
            if (!m.visible || m.imageTC == nullptr) continue;
            // The whole member image, placed so that the paper origins of the two layers meet;
            // what lies outside the base is clipped by the blit.
            const sPos dpos{saturate32(int64_t(base->viewPos.X) - m.viewPos.X),
                            saturate32(int64_t(base->viewPos.Y) - m.viewPos.Y)};
            const sBox box{0, 0, m.imageTC->width(), m.imageTC->height()};
            nl->imageTC->clipBltBlkTCToLyr(*m.imageTC, layerBltAttr(m), dpos, box, true);
        }
        return nl;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgLayerInitFailed);
        return nullptr;
    }
}

// ---- undo and redo ----

bool CLayerMngr::findUndoTarget(const CUndoData& rec, int32_t& idx, CLayerData*& ld,
                                udUpdateType& ut) const {
    ut = rec.getUpdateType();
    findLayer(rec.layerID, idx, ld);
    // A complex record carries the layers it puts back; every other kind needs its layer.
    return ld != nullptr || rec.dataType == uddtComplex;
}

TRect CLayerMngr::boxToTRect(const sBox& b) {
    return TRect{b.x, b.y, saturate32(int64_t(b.x) + b.w), saturate32(int64_t(b.y) + b.h)};
}

void showLayerUndoFailed() {
    showWarningMsg(kMsgUndoFailed);
}
