#include "document/paperheadless.h"

#include "document/paperstrokemngrs.h"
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
        box = {r->x0, r->y0, r->x1 - r->x0, r->y1 - r->y0};
    } else if (!dst.getBox(box)) {
        return;
    }
    dst.fillBox(box, bgColor & 0x00FFFFFFu);
}

void CHeadlessPaperOwner::showGrid(const sBox& box) {
    lastGridBox = box;
    ++showGridCalls;
}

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
