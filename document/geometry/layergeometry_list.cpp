// New layer lists for the geometry changes of a whole document: canvas resize, crop and
// resolution change.

#include <cmath>
#include <exception>
#include <string>

#include "document/geometry/layergeometry.h"
#include "document/geometry/layergeometry_pass.h"
#include "document/host/progresswindow.h"
#include "document/image/blockvmtc.h"
#include "document/image/scalelayerimage.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "foundation/geometry.h"
#include "platform/cursor.h"
#include "platform/debugout.h"

// Rebuilds the layers of a document for a new paper size and returns them in a fresh CLayerMngr,
// only reading the old one. Resize, crop and resolution change take the same path for each layer:
// the new image size and position are worked out, addLayerLike puts a blank layer at the same
// index, the old pixels are copied or resampled into it, and finishListLayer takes over the
// attributes and rebuilds the thumbnail last. A unique_ptr owns the list until it is returned, so
// the first layer that fails drops everything built so far and the caller gets nullptr through
// failList.
const char* const kMsgChangingResolution = "解像度を変更しています";
const char* const kMsgProcessingLayer = "%sを処理中...";

namespace {

// A new empty list for the paper size, with the old list's thumbnail size.
std::unique_ptr<CLayerMngr> newListLike(const CLayerMngr& mngr, const sSize& size) {
    auto nl = std::make_unique<CLayerMngr>(24);
    nl->setPaperSize(size.x, size.y);
    nl->setPreviewSize(mngr.getPreviewSize());
    return nl;
}

// A new layer of w x h in ld's mode, opacity and visibility at index i of nl, its colour reset
// to the mode's fill; nullptr when it cannot be made or does not land at i.
CLayerData* addLayerLike(CLayerMngr& nl, int32_t i, const CLayerData& ld, int32_t w, int32_t h) {
    if (w < 1 || h < 1) return nullptr;
    // An index other than i would break the match between old and new layers that the callers'
    // loops and the copied curIndex rely on, so it counts as a failure. The pointer returned below
    // stays owned by nl.
    if (nl.insertLayer(i, w, h, ld.mode, false, ld.trans, ld.visible) != i) return nullptr;
    CLayerData* n = nl.getLayer(i);
    if (n == nullptr || n->imageTC == nullptr) return nullptr;
    n->clearImage();
    return n;
}

// The attributes, view size and thumbnail of a new layer made from ld.
void finishListLayer(CLayerMngr& nl, int32_t i, CLayerData& n, const CLayerData& ld,
                     const sSize& size, bool copyAll) {
    if (copyAll)
        n.copyAttr(ld);
    else
        n.title = ld.title;
    // Set after copyAttr so that the new paper size stands whatever the copied attributes bring.
    // The thumbnail is resized before updatePreview so that it is rebuilt at its final size.
    n.viewSize = size;
    nl.resizeLayerPreview(i);
    n.updatePreview();
}

// Returns nullptr as a list pointer, so that a builder can log its line and give up in a single
// return statement.
std::unique_ptr<CLayerMngr> failList(const char* line) {
    debugOut(line);
    return nullptr;
}

// Puts the title in place of the first "%s" by cutting the string rather than by a printf call, so
// a percent sign inside a title is kept as plain text. A text without "%s" comes back unchanged.
std::string processingText(const std::string& title) {
    const std::string t = kMsgProcessingLayer;
    const size_t at = t.find("%s");
    if (at == std::string::npos) return t;
    return t.substr(0, at) + title + t.substr(at + 2);
}

// Shared body of makeZoomLayer and makeZoomLayer2, which differ only in alphaWeighted; both log
// the same line on failure. The method is checked first, so a wrong one returns before the wait
// cursor or the progress window appears.
std::unique_ptr<CLayerMngr> zoomList(const CLayerMngr& mngr, const sSize& size, int32_t method,
                                     bool copyAll, bool alphaWeighted) {
    if (method != 1 && method != 2) return nullptr;
    platform::WaitCursorScope wait;
    auto progress = startProgressDlg(mngr.getLayerCount(), kMsgChangingResolution, "");
    constexpr const char* kLine = "makeZoomLayer: Exception!";
    try {
        auto nl = newListLike(mngr, size);
        for (int32_t i = 0; i < mngr.getLayerCount(); ++i) {
            const CLayerData* ld = mngr.getLayer(i);
            // Resampling needs source pixels, so a layer whose image is not enabled fails the
            // whole list here, whereas the resize and the crop only ask for an image object.
            if (ld == nullptr || ld->imageTC == nullptr || !ld->imageTC->isEnable())
                return failList(kLine);
            if (progress != nullptr) progress->setMsg2(processingText(ld->title));
            sSize image;
            TPoint vp;
            if (!zoomLayerPlacement(*ld, size, image, vp)) return failList(kLine);
            CLayerData* n = addLayerLike(*nl, i, *ld, image.x, image.y);
            if (n == nullptr || !zoomLayerPixels(*ld->imageTC, *n->imageTC, method, alphaWeighted))
                return failList(kLine);
            // Position and pixels are both final before finishListLayer, whose last step rebuilds
            // the thumbnail.
            n->viewPos = vp;
            finishListLayer(*nl, i, *n, *ld, size, copyAll);
            if (progress != nullptr) progress->incStep(1);
        }
        // Done after the loop, when the layer that the index refers to exists in the new list.
        nl->setCurIndex(mngr.getCurIndex());
        nl->resetTotalNum(mngr.getTotalNum());
        return nl;
    } catch (const std::exception&) {
        return failList(kLine);
    }
}

}  // namespace

bool zoomLayerPlacement(const CLayerData& ld, const sSize& size, sSize& image, TPoint& viewPos) {
    if (ld.imageTC == nullptr || ld.viewSize.x <= 0 || ld.viewSize.y <= 0) return false;
    // Each axis has its own scale, so a size with other proportions than the old paper stretches
    // the image. The check above keeps the divisors positive.
    const float sx = float(size.x) / float(ld.viewSize.x);
    const float sy = float(size.y) / float(ld.viewSize.y);
    const double w = std::floor(double(ld.imageTC->width()) * sx + 0.5);
    const double h = std::floor(double(ld.imageTC->height()) * sy + 0.5);
    // Tested while still in double, so an oversized result is refused before the cast to int32_t
    // could overflow.
    if (w < 1 || h < 1 || w > CBlockImage::kMaxSide || h > CBlockImage::kMaxSide) return false;
    image = sSize{int32_t(w), int32_t(h)};
    // Example: paper width 1000 to 500, image width 1200, viewPos.X 100. The scale is 0.5, the
    // image becomes 600 and vx 50; 50 + 500 = 550 lies within 600, so nothing moves. With vx 120
    // the paper would end at 620, and vx would drop by 20 to 100.
    int64_t vx = int64_t(std::floor(double(ld.viewPos.X) * sx + 0.5));
    int64_t vy = int64_t(std::floor(double(ld.viewPos.Y) * sy + 0.5));
    // The paper stays inside the image.
    if (vx + size.x > image.x) vx -= vx + size.x - image.x;
    if (vy + size.y > image.y) vy -= vy + size.y - image.y;
    viewPos = TPoint{clampToInt32(vx), clampToInt32(vy)};
    return true;
}

// The sizes of src and dst set the scale, so dst must already have its final size. alphaWeighted
// matters only for method 2; with method 1 both forms give the same pixels.
bool zoomLayerPixels(const CBlockVMTC& src, CBlockVMTC& dst, int32_t method, bool alphaWeighted) {
    if (method == 1) return src.FilterSmallenHQ(dst);
    if (method != 2) return false;
    return alphaWeighted ? scaleLayerImage2(src, dst) : scaleLayerImage(src, dst);
}

// Works in old paper coordinates: the new canvas is the rectangle from -p to size - p, and each
// new image is the union of that and the old layer's rectangle, so pixels outside the new paper
// survive. Example in x: old layer 0..100, p.X = -30, size.x = 50. The canvas is 30..80, the union
// 0..100, the old image goes to column 0 and viewPos.X becomes 30.
std::unique_ptr<CLayerMngr> makeResizeLayerEx(const CLayerMngr& mngr, const sPos& p,
                                              const sSize& size, bool copyAll) {
    platform::WaitCursorScope wait;
    constexpr const char* kLine = "makeResizeLayerEx: Exception!";
    try {
        auto nl = newListLike(mngr, size);
        // The new canvas in old paper coordinates.
        const sRect canvas{clampToInt32(-int64_t(p.X)), clampToInt32(-int64_t(p.Y)),
                           clampToInt32(int64_t(size.x) - p.X),
                           clampToInt32(int64_t(size.y) - p.Y)};
        for (int32_t i = 0; i < mngr.getLayerCount(); ++i) {
            const CLayerData* ld = mngr.getLayer(i);
            if (ld == nullptr || ld->imageTC == nullptr) return failList(kLine);
            sRect old;
            ld->getLayerRect(old);
            sRect u = old;
            unionRect(u, canvas);
            const int64_t w = int64_t(u.x1) - u.x0;
            const int64_t h = int64_t(u.y1) - u.y0;
            // The sides are computed in 64 bits and compared before being narrowed, since the
            // union of two distant rectangles can be wider than an int32_t holds.
            if (w > CBlockImage::kMaxSide || h > CBlockImage::kMaxSide) return failList(kLine);
            CLayerData* n = addLayerLike(*nl, i, *ld, int32_t(w), int32_t(h));
            if (n == nullptr ||
                !copyImageAt(*n->imageTC, *ld->imageTC, sPos{old.x0 - u.x0, old.y0 - u.y0}))
                return failList(kLine);
            n->imageTC->shrinkMemory();
            // The new paper's origin is the canvas corner, so its distance from the union's corner
            // is the offset from paper to layer pixels.
            n->viewPos = TPoint{canvas.x0 - u.x0, canvas.y0 - u.y0};
            finishListLayer(*nl, i, *n, *ld, size, copyAll);
        }
        nl->setCurIndex(mngr.getCurIndex());
        nl->resetTotalNum(mngr.getTotalNum());
        return nl;
    } catch (const std::exception&) {
        return failList(kLine);
    }
}

// Only the corner of box is used; the extent comes from size. Each new image is as large as the
// paper, so copyImageAt drops what falls beyond it.
std::unique_ptr<CLayerMngr> makeResizeLayer(const CLayerMngr& mngr, const sBox& box,
                                            const sSize& size, bool copyAll) {
    constexpr const char* kLine = "makeResizeLayer: Exception!";
    try {
        auto nl = newListLike(mngr, size);
        for (int32_t i = 0; i < mngr.getLayerCount(); ++i) {
            const CLayerData* ld = mngr.getLayer(i);
            if (ld == nullptr || ld->imageTC == nullptr) return failList(kLine);
            CLayerData* n = addLayerLike(*nl, i, *ld, size.x, size.y);
            // An old image column c shows at paper column c - viewPos.X, and the crop shifts that
            // by -box.x. Example: box.x = 40 and viewPos.X = 10 give -50, so old column 50 becomes
            // column 0.
            const sPos at{clampToInt32(-int64_t(box.x) - ld->viewPos.X),
                          clampToInt32(-int64_t(box.y) - ld->viewPos.Y)};
            if (n == nullptr || !copyImageAt(*n->imageTC, *ld->imageTC, at)) return failList(kLine);
            n->imageTC->shrinkMemory();
            finishListLayer(*nl, i, *n, *ld, size, copyAll);
        }
        nl->setCurIndex(mngr.getCurIndex());
        return nl;
    } catch (const std::exception&) {
        return failList(kLine);
    }
}

std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& mngr, const sSize& size, int32_t method,
                                          bool copyAll) {
    return zoomList(mngr, size, method, copyAll, false);
}

std::unique_ptr<CLayerMngr> makeZoomLayer2(const CLayerMngr& mngr, const sSize& size,
                                           int32_t method, bool copyAll) {
    return zoomList(mngr, size, method, copyAll, true);
}

std::unique_ptr<CLayerMngr> makeZoomLayerHQ(const CLayerMngr& mngr, const sSize& size,
                                            bool copyAll) {
    return makeZoomLayer(mngr, size, 1, copyAll);
}

std::unique_ptr<CLayerMngr> makeZoomLayerScale(const CLayerMngr& mngr, const sSize& size,
                                               bool copyAll) {
    return makeZoomLayer(mngr, size, 2, copyAll);
}

std::unique_ptr<CLayerMngr> makeZoomLayerScale2(const CLayerMngr& mngr, const sSize& size,
                                                bool copyAll) {
    return makeZoomLayer2(mngr, size, 2, copyAll);
}
