/*
 * Stands in for the window, pen and palette that a document calls, recording instead of
 * displaying. A later call overwrites the values kept from an earlier one, while the counters go
 * on rising, so read the kept values before the next call. The selection commands instead append
 * to a list through noteCmd and return a preset answer. Two methods do real work: fillBG paints
 * into the image it is handed, and createStrokeMngr returns a manager.
 */
#include "document/paperheadless.h"

#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngrs.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"

void CHeadlessStroke::SetDrawLayer(int32_t idx) {
    drawLayer = idx;
    ++setDrawLayerCalls;
}

bool CHeadlessPaperOwner::setModified(bool sw) {
    const bool before = modified;
    modified = sw;
    ++setModifiedCalls;
    return before;
}

void CHeadlessPaperOwner::updateCaption(bool clr) {
    lastCaptionClear = clr;
    ++updateCaptionCalls;
}

void CHeadlessPaperOwner::fillBG(TMTC& dst, const sRect* r) {
    ++fillBGCalls;
    sBox box;
    if (r != nullptr) {
        // Corners become a position and a size: x0 = 10 and x1 = 30 give a width of 20.
        box = {r->x0, r->y0, r->x1 - r->x0, r->y1 - r->y0};
    } else if (!dst.getBox(box)) {
        return;
    }
    // The mask clears the top byte, so 0xFF808080 is painted as 0x00808080.
    dst.fillBox(box, bgColor & 0x00FFFFFFu);
}

void CHeadlessPaperOwner::showGrid(const sBox& box) {
    lastGridBox = box;
    ++showGridCalls;
}

// Shares its counter with the overload above but leaves lastGridBox as it was.
void CHeadlessPaperOwner::showGrid() {
    ++showGridCalls;
}

void CHeadlessPaperOwner::EraseBrushGhost() {
    ++eraseGhostCalls;
}

void CHeadlessPaperOwner::invalidate(bool erase) {
    lastInvalidateErase = erase;
    ++invalidateCalls;
}

bool CHeadlessPaperOwner::askOkCancel(const std::string& text) {
    ++askCalls;
    lastAskText = text;
    return answerOK;
}

void CHeadlessPaperOwner::UpdateAllPartWithVramCache(const sBox& box) {
    ++vramCacheRedraws;
    lastVramCacheBox = box;
}

void CHeadlessToolPalette::FPreviewMakeImage(TPaper& sender) {
    ++previewMakeCalls;
    previewSender = &sender;
}

void CHeadlessToolPalette::SetDisplaySize(const void* sender, int32_t x, int32_t y) {
    displaySender = sender;
    displaySize = {x, y};
    ++setDisplaySizeCalls;
}

void CHeadlessToolPalette::UpdateLayerView() {
    ++updateLayerViewCalls;
}

void CHeadlessToolPalette::UpdateLayerView(int32_t idx) {
    lastLayerListIndex = idx;
    ++updateLayerListCalls;
}

std::unique_ptr<IPaperStrokeMngr> CHeadlessMainWindow::createStrokeMngr(ePaintLevel lv,
                                                                        TStroke* strk,
                                                                        IStrokeRender* render) {
    ++createStrokeMngrCalls;
    // An empty std::function throws when called, hence the test first.
    return makeStrokeMngr ? makeStrokeMngr(lv, strk, render)
                          : makePaperStrokeMngr(lv, strk, render);
}

void CHeadlessPaperOwner::updateViewPart(const sRect& r) {
    lastViewPart = r;
    ++updateViewPartCalls;
}

bool CHeadlessStroke::switchMaskProtection(bool sw, bool updt) {
    (void)updt;
    ++switchMaskProtectionCalls;
    // Compared before the store, since afterwards the two would always agree.
    const bool changed = sw != maskProtection;
    maskProtection = sw;
    return changed;
}

void CHeadlessPaperOwner::refreshAfterEvent(bool formsize, bool prev, bool mk) {
    (void)prev;
    (void)mk;
    lastRefreshFormSize = formsize;
    ++refreshAfterEventCalls;
}

// ---- selection commands ----

bool CHeadlessPaperOwner::noteCmd(SWindowCmd cmd, const TChannel* ch) {
    // The length of alpha tells the cases apart: 0 without a channel, 1 for an all-zero one,
    // otherwise 5. The sum separates channels that share a rectangle: a 2 by 2 block of 255 adds
    // up to 1020, one of 128 to 512.
    if (ch != nullptr) {
        sRect r;
        if (ch->findRect(r)) cmd.alpha = {r.x0, r.y0, r.x1, r.y1};
        uint64_t sum = 0;
        const sSize sz = ch->FPSZ();
        for (int32_t y = 0; y < sz.y; ++y)
            for (int32_t x = 0; x < sz.x; ++x) sum += ch->getColor(x, y);
        cmd.alpha.push_back(int64_t(sum));
    }
    windowCmds.push_back(std::move(cmd));
    return cmdResult;
}

bool CHeadlessPaperOwner::doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) {
    return noteCmd({"doSelectDelete", {idx, color, undo, rec}, {}}, nullptr);
}

bool CHeadlessPaperOwner::doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) {
    (void)strk;
    SWindowCmd cmd{"doFontDraw", {}, {}};
    // A null box adds nothing, leaving two values instead of six, so the flags are best read from
    // the end.
    if (box != nullptr) cmd.values = {box->x, box->y, box->w, box->h};
    cmd.values.push_back(trgtMask);
    cmd.values.push_back(undo);
    return noteCmd(std::move(cmd), flow != nullptr ? &flow->Alpha() : nullptr);
}

bool CHeadlessPaperOwner::selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                                       int32_t count) {
    return noteCmd({"selectExpand", {idx, midx, record, shape, count}, {}}, nullptr);
}

bool CHeadlessPaperOwner::selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                                       int32_t count) {
    return noteCmd({"selectShrink", {idx, midx, record, shape, count}, {}}, nullptr);
}

bool CHeadlessPaperOwner::replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record,
                                               const SPicCol* cols, const SColorMask& mask,
                                               int32_t midx) {
    SWindowCmd cmd{
        "replaceMaskByChannel", {idx, record, midx, mask.cnt, mask.isVRAM, mask.mode}, {}};
    // cols must hold at least mask.cnt entries. Each adds three values to the six above, so a
    // count of 2 gives 12; with null cols the count is still noted but no colours follow.
    for (int32_t i = 0; cols != nullptr && i < mask.cnt; ++i) {
        cmd.values.push_back(cols[i].col.word());
        cmd.values.push_back(cols[i].sign);
        cmd.values.push_back(cols[i].range);
    }
    return noteCmd(std::move(cmd), &ch);
}
