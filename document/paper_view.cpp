// The document's view: composition of m_vram, the clipping images, the layer transfers, the
// thumbnails, the zoom caches and the window image, forwarded to the view units
// (document/view/viewcompose.h, viewbackground.h, zoomcache.h, viewrotate.h) with the document's
// state, and the drawing of the view into its window.

#include <algorithm>
#include <vector>

#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/view/viewbackground.h"
#include "document/view/viewrotate.h"
#include "foundation/geometry.h"
#include "foundation/tmtcglobals.h"
#include "platform/bitmapsurface.h"

namespace {

// The box of img (clipped to it) drawn into dc with its top-left pixel at (x, y), one row at a
// time.
void drawImageBox(platform::DeviceContext& dc, const TMTC& img, const sBox& box, int32_t x,
                  int32_t y) {
    // The clipping works on a copy, because the original corner is still needed to see how much
    // was cut off.
    sBox b = box;
    if (!img.isEnable() || !img.clipping(b)) return;
    // The target moves by what was clipped at the left and top. A box starting at -5 and meant for
    // x = 10 is cut to start at 0, so it is drawn from x = 15.
    x += b.x - box.x;
    y += b.y - box.y;
    for (int32_t j = 0; j < b.h; ++j) dc.drawBits32(x, y + j, b.w, 1, img.seek(b.x, b.y + j), true);
}

// The box of img drawn into dc at the same place.
void drawImageBox(platform::DeviceContext& dc, const TMTC& img, const sBox& box) {
    drawImageBox(dc, img, box, box.x, box.y);
}

// Past this many boxes waiting, the lazy view mode composes them.
constexpr size_t kMaxPendingViewBoxes = 1024;

sBox wholeBox(const TMTC& img) {
    return sBox{0, 0, img.m_dwWidth, img.m_dwHeight};
}

}  // namespace

// Gathers a snapshot of the settings the free view functions work from, so that they need not know
// the document. Later changes to m_view or to the window do not reach a snapshot already taken.
SPaperViewState TPaper::viewState() const {
    SPaperViewState vs;
    // Only the SPaperView part is assigned; the fields added by SPaperViewState are filled in
    // below.
    static_cast<SPaperView&>(vs) = m_view;
    vs.m_canvascolor = m_canvas.m_canvascolor;
    vs.rotateBackColor = rotateBackColor();
    vs.m_paperSize = m_canvas.m_paperSize;
    if (m_ownerDW != nullptr) {
        vs.clnSize = m_ownerDW->clnSize();
        vs.m_bSmoothZoom = m_ownerDW->smoothZoom();
        vs.m_windowBG = m_ownerDW->backgroundColor();
    } else {
        vs.m_bSmoothZoom = false;
    }
    // The centre is worked out from the client size, so this has to follow the block that reads it
    // from the window.
    GetViewCenter(vs.clnSize.x, vs.clnSize.y, vs.viewCenter.X, vs.viewCenter.Y);
    vs.drawProcNew = isDrawProcNew();
    return vs;
}

// ---- composition ----

void TPaper::UpdateVRAM(bool grid, bool updateCache) {
    if (m_images.m_vram != nullptr) UpdateVRAMPart(wholeBox(*m_images.m_vram), grid, updateCache);
    invalidateView(false);
}

// Brings a box of m_vram up to date, either at once or, in lazy mode, by remembering it until
// something needs the pixels. Code that reads m_vram must therefore call composePendingView first
// or go through viewImage.
void TPaper::UpdateVRAMPart(const sBox& box, bool grid, bool updateCache) {
    if (m_images.m_vram == nullptr || m_lists.layerMngr == nullptr ||
        m_images.clipTempTC == nullptr)
        return;
    if (m_images.lazyView && !composesAtOnce()) {
        // Remembered only: no zoom cache level holds pixels, so noting the box reads nothing
        // of m_vram.
        sBox b = box;
        // A box wholly outside the image is not remembered, and one partly outside is stored
        // clipped.
        if (m_images.m_vram->clipping(b)) m_images.pendingView.add(b);
        if (grid) drawOptionalImage(box);
        if (updateCache) {
            const SPaperViewState vs = viewState();
            m_images.zoomCaches.note(box, !vs.bVisCanvasCol, vs.rotateBackColor, *m_images.m_vram);
        }
        // Many small boxes are composed before the list grows long.
        if (m_images.pendingView.count() > kMaxPendingViewBoxes) composePendingView();
        return;
    }
    // Boxes may still wait from before composesAtOnce became true. They are composed here first,
    // and the clipping image gets its right size before composeVRAM uses it.
    syncClippingImage();
    const SPaperViewState vs = viewState();
    composeVRAM(*m_images.m_vram, *m_images.clipTempTC, *m_lists.layerMngr, box, vs);
    if (grid) drawOptionalImage(box);
    // The caches are told after the composition, because a level that holds pixels may take them
    // from m_vram.
    if (updateCache)
        m_images.zoomCaches.note(box, !vs.bVisCanvasCol, vs.rotateBackColor, *m_images.m_vram);
}

void TPaper::UpdateVRAMPart(int32_t x, int32_t y, int32_t w, int32_t h, bool grid,
                            bool updateCache) {
    UpdateVRAMPart(sBox{x, y, w, h}, grid, updateCache);
}

TTC* TPaper::viewImage() const {
    // The composed image is the layers' picture kept for reading: bringing it up to date
    // changes nothing else a reader of the document sees.
    if (!m_images.pendingView.empty()) const_cast<TPaper*>(this)->composePendingView();
    return m_images.m_vram.get();
}

// The size does not depend on the pixels, so waiting boxes are left waiting.
sSize TPaper::viewSize() const {
    return m_images.m_vram != nullptr ? m_images.m_vram->FPSZ() : sSize{0, 0};
}

void TPaper::setLazyView(bool on) {
    m_images.lazyView = on;
    // Switching lazy mode off composes what still waits, since later updates no longer go through
    // the list.
    if (!on) composePendingView();
}

// Tells when lazy mode must not postpone. One made zoom cache level is enough, as noting a box
// could then read pixels of m_vram that are not composed yet; so is one layer with ditherEnable.
bool TPaper::composesAtOnce() const {
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        if (m_images.zoomCaches.made(i)) return true;
    }
    const int32_t n = m_lists.layerMngr != nullptr ? m_lists.layerMngr->getLayerCount() : 0;
    for (int32_t k = 0; k < n; ++k) {
        const CLayerData* ld = m_lists.layerMngr->getLayer(k);
        if (ld != nullptr && ld->ditherEnable) return true;
    }
    return false;
}

void TPaper::composePendingView() {
    if (m_images.pendingView.empty()) return;
    // The list is emptied before the checks below, so boxes taken while an image or the layer
    // manager is absent are dropped, not kept for later.
    const std::vector<sBox> boxes = m_images.pendingView.take();
    if (m_images.m_vram == nullptr || m_lists.layerMngr == nullptr ||
        m_images.clipTempTC == nullptr)
        return;
    // The fitting is called directly because syncClippingImage would first come back to this
    // method.
    fitClippingImage();
    // The boxes are composed with the view state of this moment, not that of the moment they were
    // added.
    composeVRAMBoxes(*m_images.m_vram, *m_images.clipTempTC, *m_lists.layerMngr, boxes,
                     viewState());
}

bool TPaper::fillCanvasColor(TMTC& tc, const sBox& box) const {
    // The :: is needed: inside the class the bare name finds the member, which hides the free
    // function of the same name. The other forwarding methods do likewise.
    return ::fillCanvasColor(tc, box, viewState());
}

uint8_t TPaper::updtGrpLyrTbl(int32_t idx, tblLyrGrpAttr& ltbl) const {
    // Without a layer manager the result is 0 and ltbl is left untouched.
    return m_lists.layerMngr != nullptr ? ::updtGrpLyrTbl(*m_lists.layerMngr, idx, ltbl) : 0;
}

void TPaper::drawOptionalImage(const sBox& /*box*/) {
    // Nothing is drawn over the composed view.
}

void TPaper::drawOptionalImage() {
    if (m_images.m_vram != nullptr) drawOptionalImage(wholeBox(*m_images.m_vram));
    invalidateView(false);
}

// ---- clipping groups ----

int32_t TPaper::getClippingLayerCount(int32_t idx) const {
    return m_lists.layerMngr != nullptr ? m_lists.layerMngr->countClipMember(idx) : 0;
}

bool TPaper::isClippingLayer(int32_t idx) const {
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->isClippingLayer(idx);
}

bool TPaper::isClippingGroup(int32_t idx) const {
    return m_lists.layerMngr != nullptr && m_lists.layerMngr->isClippingGroup(idx);
}

bool TPaper::resizeClippingImage(int32_t w, int32_t h) {
    if (m_images.clipTempTC == nullptr || w < 0 || h < 0) return false;
    // The size is remembered even while the clipping image is empty. fitClippingImage then gives
    // the image this size once a layer clips, so nothing is allocated for a document without
    // clipping.
    m_images.clipSize = sSize{w, h};
    return !m_images.clipTempTC->isEnable() || m_images.clipTempTC->Resize(w, h);
}

// One layer with at least one clip member is enough, so the search stops at the first.
bool TPaper::anyLayerClips() const {
    if (m_lists.layerMngr == nullptr) return false;
    const int32_t n = m_lists.layerMngr->getLayerCount();
    for (int32_t k = 0; k < n; ++k) {
        if (m_lists.layerMngr->countClipMember(k) > 0) return true;
    }
    return false;
}

void TPaper::syncClippingImage() {
    // Waiting boxes go first, so they are composed before the caller changes the contents of the
    // clipping image.
    composePendingView();
    fitClippingImage();
}

// Keeps the clipping image at clipSize while some layer clips and shrinks it to 0 by 0 when none
// does. It leaves the waiting boxes alone, which is why composePendingView can call it.
void TPaper::fitClippingImage() {
    TMTC* clip = m_images.clipTempTC.get();
    if (clip == nullptr) return;
    if (anyLayerClips()) {
        clip->Resize(m_images.clipSize.x, m_images.clipSize.y);
    } else if (clip->isEnable()) {
        clip->Resize(0, 0);
    }
}

bool TPaper::updateClippingImage(int32_t idx, const sBox& box) {
    if (m_lists.layerMngr == nullptr || m_images.clipTempTC == nullptr) return false;
    // This may compose waiting boxes, which uses the same clipping image, so it has to come before
    // the update and not after it.
    syncClippingImage();
    return ::updateClippingImage(*m_lists.layerMngr, *m_images.clipTempTC, idx, box);
}

bool TPaper::updateClippingImage_inFlow(const TMTC& flow, int32_t idx, const sBox& box,
                                        int32_t act) {
    if (m_lists.layerMngr == nullptr || m_images.clipTempTC == nullptr) return false;
    syncClippingImage();
    return ::updateClippingImage_inFlow(*m_lists.layerMngr, *m_images.clipTempTC, flow, idx, box,
                                        act);
}

bool TPaper::updateClippingImage(const TMTC& clipBaseImage, int32_t idx, const sBox& box) {
    // idx goes in twice, as the layer whose clipping image is updated and as act.
    return updateClippingImage_inFlow(clipBaseImage, idx, box, idx);
}

// ---- layer transfers ----

bool TPaper::bltToLayer(int32_t idx, const TMTC& src, sPos& dpos, sBox& box, uint32_t alpha) {
    CLayerData* ld = getLayerData(idx);
    // dpos and box are passed on by reference, so any adjustment bltFrom makes to them reaches the
    // caller.
    return ld != nullptr && ld->imageTC != nullptr && ld->imageTC->bltFrom(src, dpos, box, alpha);
}

bool TPaper::bltToLayer(int32_t idx, const TMTC& src, int32_t dx, int32_t dy, uint32_t alpha) {
    CLayerData* ld = getLayerData(idx);
    return ld != nullptr && ld->imageTC != nullptr && ld->imageTC->bltFrom(src, dx, dy, alpha);
}

bool TPaper::bltFromLayer(TMTC& dst, int32_t idx, sPos& dpos, sBox& box, uint32_t alpha,
                          bool fast) {
    const CLayerData* ld = getLayerData(idx);
    return ld != nullptr && ld->imageTC != nullptr &&
           ld->imageTC->bltTo(dst, dpos, box, alpha, fast);
}

bool TPaper::bltFromLayer(TMTC& dst, int32_t idx, int32_t dx, int32_t dy, uint32_t alpha,
                          bool fast) {
    const CLayerData* ld = getLayerData(idx);
    return ld != nullptr && ld->imageTC != nullptr && ld->imageTC->bltTo(dst, dx, dy, alpha, fast);
}

// ---- thumbnails ----

bool TPaper::updatePreview(int32_t idx, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
    // dx, dy, dw and dh are in pixels of the thumbnail, not of the layer. The layer's viewPos and
    // the paper size go along to relate the two.
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr || ld->previewTC == nullptr) return false;
    return ld->imageTC->FilterSmallenPart(*ld->previewTC, dx, dy, dw, dh, ld->viewPos.X,
                                          ld->viewPos.Y, m_canvas.m_paperSize.x,
                                          m_canvas.m_paperSize.y);
}

bool TPaper::updatePreview(int32_t idx) {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->previewTC == nullptr) return false;
    return updatePreview(idx, 0, 0, ld->previewTC->m_dwWidth, ld->previewTC->m_dwHeight);
}

void TPaper::updatePreviewAll() {
    // MaxLayer() is itself a valid index, hence the <=. Layers without a thumbnail are passed
    // over, as updatePreview just returns false for them.
    for (int32_t i = 0; i <= MaxLayer(); ++i) updatePreview(i);
}

void TPaper::makePreviewImage(const sBox& box) {
    if (m_images.m_vram == nullptr || m_images.m_preview == nullptr) return;
    // The shrinking reads m_vram directly, so waiting boxes must be in it by now. The box itself
    // is in pixels of m_preview.
    composePendingView();
    m_images.m_vram->FilterSmallenPart(*m_images.m_preview, box.x, box.y, box.w, box.h);
    // With the canvas colour hidden, the background for transparent parts is painted into the
    // small image, after the shrinking has written its pixels.
    if (!m_view.bVisCanvasCol)
        paintTransparentBackground(*m_images.m_preview, boxToRect(box), sPos{0, 0}, viewState());
}

// Refreshes the small images after a change in box, which is given in full-size pixels. The
// layer's thumbnail is skipped when vramonly is set; the preview of the whole view is remade
// either way.
void TPaper::PreviewRefresh(bool vramonly, int32_t layer, const sBox& box) {
    if (m_images.noViewer) return;
    if (!vramonly) {
        const CLayerData* ld = getLayerData(layer);
        // viewSize is tested because it divides below; a layer with an empty view gets no
        // thumbnail update.
        if (ld != nullptr && ld->previewTC != nullptr && ld->viewSize.x > 0 && ld->viewSize.y > 0) {
            // The scale from the layer's view to its thumbnail. With a thumbnail 64 wide for a
            // view of 1024, fx is 0.0625: a box at x = 160 with w = 80 becomes x = 10 with w = 5 +
            // 1 = 6. The extra pixel keeps a narrow box from shrinking to nothing.
            const float fx = float(ld->previewTC->m_dwWidth) / float(ld->viewSize.x);
            const float fy = float(ld->previewTC->m_dwHeight) / float(ld->viewSize.y);
            updatePreview(
                layer, saturateToInt32(double(box.x) * fx), saturateToInt32(double(box.y) * fy),
                saturateToInt32(double(box.w) * fx) + 1, saturateToInt32(double(box.h) * fy) + 1);
            // While an event file plays, the thumbnail is still updated but the tool palette is
            // not asked to show it.
            const bool playing = m_ownerDW != nullptr && m_ownerDW->eventPlaying();
            if (!playing && toolPalette() != nullptr) toolPalette()->UpdateLayerView(layer);
        }
    }
    // Both images must hold pixels, since the size of m_vram divides below.
    if (m_images.m_preview != nullptr && m_images.m_preview->isEnable() &&
        m_images.m_vram != nullptr && m_images.m_vram->isEnable()) {
        // This scale is separate from fx and fy, because m_preview shows the whole of m_vram and
        // not one layer. With 200 pixels for 1600, gx is 0.125, and a box at x = 80 with w = 40
        // becomes x = 10 with w = 6.
        const float gx = float(m_images.m_preview->m_dwWidth) / float(m_images.m_vram->m_dwWidth);
        const float gy = float(m_images.m_preview->m_dwHeight) / float(m_images.m_vram->m_dwHeight);
        makePreviewImage(
            sBox{saturateToInt32(double(box.x) * gx), saturateToInt32(double(box.y) * gy),
                 saturateToInt32(double(box.w) * gx) + 1, saturateToInt32(double(box.h) * gy) + 1});
    }
}

void TPaper::PreviewRefresh(bool vramonly, int32_t layer, const sSize& size) {
    PreviewRefresh(vramonly, layer, sBox{0, 0, size.x, size.y});
}

void TPaper::PreviewRefresh(bool vramonly, int32_t layer, const sRect& r) {
    PreviewRefresh(vramonly, layer, rectToBox(r));
}

void TPaper::PreviewRefresh(bool vramonly, int32_t layer, int32_t x, int32_t y, int32_t w,
                            int32_t h) {
    PreviewRefresh(vramonly, layer, sBox{x, y, w, h});
}

void TPaper::PreviewRefresh(bool vramonly, int32_t layer) {
    if (m_images.m_vram != nullptr) PreviewRefresh(vramonly, layer, wholeBox(*m_images.m_vram));
}

// ---- the window image and the window ----

namespace {

// A box of m_vram drawn unrotated at a whole-number zoom: a plain copy at 1/1; otherwise the
// part of the stretched box that falls in the window, stretched into an image no larger than
// the window (the zoomed paper can be far larger).
void drawViewSTD(platform::DeviceContext& dc, const TMTC& vram, const SPaperViewState& vs,
                 const sBox& box) {
    sBox d;
    // d is where the box lands in the window; when there is no such place, nothing is drawn.
    if (!viewSTDDestBox(vs, box, d)) return;
    // Equal sizes mean a zoom of 1/1, so the pixels go straight from vram without an image in
    // between.
    if (d.w == box.w && d.h == box.h) {
        drawImageBox(dc, vram, box, d.x, d.y);
        return;
    }
    TMTC part;
    sPos at;
    // stretchViewSTD makes part no larger than what shows in the window and sets at to its place
    // there, so the whole of part is drawn at that point.
    if (stretchViewSTD(part, vram, box, vs, at)) drawImageBox(dc, part, wholeBox(part), at.X, at.Y);
}

}  // namespace

// Gets m_mixTC ready for a view with the canvas colour hidden; with the colour shown it is not
// needed and the answer is true at once. The image is used without a null check, so callers test
// m_mixTC beforehand.
bool TPaper::prepareMixOf(const SPaperViewState& vs) {
    if (vs.bVisCanvasCol) return true;
    TMTC& mix = *m_images.m_mixTC;
    // An image that already has the client size keeps its pixels. The background is filled in only
    // after a resize, for instance when a window of 800 by 600 becomes 800 by 500.
    if (mix.isEnable() && mix.m_dwWidth == vs.clnSize.x && mix.m_dwHeight == vs.clnSize.y)
        return true;
    if (!mix.Resize(vs.clnSize.x, vs.clnSize.y)) return false;
    if (m_ownerDW != nullptr) m_ownerDW->fillBG(mix, nullptr);
    return true;
}

// Builds the window image for the whole view. UpdateView runs it before asking for a repaint, and
// blitVRAM later draws from what it left in m_rotation or m_mixTC.
bool TPaper::makeRotVRAM2() {
    if (m_images.m_vram == nullptr || m_images.m_rotation == nullptr ||
        m_images.m_mixTC == nullptr || m_images.rotScaler == nullptr)
        return false;
    const SPaperViewState vs = viewState();
    // Only an unturned, unmirrored view at a simple zoom with the canvas colour hidden goes
    // through m_mixTC, so only then can its preparation fail the call.
    if (!vs.bVisCanvasCol && isZoomSimple() && m_view.m_vr == 0 && !m_view.bVisReverse &&
        !prepareMixOf(vs))
        return false;
    // This must come before the images are gathered, because the zoom cache levels and the drawing
    // both read m_vram.
    composePendingView();
    SPaperViewImages img{*m_images.m_vram, *m_images.m_rotation, *m_images.m_mixTC,
                         *m_images.rotScaler,
                         m_images.zoomCaches.levels(getUseZoomCacheIndex(), *m_images.m_vram)};
    return ::makeRotVRAM2(img, vs);
}

// Repaints one part of the window, a to d being its left, top, right and bottom as in the sRect
// overload. Unlike blitVRAM it renders that part afresh from m_vram before drawing it.
void TPaper::updateViewPart(platform::DeviceContext& dc, int32_t a, int32_t b, int32_t c,
                            int32_t d) {
    if (m_images.m_vram == nullptr || m_images.m_rotation == nullptr || m_images.m_mixTC == nullptr)
        return;
    if (m_ownerDW != nullptr) m_ownerDW->EraseBrushGhost();
    composePendingView();
    const SPaperViewState vs = viewState();
    // The window part becomes a box of m_vram. An empty one skips the picture, but the grid below
    // is still shown.
    const sBox box = viewPartBox(vs, a, b, c, d);
    if (box.w > 0 && box.h > 0) {
        SPaperViewImages img{*m_images.m_vram, *m_images.m_rotation, *m_images.m_mixTC,
                             *m_images.rotScaler,
                             m_images.zoomCaches.levels(getUseZoomCacheIndex(), *m_images.m_vram)};
        // Mirroring, a turn or a zoom that is not simple needs the general path through
        // m_rotation. The two cheaper paths below rely on none of these being so.
        if (m_view.bVisReverse || !isZoomSimple() || m_view.m_vr != 0) {
            sBox win;
            // updateViewROT reports in win the part of m_rotation it wrote, and only that part is
            // copied to the window.
            updateViewROT(img, *m_images.m_vram, box, vs, m_view.bVisReverse, win);
            drawImageBox(dc, *m_images.m_rotation, win);
        } else if (m_view.bVisCanvasCol) {
            // With the canvas colour shown there is no window background to mix in, so m_vram can
            // be drawn directly.
            drawViewSTD(dc, *m_images.m_vram, vs, box);
        } else if (prepareMixOf(vs)) {
            sBox win;
            // If the mixing fails, win holds nothing to rely on and the window keeps its pixels.
            if (mixBltView(*m_images.m_mixTC, box, *m_images.m_vram, vs, &win))
                drawImageBox(dc, *m_images.m_mixTC, win);
        }
    }
    // The grid is shown after the picture, which would otherwise cover it.
    if (m_view.m_visGrid && m_ownerDW != nullptr) {
        // The grid can be limited to box only when the view is upright and simply zoomed;
        // otherwise all of it is shown again.
        if (!isZoomSimple() || m_view.m_degree != 0) {
            m_ownerDW->showGrid();
        } else {
            m_ownerDW->showGrid(box);
        }
    }
}

void TPaper::updateViewPart(platform::DeviceContext& dc, const sRect& r) {
    updateViewPart(dc, r.x0, r.y0, r.x1, r.y1);
}

// Draws the complete view from images that already exist. The choice of path matches
// updateViewPart, but m_rotation and m_mixTC are taken as makeRotVRAM2 or updateViewPart last left
// them; only the direct path reads m_vram itself.
void TPaper::blitVRAM(platform::DeviceContext* dc) {
    if (dc == nullptr || m_images.m_vram == nullptr || m_images.m_rotation == nullptr ||
        m_images.m_mixTC == nullptr)
        return;
    composePendingView();
    if (isZoomSimple() && m_view.m_vr == 0 && !m_view.bVisReverse) {
        if (!m_view.bVisCanvasCol) {
            drawImageBox(*dc, *m_images.m_mixTC, wholeBox(*m_images.m_mixTC));
        } else {
            // This path needs no window image, so boxes composed just above show up at once.
            drawViewSTD(*dc, *m_images.m_vram, viewState(), wholeBox(*m_images.m_vram));
        }
        return;
    }
    drawImageBox(*dc, *m_images.m_rotation, wholeBox(*m_images.m_rotation));
}

void TPaper::UpdateView(bool mk) {
    // With mk false the window image is left as it is and only a repaint is asked for, which suits
    // a caller that has already brought it up to date.
    if (mk) makeRotVRAM2();
    // The window paints from the images when it is next painted; while an event file plays
    // that is the window's own immediate update.
    invalidateView(false);
}

void TPaper::UpdateView() {
    UpdateView(true);
}

// ---- zoom caches ----

bool TPaper::resizeZoomCache(int32_t w, int32_t h) {
    return m_images.zoomCaches.resize(w, h);
}

void TPaper::clearZoomCache() {
    m_images.zoomCaches.clear();
}

void TPaper::updateZoomCache() {
    if (m_images.m_vram != nullptr) updateZoomCache(wholeBox(*m_images.m_vram));
}

// Notes a changed box for the zoom caches without composing m_vram again, unlike UpdateVRAMPart.
void TPaper::updateZoomCache(const sBox& srcBox) {
    if (m_images.m_vram == nullptr) return;
    const SPaperViewState vs = viewState();
    m_images.zoomCaches.note(srcBox, !vs.bVisCanvasCol, vs.rotateBackColor, *m_images.m_vram);
}

const TMTC* TPaper::zoomCacheLevel(int32_t i) {
    if (m_images.m_vram == nullptr) return nullptr;
    // A level may be computed from m_vram on demand, so waiting boxes are composed before it is
    // asked for. Once a level is made, composesAtOnce ends the postponing of later updates.
    composePendingView();
    return m_images.zoomCaches.level(i, *m_images.m_vram);
}

int32_t TPaper::getUseZoomCacheIndex() const {
    return ::getUseZoomCacheIndex(m_view.FDisplayFraction);
}

bool TPaper::isZoomSimple() const {
    // Each of these tests takes a fresh viewState, so the answer follows the document and its
    // window at the time of the call. Code that needs several answers for one drawing should
    // expect no change of either in between.
    return ::isZoomSimple(viewState());
}

bool TPaper::isRotSimple() const {
    return ::isRotSimple(viewState());
}

bool TPaper::nowSmoothZoom() const {
    return ::nowSmoothZoom(viewState());
}

bool TPaper::NeedAntiAliasing() const {
    return ::NeedAntiAliasing(viewState());
}
