// The merge of all visible layers into one layer at the bottom of the list.  The merged layer
// spans every visible layer; it is composed in full before the document changes, then the
// visible layers above the bottom one leave the list and the merged layer takes the bottom
// one's place.  The undo record keeps the bottom layer and every layer taken out, each with its
// old index.

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/transrestore.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undodata.h"
#include "foundation/blockimage.h"
#include "platform/cursor.h"

bool TPaper::eventBindLayerAll(TFlowImage* flow, int32_t tp, int32_t ver, bool undo) {
    int32_t top = -1;
    if (!canBindLayerAll(top, tp, ver)) return false;
    const int32_t prevActive = ActiveLayer();
    platform::WaitCursorScope wait;
    try {
        sRect r;
        findMaxVisRect(r, true);
        const CLayerData& bottom = *getLayerData(top);
        // The sides are worked out in 64 bits: a layer far off the paper cannot wrap them.
        const int64_t w = int64_t(r.x1) - r.x0;
        const int64_t h = int64_t(r.y1) - r.y0;
        if (w > CBlockImage::kMaxSide || h > CBlockImage::kMaxSide) throw std::bad_alloc();
        auto merged = std::make_unique<CLayerData>(0, false);
        if (!merged->createLayer(int32_t(w), int32_t(h), LM_STD)) throw std::bad_alloc();
        merged->viewPos = sPos{-r.x0, -r.y0};
        merged->viewSize = m_canvas.m_paperSize;
        merged->title = bottom.title;
        merged->imageTC->clearImage(bottom.mode);

        m_lists.layerMngr->renumberIndex();
        tblLyrGrpAttr tbl{};
        for (int32_t i = top; i <= MaxLayer();) {
            const int32_t n = m_lists.layerMngr->countClipMember(i);
            CLayerData& ld = *getLayerData(i);
            const uint8_t e = updtGrpLyrTbl(i, tbl);
            if (e == 0 || !ld.visible || ld.imageTC == nullptr) {
                i += n + 1;
                continue;
            }
            // A clipping base is merged with its clipped layers already put onto a copy of it,
            // which keeps the base's own opacity.
            std::unique_ptr<CLayerData> clipped;
            if (n > 0) {
                clipped = m_lists.layerMngr->bindClipGroup(i);
                if (clipped == nullptr) return false;
            }
            sRect lr;
            ld.getLayerRect(lr);
            sBox box{0, 0, ld.imageTC->width(), ld.imageTC->height()};
            sPos pos{lr.x0 - r.x0, lr.y0 - r.y0};
            const CTransRestore keep(ld);
            ld.trans = e;
            if (tp == 0) {
                merged->imageTC->layerBlt(clipped ? *clipped->imageTC : *ld.imageTC,
                                          layerBltAttr(ld), pos, box);
            } else {
                merged->mixWithEx(clipped ? *clipped : ld, pos, box, uint32_t(ver));
            }
            i += n + 1;
        }

        // The list the record keeps: the bottom layer first (put in at the swap), then the
        // visible layers above it, each keeping its index.  Room is made first, so nothing can
        // fail once layers leave the document.
        TLayerList taken;
        taken.reserve(size_t(getLayerCount()));
        taken.push_back(nullptr);
        for (int32_t i = top + 1; i <= MaxLayer();) {
            if (getLayerData(i)->visible) {
                taken.push_back(m_lists.layerMngr->popAt(i));
            } else {
                i += m_lists.layerMngr->countClipMember(i) + 1;
            }
        }
        if (tp == 0) {
            sBox whole{0, 0, merged->imageTC->width(), merged->imageTC->height()};
            merged->imageTC->maskImage(whole, 0xFF000000u, 0xFF000000u);
        }
        merged->imageTC->shrinkMemory();
        merged->resizePreview();
        merged->updatePreview();
        if (undo && m_lists.eventMngr != nullptr) {
            // The merge version's flags (its high half: the main window's merge passes
            // 0x30003) go into the third byte, which older recorders left 0, so that the
            // replay merges as this merge did.
            m_lists.eventMngr->pushEventGlobalData2(10, prevActive, uint16_t(top),
                                                    uint32_t(tp & 0xFF) |
                                                        (uint32_t(ver & 0xFF) << 8) |
                                                        ((uint32_t(ver) >> 16 & 0xFF) << 16),
                                                    0);
        }
        const int32_t mergedId = merged->uniqueID;
        taken[0] = m_lists.layerMngr->__replaceLayerData(0, std::move(merged));
        m_lists.layerMngr->chkCurIndex();
        m_lists.layerMngr->renumberIndex();
        if (undo) {
            CUndoObj held;
            held.hold(std::make_unique<TLayerList>(std::move(taken)));
            pushUndo(held, udcnComplexBindAllLayers, top, mergedId, 0, 0);
        }
        EventLayerActive(flow, top);
        markModified(true);
        PreviewRefresh(false, top, m_canvas.m_paperSize);
        UpdateVRAM(true, true);
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg("メモリ不足により正常に実行できませんでした！");
        return false;
    } catch (const std::exception&) {
        showWarningMsg("例外の発生により正常に実行できませんでした！");
        return false;
    }
}
