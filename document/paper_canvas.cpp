// The canvas resize with an anchor and the resolution change of the whole document, with their
// forms of the oldest edition.
//
// With undo the new layer (and mask) list is built beside the old one, swapped in and the old
// one kept by the undo record.  When there is no room for the second list the user may go on
// without undo: then the layers are changed in place and every undo record is dropped.  Either
// way the event is recorded only once the document has changed, so that a refused change
// leaves the stream and the undo lists as they were.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "document/geometry/layergeometry.h"
#include "document/geometry/layergeometry_pass.h"
#include "document/image/anchoroffset.h"
#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"

const char* const kMsgNoMemoryForUndo = "メモリ不足のため%sは実行できませんがよろしいですか?";
const char* const kMsgUndoName = "アンドゥ";
const char* const kMsgSaveFirst = "* 実行前にファイルを保存しておくことをおすすめします *";

namespace {

bool isSideOK(int32_t v) {
    return v >= 1 && v <= CBlockImage::kMaxSide;
}

bool isSizeOK(int32_t w, int32_t h) {
    return isSideOK(w) && isSideOK(h);
}

// text with its one "%s" replaced by arg.
std::string formatOne(const std::string& text, const std::string& arg) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + arg + text.substr(at + 2);
}

// The rectangle of layer ld grown to cover the new canvas c (old paper coordinates), in 64 bits.
void grownRect(const CLayerData& ld, const sRect& c, int64_t& x0, int64_t& y0, int64_t& x1,
               int64_t& y1) {
    sRect r;
    ld.getLayerRect(r);
    x0 = std::min<int64_t>(r.x0, c.x0);
    y0 = std::min<int64_t>(r.y0, c.y0);
    x1 = std::max<int64_t>(r.x1, c.x1);
    y1 = std::max<int64_t>(r.y1, c.y1);
}

// The new canvas in old paper coordinates: (-out.x, -out.y, W - out.x, H - out.y).
sRect canvasInOld(const sSize& size, const sPos& out) {
    return {clampToInt32(-int64_t(out.X)), clampToInt32(-int64_t(out.Y)),
            clampToInt32(int64_t(size.x) - out.X), clampToInt32(int64_t(size.y) - out.Y)};
}

// A new empty image of w x h in the fill colour of mode; nullptr when it cannot be made.
std::unique_ptr<CBlockVMTC> newModeImage(int32_t w, int32_t h, TLayerMode mode) {
    auto img = std::make_unique<CBlockVMTC>(w, h);
    if (!img->isEnable()) return nullptr;
    img->PixelFill(getLayerModeBgColor(mode));
    return img;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------

bool TPaper::remakeAnts() {
    if (!m_lists.maskMngr || !m_lists.maskMngr->hasAnts()) return false;
    m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
    return true;
}

bool TPaper::askRunWithoutUndo() {
    if (m_ownerDW == nullptr) return false;
    std::string text = formatOne(kMsgNoMemoryForUndo, kMsgUndoName);
    if (m_ownerDW->isModified()) text = text + "\r" + kMsgSaveFirst;
    return m_ownerDW->askOkCancel(text);
}

void TPaper::refreshResizedCanvas(TFlowImage* flow, int32_t w, int32_t h) {
    markModified(true);
    UpdateVRAM(true, true);
    if (IPaperToolPalette* tool = toolPalette()) {
        tool->SetDisplaySize(this, w, h);
        tool->FPreviewMakeImage(*this);
    }
    EventLayerActive(flow, ActiveLayer());
    if (m_ownerDW != nullptr) m_ownerDW->updateCaption(false);
}

bool TPaper::replaceLayerImages(
    TFlowImage* flow, const sSize& size,
    const std::function<std::unique_ptr<CBlockVMTC>(int32_t, CLayerData&, TPoint&)>& make) {
    try {
        // One layer at a time, so that only one image more than the document is held.
        for (int32_t i = 0; i < getLayerCount(); ++i) {
            CLayerData* ld = getLayerData(i);
            TPoint vp = ld->viewPos;
            std::unique_ptr<CBlockVMTC> img = make(i, *ld, vp);
            if (!img) throw std::bad_alloc();
            ld->replaceImage(std::move(img));
            ld->viewPos = vp;
            ld->viewSize = size;
            ResizePreview(i);
        }
    } catch (const std::bad_alloc&) {
        // The layers done so far keep their new images; the paper keeps its size.
        err_memHandler();
        return false;
    }
    changePaperSize(flow, size.x, size.y);
    updatePreviewAll();
    return true;
}

// ---- canvas resize ------------------------------------------------------------------------

bool TPaper::canResizeCanvas(const sSize& size, pgType place) const {
    if (!m_lists.layerMngr || !isSizeOK(size.x, size.y)) return false;
    const sRect c = canvasInOld(size, getAnchorOffset(size, m_canvas.m_paperSize, place));
    for (int32_t i = 0; i < getLayerCount(); ++i) {
        const CLayerData* ld = getLayerData(i);
        if (ld == nullptr || !ld->imageTC) return false;
        int64_t x0, y0, x1, y1;
        grownRect(*ld, c, x0, y0, x1, y1);
        if (x1 - x0 > CBlockImage::kMaxSide || y1 - y0 > CBlockImage::kMaxSide) return false;
    }
    return true;
}

bool TPaper::resizeCanvasInPlace(TFlowImage* flow, const sSize& size, pgType place) {
    if (!canResizeCanvas(size, place)) return false;
    platform::WaitCursorScope wait;
    const sPos out = getAnchorOffset(size, m_canvas.m_paperSize, place);
    const sRect c = canvasInOld(size, out);
    auto grow = [&](int32_t, CLayerData& ld, TPoint& vp) -> std::unique_ptr<CBlockVMTC> {
        sRect lr;
        ld.getLayerRect(lr);
        int64_t x0, y0, x1, y1;
        grownRect(ld, c, x0, y0, x1, y1);
        auto img = newModeImage(int32_t(x1 - x0), int32_t(y1 - y0), ld.mode);
        if (!img || !copyImageAt(*img, *ld.imageTC, sPos{int32_t(lr.x0 - x0), int32_t(lr.y0 - y0)}))
            return nullptr;
        img->shrinkMemory();
        vp = TPoint{int32_t(-out.X - x0), int32_t(-out.Y - y0)};
        return img;
    };
    if (!replaceLayerImages(flow, size, grow)) return false;
    moveMask(out);
    refreshResizedCanvas(flow, size.x, size.y);
    return true;
}

bool TPaper::eventEditResize(TFlowImage* flow, int32_t w, int32_t h, pgType place, int32_t ver,
                             bool undo) {
    if (!m_lists.layerMngr || !isSizeOK(w, h) || place > pgtBR) return false;
    const sSize size{w, h};
    const sPos out = getAnchorOffset(size, m_canvas.m_paperSize, place);
    std::unique_ptr<CLayerMngr> made;
    const bool withUndo = undo && isUndoEnable();
    // Every attribute goes into the new list whatever ver says: the replay resizes the layers
    // in place, which keeps them all, and must give the recorded document.
    if (withUndo) made = makeResizeLayerEx(*m_lists.layerMngr, out, size, true);
    bool ok = false;
    if (made) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventResize(w, h, place, ver);
        __replaceLayerMngr(w, h, made);
        moveMask(out);
        CUndoObj obj;
        obj.hold(std::move(made));
        // A record that cannot be pushed leaves the old list with obj, which frees it, and no
        // older record may refer to the replaced list.
        pushUndo(obj, udcnComplexResize, ActiveLayer(), w, h, place);
        refreshResizedCanvas(flow, w, h);
        ok = true;
    } else if (!withUndo || askRunWithoutUndo()) {
        ok = resizeCanvasInPlace(flow, size, place);
        if (ok) {
            if (undo && m_lists.eventMngr) m_lists.eventMngr->pushEventResize(w, h, place, ver);
            EventEditUndoDispose();
        }
    }
    updateMaskPreview();
    return ok;
}

bool TPaper::orgEventEditResize(TFlowImage* flow, int32_t width, int32_t height, int32_t place) {
    if (!m_lists.layerMngr || !m_images.m_vram || !isSizeOK(width, height)) return false;
    const sSize size{width, height};
    const sSize work = m_images.m_vram->FPSZ();
    const pgType pg = place >= 0 && place <= pgtBR ? pgType(place) : pgtTL;
    try {
        TMTC copy(work.x, work.y);
        for (int32_t i = 0; i < getLayerCount(); ++i) {
            CLayerData* ld = getLayerData(i);
            if (ld == nullptr || !ld->imageTC) continue;
            copy.fillAll(CBlockVMTC::kInitColor);
            ld->copyTo(copy);
            std::unique_ptr<CBlockVMTC> img = newModeImage(width, height, ld->mode);
            if (!img) throw std::bad_alloc();
            ld->replaceImage(std::move(img));
            EventLayerClear(flow, i, false);
            const sPos at = getAnchorOffset(size, work, pg);
            bltToLayer(i, copy, at.X, at.Y, 255);
            chkOldMaskMode(i, ld->mode);
            ld->viewSize = size;
            ResizePreview(i);
            ld->updatePreview();
        }
    } catch (const std::bad_alloc&) {
        err_memHandler();
        return false;
    }
    changePaperSize(flow, width, height);
    refreshResizedCanvas(flow, width, height);
    return true;
}

// ---- resolution change --------------------------------------------------------------------

bool TPaper::resampleLayersInPlace(TFlowImage* flow, const sSize& size, int32_t kind,
                                   bool alphaWeighted) {
    if (!m_lists.layerMngr || (kind != 1 && kind != 2)) return false;
    // Every layer's new size is checked before anything changes.
    const int32_t n = getLayerCount();
    std::vector<sSize> images(static_cast<size_t>(n));
    std::vector<TPoint> views(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const CLayerData* ld = getLayerData(i);
        if (ld == nullptr || !zoomLayerPlacement(*ld, size, images[size_t(i)], views[size_t(i)]))
            return false;
    }
    platform::WaitCursorScope wait;
    auto zoom = [&](int32_t idx, CLayerData& ld, TPoint& vp) -> std::unique_ptr<CBlockVMTC> {
        const size_t i = size_t(idx);
        auto img = newModeImage(images[i].x, images[i].y, ld.mode);
        if (!img || !zoomLayerPixels(*ld.imageTC, *img, kind, alphaWeighted)) return nullptr;
        vp = views[i];
        return img;
    };
    if (!replaceLayerImages(flow, size, zoom)) return false;
    remakeAnts();
    refreshResizedCanvas(flow, size.x, size.y);
    return true;
}

bool TPaper::changeResolutionInPlace(TFlowImage* flow, const sSize& size, int32_t kind) {
    return resampleLayersInPlace(flow, size, kind, false);
}
bool TPaper::changeResolutionInPlace2(TFlowImage* flow, const sSize& size, int32_t kind) {
    return resampleLayersInPlace(flow, size, kind, true);
}
bool TPaper::changeResolutionInPlaceOld(TFlowImage* flow, const sSize& size) {
    return changeResolutionInPlace(flow, size, 1);
}
bool TPaper::changeResolutionInPlaceHQ(TFlowImage* flow, const sSize& size) {
    return changeResolutionInPlace(flow, size, 2);
}
bool TPaper::changeResolutionInPlaceHQ2(TFlowImage* flow, const sSize& size) {
    return changeResolutionInPlace2(flow, size, 2);
}

bool TPaper::changeResolution(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, int32_t method,
                              bool undo) {
    if (!m_lists.layerMngr || !isSizeOK(w, h)) return false;
    const sSize size{w, h};
    const bool hasMaskImage = m_lists.maskMngr && m_lists.maskMngr->findLastIndexMaskImage() >= 0;
    const bool withUndo = undo && isUndoEnable();
    std::unique_ptr<CLayerMngr> made;
    std::unique_ptr<CMaskMngr> masks;
    if (withUndo) {
        // Every attribute goes into the new list whatever ver says, as in the canvas resize.
        if (method == 0)
            made = makeZoomLayerHQ(*m_lists.layerMngr, size, true);
        else if (method == 1)
            made = makeZoomLayerScale(*m_lists.layerMngr, size, true);
        else
            made = makeZoomLayerScale2(*m_lists.layerMngr, size, true);
        if (made && hasMaskImage) {
            masks = method == 0 ? m_lists.maskMngr->makeZoomMaskOld(size)
                                : m_lists.maskMngr->makeZoomMaskHQ(size);
            // Without the new masks the list would not fit the paper: no undo either.
            if (!masks) made.reset();
        }
    }
    auto record = [&] {
        if (!undo || !m_lists.eventMngr) return;
        if (method == 0)
            m_lists.eventMngr->pushEventResolutionOld(w, h, ver);
        else if (method == 1)
            m_lists.eventMngr->pushEventResolutionHQ(w, h, ver);
        else
            m_lists.eventMngr->pushEventResolutionHQ2(w, h, ver);
    };
    bool ok = false;
    if (made) {
        record();
        __replaceLayerMngr(w, h, made);
        SUndoPushData data;
        if (masks) {
            __replaceMaskMngr(w, h, masks);
            data.masks.hold(std::move(masks));
        }
        CUndoObj obj;
        obj.hold(std::move(made));
        // A record that cannot be pushed leaves the old lists with obj and data, which free them.
        // No older record may refer to the replaced lists.
        pushMaskRecord(obj, udcnComplexReso, ActiveLayer(), w, h, 0, &data);
        refreshResizedCanvas(flow, w, h);
        ok = true;
    } else if (!withUndo || askRunWithoutUndo()) {
        // The masks are checked with the layers: both change or neither.  Without a mask image
        // the masks stay as they are, as with undo.
        sSize probe;
        TPoint vp;
        bool fits = true;
        for (int32_t i = 0; i < getLayerCount() && fits; ++i) {
            const CLayerData* ld = getLayerData(i);
            fits = ld != nullptr && zoomLayerPlacement(*ld, size, probe, vp);
        }
        if (fits) {
            const bool masksOK =
                !hasMaskImage || (method == 0 ? m_lists.maskMngr->changeResolutionOld(size)
                                              : m_lists.maskMngr->changeResolutionHQ(size));
            ok = masksOK && (method == 0   ? changeResolutionInPlaceOld(flow, size)
                             : method == 1 ? changeResolutionInPlaceHQ(flow, size)
                                           : changeResolutionInPlaceHQ2(flow, size));
        }
        if (ok) {
            record();
            EventEditUndoDispose();
        }
    }
    updateSelectWindowAll();
    return ok;
}

bool TPaper::eventEditResolutionOld(TFlowImage* flow, int32_t w, int32_t h, int32_t ver,
                                    bool undo) {
    return changeResolution(flow, w, h, ver, 0, undo);
}
bool TPaper::eventEditResolutionHQ(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, bool undo) {
    return changeResolution(flow, w, h, ver, 1, undo);
}
bool TPaper::eventEditResolutionHQ2(TFlowImage* flow, int32_t w, int32_t h, int32_t ver,
                                    bool undo) {
    return changeResolution(flow, w, h, ver, 2, undo);
}

bool TPaper::orgEventEditResolution(TFlowImage* flow, int32_t width, int32_t height) {
    bool ok = false;
    if (m_lists.layerMngr && isSizeOK(width, height)) {
        ok = true;
        try {
            for (int32_t i = 0; i < getLayerCount(); ++i) {
                CLayerData* ld = getLayerData(i);
                if (ld == nullptr || !ld->imageTC) continue;
                std::unique_ptr<CBlockVMTC> img = newModeImage(width, height, ld->mode);
                if (!img || !ld->imageTC->FilterSmallenHQ(*img)) throw std::bad_alloc();
                ld->replaceImage(std::move(img));
                chkOldMaskMode(i, ld->mode);
                ld->viewSize = sSize{width, height};
                ResizePreview(i);
                ld->updatePreview();
            }
        } catch (const std::bad_alloc&) {
            err_memHandler();
            ok = false;
        }
        if (ok) {
            changePaperSize(flow, width, height);
            refreshResizedCanvas(flow, width, height);
        }
    }
    updateSelectWindowAll();
    return ok;
}
