// The magic wand, the bucket fill and the text selection: a coverage is worked out in the flow
// image's alpha (by a seed fill on an image made for the search, or by the text renderer) and
// then becomes the active mask or is painted into a layer with the active pen.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/seedfilltc.h"
#include "paint/stroke.h"
#include "platform/cursor.h"

namespace {

// The work queue of every search: run starts pending at once.
constexpr int32_t kSeedQueueMax = 8192;
// The merge version the view is mixed with while the canvas is hidden.
constexpr uint32_t kViewMixVersion = 0x30003;
const char* const kMsgAreaTooComplex = "領域が複雑すぎます！";

int32_t uidOf(const CMaskData* md) {
    return md != nullptr ? md->uniqueID : -1;
}

// The canvas colour, opaque while it is shown.
uint32_t canvasFill(uint32_t canvas, bool shown) {
    // Whatever top byte the canvas colour carries is replaced: 0x00336699 becomes 0xFF336699 while
    // shown and stays 0x00336699 while hidden, so the layers are then mixed over a ground with
    // zero alpha.
    return (canvas & 0x00FFFFFFu) | (shown ? 0xFF000000u : 0u);
}

// Runs one search from pos (paper coordinates) into alpha, cleared first; without
// anti-aliasing the inside of the area becomes solid.  False when the fill refuses the start
// or runs out of its queue (the warning shown, the alpha cleared again).
bool runSeedFill(CSeedFillTC& filler, TChannel& alpha, const sPos& pos, int32_t limit, bool anti,
                 const sSize& paper) {
    // The whole alpha plane is cleared, even beyond the paper, because the callers hand the entire
    // plane on and anything left from an earlier search would count as coverage.
    const sBox whole{0, 0, alpha.FPSZ().x, alpha.FPSZ().y};
    alpha.fillBox(whole, 0);
    filler.setAntiAlias(anti);
    if (!filler.start(pos, TPaper::squareLimit(limit))) return false;
    // When more run starts are pending than the queue holds, the area found so far is incomplete;
    // it is wiped so that no partial coverage becomes a mask or paint.
    if (filler.chkOverflow()) {
        showWarningMsg(kMsgAreaTooComplex);
        alpha.fillBox(whole, 0);
        return false;
    }
    if (!anti) alpha.modifyEdge(sBox{0, 0, paper.x, paper.y}, markInterior255);
    return true;
}

// The coverage in flow's alpha over box put into layer idx with the pen (erased with erase),
// the layer and the view refreshed, and the layer loaded into flow afresh.
void putCoverage(TPaper& paper, TFlowImage& flow, TStroke& stroke, int32_t idx, const sBox& box,
                 bool erase) {
    // The pen works on the flow's copy of the layer, so the order matters: blend through the
    // alpha, let refreshView carry the box from the flow to the layer and the view, and reload
    // last. Reloading earlier would drop the paint just applied.
    if (erase)
        paper.flowBltAlphaEraseMask(flow, stroke, box);
    else
        paper.flowBltAlphaStd(flow, stroke, box);
    paper.refreshView(&flow, idx, box, true);
    paper.setFlow(&flow, idx, true);
}

}  // namespace

int32_t TPaper::squareLimit(int32_t limit) {
    // The square is taken in 64 bits and clamped: a limit of 10 gives 200 and 32767 gives
    // 2147352578, but 32768 would give 2147483648, one more than int32_t holds, and comes back as
    // 2147483647.
    const int64_t v = 2 * int64_t(limit) * int64_t(limit);
    return int32_t(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

// ---- the images searched ---------------------------------------------------------------------

std::unique_ptr<TMTC> TPaper::makeViewImage(int32_t idx, wandOptTarget target) const {
    // Builds a paper-sized image in paper coordinates, owned by the caller. Null means that the
    // layer or its image is absent or that memory ran out; the layer at idx must exist even when
    // the whole view is the target.
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return nullptr;
    try {
        auto tc = std::make_unique<TMTC>();
        if (!tc->Resize(m_canvas.m_paperSize.x, m_canvas.m_paperSize.y) || !tc->isEnable())
            return nullptr;
        // With the layer alone as target, its pixels are copied over zeroes, and neither its
        // visibility nor the canvas colour plays a part. The negated viewPos brings it to the
        // paper: with viewPos.X at 30, layer x 30 lands on paper x 0.
        if (target == wotLayer) {
            tc->fillAll(0);
            ld->imageTC->bltTo(*tc, -ld->viewPos.X, -ld->viewPos.Y, 255, true);
            return tc;
        }
        tc->fillAll(canvasFill(m_canvas.m_canvascolor, m_view.bVisCanvasCol));
        const sPos at{0, 0};
        for (int32_t i = 0; i < getLayerCount(); ++i) {
            const CLayerData* l = getLayerData(i);
            if (l == nullptr || l->imageTC == nullptr || !l->visible) continue;
            const sBox box{l->viewPos.X, l->viewPos.Y, m_canvas.m_paperSize.x,
                           m_canvas.m_paperSize.y};
            if (m_view.bVisCanvasCol)
                l->imageTC->layerBltTo(*tc, layerBltAttr(*l), at, box, false);
            else
                l->mixToEx(*tc, at, box, kViewMixVersion);
        }
        return tc;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Merges the visible layers into the flow's own image over the area ar. The area is filled in even
// when an earlier merge is reused, and left untouched when there are no layers.
bool TPaper::makeViewImage(TFlowImage& flow, sRect& ar) {
    if (getLayerCount() <= 0) return false;
    findMaxRect(ar);
    // The type doubles as a cache mark: a flow already holding the merged view is not merged
    // again, so a fresh merge needs the type changed first.
    if (flow.ImageType() == fitVramCache) return true;
    flow.changeSize(false);
    TMTC& tc = flow.Image();
    tc.fillAll(canvasFill(m_canvas.m_canvascolor, m_view.bVisCanvasCol));
    for (int32_t i = 0; i < getLayerCount(); ++i) {
        const CLayerData* l = getLayerData(i);
        if (l == nullptr || l->imageTC == nullptr || !l->visible) continue;
        // Example: viewPos.X 20 puts the layer's left edge at paper x -20; with ar.x0 at -50 it
        // lands at -20 + 50 = 30 in the merged image.
        const sPos at{-l->viewPos.X - ar.x0, -l->viewPos.Y - ar.y0};
        const sBox box{0, 0, l->imageTC->width(), l->imageTC->height()};
        if (m_view.bVisCanvasCol)
            l->imageTC->layerBltTo(tc, layerBltAttr(*l), at, box, false);
        else
            l->mixToEx(tc, at, box, kViewMixVersion);
    }
    flow.setImageType(fitVramCache);
    return true;
}

// ---- magic wand ------------------------------------------------------------------------------

bool TPaper::eventMagicWand(TFlowImage* flow, int32_t idx, const sPos& pos, eMaskAddType mat,
                            bool anti, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (flow == nullptr || ld == nullptr || !m_lists.maskMngr) return false;
    return guardedEdit([&] {
        platform::WaitCursorScope wait;
        const CAppProfile& prof = AppProfile();
        std::unique_ptr<TMTC> src = makeViewImage(idx, wandOptTarget(prof.wandTarget & 0xFF));
        if (src == nullptr) return false;
        TChannel& alpha = flow->Alpha();
        CSeedFillTCWithAlpha filler(kSeedQueueMax, src.get(), &alpha,
                                    sRect{0, 0, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y});
        const sPos onPaper{pos.X - ld->viewPos.X, pos.Y - ld->viewPos.Y};
        if (!runSeedFill(filler, alpha, onPaper, prof.wandLimit, anti, m_canvas.m_paperSize))
            return false;
        // With a positive viewPos the coverage goes on as a paper-sized mask at offset 0, 0;
        // otherwise the layer's own size and viewPos describe it. The two paths also record
        // different events.
        if (ld->viewPos.X > 0 || ld->viewPos.Y > 0)
            return __eventMagicWandEx(flow, idx, pos, sPos{0, 0}, m_canvas.m_paperSize, mat, anti,
                                      undo);
        return __eventMagicWand_Old(flow, idx, pos, mat, anti, undo);
    });
}

bool TPaper::replaceActiveMask(TFlowImage& flow, int32_t idx, const sSize& sz, const sPos& ofs,
                               eMaskAddType mat, bool undo,
                               const std::function<void(int32_t cur)>& record) {
    // The index is read before the replacement and the unique id after it: the undo record needs
    // the place of the mask that left and the id of the one now standing there.
    const int32_t cur = getActiveMaskIndex();
    std::unique_ptr<CMaskData> replaced;
    if (!m_lists.maskMngr->replaceMask(cur, flow.Alpha(), sz, ofs, replaced, mat)) return false;
    if (undo) {
        // The callback runs only when an event manager exists, so the callbacks use the manager
        // unchecked. It must come before the callers reload the flow, because the events take the
        // coverage from its alpha.
        if (m_lists.eventMngr && record) record(cur);
        CUndoObj obj;
        obj.hold(std::move(replaced));
        pushMaskRecord(obj, udcnMaskReplace, idx, cur, uidOf(getActiveMaskData()), 0);
    }
    m_selection.bEnbMask = true;
    m_selection.bVisMask = true;
    // The ants only show the selection: a selection left without an edge (one the combination
    // emptied) is made all the same, and its recorded event plays.
    m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
    invalidateView(false);
    updateSelectWindow(-1);
    return true;
}

bool TPaper::__eventMagicWand_Old(TFlowImage* flow, int32_t idx, const sPos& pos, eMaskAddType mat,
                                  bool anti, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr || !m_lists.maskMngr)
        return false;
    const CAppProfile& prof = AppProfile();
    const bool ok =
        replaceActiveMask(*flow, idx, {ld->imageTC->width(), ld->imageTC->height()}, ld->viewPos,
                          mat, undo, [&](int32_t cur) {
                              // The last argument keeps the events apart: pushEventAlpha takes 0
                              // for a fill, 1 for the wand and 4 for an erasing fill;
                              // pushEventAlphaEx takes 2, 3 and 5 for the same.
                              m_lists.eventMngr->pushEventAlpha(
                                  idx, cur, flow->Alpha(), &pos, mat, uint8_t(prof.wandTarget),
                                  uint16_t(prof.wandLimit), uint8_t(anti), 1);
                          });
    setFlow(flow, idx, true);
    return ok;
}

bool TPaper::__eventMagicWandEx(TFlowImage* flow, int32_t idx, const sPos& pos, const sPos& ofs,
                                const sSize& sz, eMaskAddType mat, bool anti, bool undo) {
    if (flow == nullptr || getLayerData(idx) == nullptr || !m_lists.maskMngr) return false;
    const CAppProfile& prof = AppProfile();
    const bool ok = replaceActiveMask(*flow, idx, sz, ofs, mat, undo, [&](int32_t cur) {
        m_lists.eventMngr->pushEventAlphaEx(idx, cur, flow->Alpha(), pos, ofs, sz, mat,
                                            uint8_t(prof.wandTarget), uint16_t(prof.wandLimit),
                                            uint8_t(anti), 3);
    });
    // A flow that holds the merged view is left as it is: loading the layer into it would destroy
    // the merge that makeViewImage keeps for reuse.
    if (flow->ImageType() != fitVramCache) setFlow(flow, idx, true);
    return ok;
}

// ---- seed fill -------------------------------------------------------------------------------

bool TPaper::eventSeedFill(TFlowImage* flow, int32_t idx, const sPos& pos, bool anti, bool erase,
                           bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr) return false;
    return guardedEdit([&] {
        platform::WaitCursorScope wait;
        const CAppProfile& prof = AppProfile();
        std::unique_ptr<TMTC> src = makeViewImage(idx, wandOptTarget(prof.fillTarget & 0xFF));
        if (src == nullptr) return false;
        // The pen puts the coverage into the flow's copy of the layer: the flow must hold it.
        setFlow(flow, idx, false);
        TChannel& alpha = flow->Alpha();
        const sRect paper{0, 0, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y};
        const CMaskData* md = getActiveMaskData();
        std::unique_ptr<CSeedFillTC> filler;
        // With an active mask image, the search also receives the mask and its position. Both
        // fillers only borrow src, the alpha and the mask, which outlive them here.
        if (hasMask(md))
            filler = std::make_unique<CSeedFillTCWithMask>(kSeedQueueMax, src.get(), &alpha, paper,
                                                           md->viewPos, md->maskTC.get());
        else
            filler =
                std::make_unique<CSeedFillTCWithAlpha>(kSeedQueueMax, src.get(), &alpha, paper);
        const sPos onPaper{pos.X - ld->viewPos.X, pos.Y - ld->viewPos.Y};
        if (!runSeedFill(*filler, alpha, onPaper, prof.fillLimit, anti, m_canvas.m_paperSize))
            return false;
        if (ld->viewPos.X > 0 || ld->viewPos.Y > 0) {
            // The coverage moved from paper to layer coordinates.
            const sSize lsz{ld->imageTC->width(), ld->imageTC->height()};
            // The shift goes through a second plane: with viewPos.X at 40, paper x 10 belongs at
            // layer x 50. The alpha is cleared before the copy back, or the unshifted area would
            // be filled as well.
            TChannel onLayer(lsz);
            if (!onLayer.isEnable()) return false;
            alpha.BltPart(&onLayer, sPos{ld->viewPos.X, ld->viewPos.Y},
                          sBox{0, 0, alpha.FPSZ().x, alpha.FPSZ().y});
            alpha.fillBox(sBox{0, 0, alpha.FPSZ().x, alpha.FPSZ().y}, 0);
            onLayer.Blt(&alpha, 0, 0);
            return __eventSeedFillEx(flow, idx, pos, ld->viewPos, lsz, anti, erase, undo);
        }
        return __eventSeedFill_Old(flow, idx, pos, anti, erase, undo);
    });
}

bool TPaper::__eventSeedFill_Old(TFlowImage* flow, int32_t idx, const sPos& pos, bool anti,
                                 bool erase, bool undo) {
    CLayerData* ld = getLayerData(idx);
    TStroke* stroke = getActiveTStroke();
    if (stroke != nullptr) prepareStrokePixelFuncs(*stroke, strokePutTarget());
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr || stroke == nullptr)
        return false;
    sRect r;
    // Without a covered pixel there is nothing to paint and nothing is recorded. Otherwise the
    // bounding box limits the undo record and the refresh to the touched part.
    if (!flow->Alpha().findRect(r)) return false;
    const sBox box = rectToBox(r);
    if (undo) {
        const CAppProfile& prof = AppProfile();
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventAlpha(
                idx, getActiveMaskIndex(), flow->Alpha(), &pos, matNew, uint8_t(prof.fillTarget),
                uint16_t(prof.fillLimit), uint8_t(anti), erase ? 4 : 0);
        pushUndo(ld, box, udcnImageBox);
    }
    putCoverage(*this, *flow, *stroke, idx, box, erase);
    return true;
}

bool TPaper::__eventSeedFillEx(TFlowImage* flow, int32_t idx, const sPos& pos, const sPos& ofs,
                               const sSize& sz, bool anti, bool erase, bool undo) {
    CLayerData* ld = getLayerData(idx);
    TStroke* stroke = getActiveTStroke();
    if (stroke != nullptr) prepareStrokePixelFuncs(*stroke, strokePutTarget());
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr || stroke == nullptr ||
        !m_lists.layerMngr)
        return false;
    sRect r;
    if (!flow->Alpha().findRect(r)) return false;
    const sBox box = rectToBox(r);
    // The offset is relative to the present viewPos. From eventSeedFill, ofs equals viewPos and sz
    // the layer's size, so the difference is 0, 0; other arguments can resize or shift the layer.
    std::unique_ptr<CLayerData> grown =
        ld->createResizeLayer(sz, sPos{ofs.X - ld->viewPos.X, ofs.Y - ld->viewPos.Y});
    if (grown == nullptr) return false;
    grown->copyAttr(*ld);
    const int32_t newId = grown->uniqueID;
    std::unique_ptr<CLayerData> old = m_lists.layerMngr->__replaceLayerData(idx, std::move(grown));
    if (old == nullptr) return false;
    setFlow(flow, idx, false);
    if (undo) {
        const CAppProfile& prof = AppProfile();
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventAlphaEx(
                idx, getActiveMaskIndex(), flow->Alpha(), pos, ofs, sz, matNew,
                uint8_t(prof.fillTarget), uint16_t(prof.fillLimit), uint8_t(anti), erase ? 5 : 2);
        // The whole old layer goes into the record, which owns it from here on, so undo can swap
        // layers instead of restoring a box.
        CUndoObj held;
        held.hold(std::move(old));
        pushUndo(held, udcnComplexReplaceLayer, idx, newId, 1, 0);
    }
    putCoverage(*this, *flow, *stroke, idx, box, erase);
    return true;
}

// ---- text selection --------------------------------------------------------------------------

bool TPaper::eventSelectText(TFlowImage* flow, int32_t idx, const sBox& box, bool undo) {
    (void)box;
    const CLayerData* ld = getLayerData(idx);
    if (flow == nullptr || ld == nullptr || ld->imageTC == nullptr || !m_lists.maskMngr)
        return false;
    platform::WaitCursorScope wait;
    // The text coverage must already be in the flow's alpha. The empty callback means that the
    // replacement gets an undo record but pushes no event here.
    const bool ok = replaceActiveMask(*flow, idx, {ld->imageTC->width(), ld->imageTC->height()},
                                      ld->viewPos, getMaskAddType(), undo, nullptr);
    TChannel& alpha = flow->Alpha();
    // Cleared on failure too, so that the text does not stay behind as coverage for the next
    // stroke.
    alpha.fillBox(sBox{0, 0, alpha.FPSZ().x, alpha.FPSZ().y}, 0);
    return ok;
}
