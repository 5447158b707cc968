// The layer: attributes, image life, geometry, thumbnail and pixel edits.  Construction and the
// layer's own undo are in layerdata_undo.cpp, merging and composing in layerdata_merge.cpp.

#include "document/layers/layerdata.h"

#include <algorithm>
#include <limits>
#include <new>

#include "document/host/previewsizes.h"
#include "foundation/random.h"
#include "foundation/tmtc.h"

namespace {

// Manages one layer's image, thumbnail and attributes through creation, copying, moving and pixel
// edits. Creation first tears down what the layer held, then sets the view and builds the
// thumbnail, whose shape follows viewSize. The thumbnail is a separate image: moveParallel
// rebuilds it, whereas pixel edits such as fillAlpha or clearImage leave it as it was until
// updatePreview is called. Operations that need an image answer false without one. Coordinate sums
// are made in 64 bits and saturated before they are stored.
uint32_t g_nextLayerID = 0;

// Callers widen to 64 bits before adding, so the sum cannot wrap: 2147483647 + 1 arrives as
// 2147483648 and is stored as 2147483647.
int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// viewPos and viewSize are not among these attributes, so whoever composes with them has to pass
// positions separately.
SLayerBltAttr layerBltAttr(const CLayerData& ld) {
    SLayerBltAttr a;
    a.trans = ld.trans;
    a.mode = ld.mode;
    a.ditherEnable = ld.ditherEnable;
    a.dither = ld.dither;
    a.dizRand = ld.dizRand;
    return a;
}

uint32_t& layerUniqueIDCounter() {
    return g_nextLayerID;
}

int32_t CLayerData::newUniqueID() {
    // The counter is unsigned so that running past the end is well defined: after id 2147483647
    // comes 0x80000000, read as -2147483648.
    return static_cast<int32_t>(g_nextLayerID++);
}

// ---- lifetime ----

void CLayerData::destroyLayer() {
    visible = false;
    imageTC.reset();
    previewTC.reset();
    disposeUndo();
}

bool CLayerData::createLayer(int32_t w, int32_t h, TLayerMode lm) {
    // Runs before the mode check, so even a call refused for its mode has already dropped the old
    // image, thumbnail and undo lists.
    destroyLayer();
    if (!isValidLayerMode(lm)) return false;
    try {
        imageTC = std::make_unique<CBlockVMTC>(w, h);
        if (!imageTC->isEnable()) {
            imageTC.reset();
            return false;
        }
        viewPos = TPoint{0, 0};
        viewSize = sSize{w, h};
        visible = true;
        maskProtected = false;
        trans = 255;
        mode = lm;
        imageTC->PixelFill(getLayerModeBgColor(lm));
        previewTC = std::make_unique<TMTC>();
        // Needs both previewTC and viewSize from the lines above; without them it does nothing.
        // Its result does not affect the layer's creation.
        resizePreview();
        underLyrClip = false;
        return true;
    } catch (const std::bad_alloc&) {
        destroyLayer();
        return false;
    }
}

bool CLayerData::createLayer(const CLayerData& ld) {
    // A layer cannot be its own source: createLayer would free the image before copy could read
    // it.
    if (ld.imageTC == nullptr || &ld == this) return false;
    if (!createLayer(ld.imageTC->width(), ld.imageTC->height(), ld.mode)) return false;
    return copy(ld);
}

std::unique_ptr<CLayerData> CLayerData::createResizeLayer(const sSize& size,
                                                          const sPos& pos) const {
    try {
        // Index, mode, view and pixels carry over. Title, opacity, dither and group level do not;
        // a caller that wants them calls copyAttr.
        auto nl = std::make_unique<CLayerData>(index, hasUndo());
        if (!nl->createLayer(size.x, size.y, mode)) return nullptr;
        nl->viewPos =
            TPoint{saturate32(int64_t(pos.X) + viewPos.X), saturate32(int64_t(pos.Y) + viewPos.Y)};
        // createLayer set the view to the whole new image; this restores the paper's size. With
        // viewPos (0, 0), a 100x100 view, size 120x120 and pos (10, 10), old pixel (0, 0) lands at
        // (10, 10) and the new viewPos is (10, 10), so it still shows at paper (0, 0).
        nl->viewSize = viewSize;
        if (imageTC != nullptr) {
            sPos d = pos;
            sBox b{0, 0, imageTC->width(), imageTC->height()};
            nl->imageTC->copyArea(*imageTC, d, b);
        }
        return nl;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CBlockVMTC> CLayerData::replaceImage(std::unique_ptr<CBlockVMTC> tc) {
    // After the swap tc holds the previous image, which passes to the caller. viewPos, viewSize
    // and the thumbnail are untouched, so a replacement of another size needs them brought up to
    // date. A null tc leaves the layer without an image.
    std::swap(imageTC, tc);
    return tc;
}

// ---- attributes ----

void CLayerData::copyAttr(const CLayerData& src) {
    title = src.title;
    visible = src.visible;
    trans = src.trans;
    maskProtected = src.maskProtected;
    mode = src.mode;
    groupLevel = src.groupLevel;
    dither = src.dither;
    ditherEnable = src.ditherEnable;
    dizRand = src.dizRand;
    underLyrClip = src.underLyrClip;
}

// A failed image copy does not stop the rest: attributes and view are taken over anyway and only
// the result turns false. A source without an image leaves this layer's image in place.
bool CLayerData::copy(const CLayerData& src) {
    if (&src == this) return true;
    bool ok = true;
    try {
        if (src.imageTC != nullptr) {
            const CBlockVMTC& s = *src.imageTC;
            if (imageTC != nullptr && imageTC->width() == s.width() &&
                imageTC->height() == s.height()) {
                ok = imageTC->simpleCopy(s) && ok;
            } else {
                auto img = std::make_unique<CBlockVMTC>(s);
                ok = img->isEnable() && ok;
                imageTC = std::move(img);
            }
        }
        if (src.previewTC != nullptr) {
            const TMTC& s = *src.previewTC;
            if (previewTC == nullptr) previewTC = std::make_unique<TMTC>();
            if (previewTC->m_dwWidth != s.m_dwWidth || previewTC->m_dwHeight != s.m_dwHeight)
                previewTC->Resize(s.m_dwWidth, s.m_dwHeight);
            s.bltEx(*previewTC, 0, 0, 255);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    copyAttr(src);
    viewPos = src.viewPos;
    viewSize = src.viewSize;
    // The call stands left of ok so that the undo lists are copied even after an earlier failure.
    if (undoMngr != nullptr && src.undoMngr != nullptr) ok = copyUndoFrom(src) && ok;
    return ok;
}

int32_t CLayerData::setGroupLevel(int32_t v) {
    groupLevel = std::clamp(v, 0, kMaxGroupLevel);
    return groupLevel;
}

int32_t CLayerData::addGroupLevel(int32_t d) {
    // Level 250 plus 2147483647 would overflow 32 bits; here it saturates and then clamps to 250.
    return setGroupLevel(saturate32(int64_t(groupLevel) + d));
}

bool CLayerData::setLayerMode(uint32_t m) {
    // The comparison is unsigned, so a negative number converted to uint32_t is refused as well.
    if (m >= uint32_t(LM_MAX_NUM)) return false;
    mode = TLayerMode(m);
    return true;
}

void CLayerData::setDitherState(uint32_t val) {
    initRand(dizRand, val, 0, 255);
}

bool CLayerData::ChangeUnderLyrClip(bool clip) {
    const bool old = underLyrClip;
    underLyrClip = clip;
    return old;
}

// ---- geometry ----

void CLayerData::getLayerRect(sRect& r) const {
    const int32_t w = imageTC != nullptr ? imageTC->width() : 0;
    const int32_t h = imageTC != nullptr ? imageTC->height() : 0;
    // Negating in 64 bits keeps the lowest int32_t from overflowing. For viewPos (10, 20) and a
    // 120x140 image the result is (-10, -20, 110, 120).
    r = sRect{saturate32(-int64_t(viewPos.X)), saturate32(-int64_t(viewPos.Y)),
              saturate32(int64_t(w) - viewPos.X), saturate32(int64_t(h) - viewPos.Y)};
}

bool CLayerData::hasExtendSize() const {
    if (imageTC == nullptr) return false;
    return imageTC->width() > viewSize.x || imageTC->height() > viewSize.y;
}

bool CLayerData::checkViewPos(bool correct) {
    const int64_t w = imageTC != nullptr ? imageTC->width() : 0;
    const int64_t h = imageTC != nullptr ? imageTC->height() : 0;
    const int64_t hiX = w - viewSize.x;
    const int64_t hiY = h - viewSize.y;
    // Judged before any correction, so false with correct set means viewPos was out of range on
    // entry, not that it still is.
    const bool ok = viewPos.X >= 0 && viewPos.X <= hiX && viewPos.Y >= 0 && viewPos.Y <= hiY;
    if (correct) {
        // The order of min and max matters when the image is smaller than the view. Width 80 with
        // view 100 gives hiX -20: min yields at most -20, then max lifts it to 0. std::clamp would
        // be undefined with its bounds reversed.
        viewPos.X = saturate32(std::max<int64_t>(std::min<int64_t>(viewPos.X, hiX), 0));
        viewPos.Y = saturate32(std::max<int64_t>(std::min<int64_t>(viewPos.Y, hiY), 0));
    }
    return ok;
}

bool CLayerData::moveParallel(const sPos& ofs) {
    // Subtracting moves the picture along with ofs: with viewPos.X 10 and ofs.X 4 it becomes 6,
    // and image pixel 10 goes from paper 0 to paper 4. The position is kept even when the returned
    // check is false.
    viewPos.X = saturate32(int64_t(viewPos.X) - ofs.X);
    viewPos.Y = saturate32(int64_t(viewPos.Y) - ofs.Y);
    updatePreview();
    return checkViewPos(false);
}

// ---- thumbnail ----

bool CLayerData::resizePreview() {
    const int32_t pm = layerPreviewMax();
    return resizePreview(pm, pm);
}

bool CLayerData::resizePreview(int32_t w, int32_t h) {
    if (previewTC == nullptr || w <= 0 || h <= 0) return false;
    const int64_t vx = viewSize.x;
    const int64_t vy = viewSize.y;
    // An empty view has no aspect to keep (and would divide by zero).
    if (vx <= 0 || vy <= 0) return false;
    // The longer side of the view keeps its argument and the other argument is overwritten. For
    // 100x100, a 400x200 view gives 100x50; a 1000x3 view would give height 0, hence the minimum
    // of 1.
    if (vy < vx) {
        h = static_cast<int32_t>(std::max<int64_t>(int64_t(w) * vy / vx, 1));
    } else {
        w = static_cast<int32_t>(std::max<int64_t>(int64_t(h) * vx / vy, 1));
    }
    const bool r = previewTC->Resize(w, h);
    previewTC->PixelFill(0x00FFFFFF);
    return r;
}

bool CLayerData::updatePreview() {
    if (imageTC == nullptr || previewTC == nullptr) return false;
    return imageTC->FilterSmallenPart(*previewTC, 0, 0, previewTC->m_dwWidth, previewTC->m_dwHeight,
                                      viewPos.X, viewPos.Y, viewSize.x, viewSize.y);
}

bool CLayerData::updatePreview(int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
    if (imageTC == nullptr || previewTC == nullptr) return false;
    return imageTC->makePreview(*previewTC, dx, dy, dw, dh, viewPos.X, viewPos.Y, viewSize.x,
                                viewSize.y);
}

void CLayerData::initPreview(bool tp) {
    if (previewTC == nullptr) return;
    // The fill colour's own top byte is masked off so that tp alone decides the alpha.
    const uint32_t bg = getLayerModeBgColor(mode) & 0x00FFFFFF;
    previewTC->PixelFill(tp ? bg : (bg | 0xFF000000));
}

// ---- pixels ----

bool CLayerData::fillAlpha(uint32_t cc) {
    return imageTC != nullptr && imageTC->setAlphaAll(cc);
}

bool CLayerData::notAlpha() {
    // The mask touches only the alpha byte, turning a into 255 - a: 0x40 becomes 0xBF. A second
    // call restores it.
    return imageTC != nullptr && imageTC->FilterXor(0xFF000000);
}

bool CLayerData::clearImage() {
    if (imageTC == nullptr || modeParam() == nullptr) return false;
    return imageTC->clearImage(mode);
}

bool CLayerData::copyTo(TMTC& dst) const {
    return imageTC != nullptr && imageTC->bltTo(dst, 0, 0, 255, true);
}

bool CLayerData::copyTo(TMTC& dst, const sBox& box) const {
    if (imageTC == nullptr) return false;
    sPos d{box.x, box.y};
    sBox b = box;
    return imageTC->bltTo(dst, d, b, 255, true);
}

uint64_t CLayerData::calcMemSize() const {
    uint64_t n = 0;
    // Undo records are not counted here; calcUndoMemSize reports them.
    if (imageTC != nullptr) n += imageTC->getImageDataBytes();
    if (previewTC != nullptr) n += previewTC->getImageDataBytes();
    return n;
}
