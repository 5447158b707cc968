/*
 * Builds a selection mask's 8-bit image, blank or from a layer, applies it to alpha channels and
 * answers where it lies and what it holds. Paper and image coordinates meet through viewPos, added
 * on the way into the image and subtracted on the way out, with 64-bit sums so that far offsets do
 * not overflow. A mask made from a layer gets its image first, then its position and last its
 * thumbnail, because the thumbnail is drawn from both. The two methods that write alpha intersect
 * spans on the paper and read the overlap through one shared row walker.
 */
#include "document/masks/maskdata.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "base/warningbox.h"
#include "document/host/previewsizes.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskspan.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"

namespace {

// Unsigned because stepping past 0xFFFFFFFF must wrap to 0, where a signed counter would overflow.
// It is a plain variable without a lock, so masks have to be created on one thread at a time.
uint32_t g_maskUniqueID = 0;

}  // namespace

uint32_t& maskUniqueIDCounter() {
    return g_maskUniqueID;
}

// Ids turn negative halfway through the range: after 2147483647 comes 0x80000000, read as
// -2147483648. Compare ids for equality, not for order.
int32_t CMaskData::newUniqueID() {
    return static_cast<int32_t>(g_maskUniqueID++);
}

// The thumbnail object exists from the start, though without pixels, because makePreview refuses a
// null one and resizes what it finds.
CMaskData::CMaskData(int32_t idx)
    : index(idx), uniqueID(newUniqueID()), previewTC(std::make_unique<TTC>(true)) {}

// A size the image cannot take raises no warning here, unlike in createMask, so callers have to
// ask hasMask before they use maskTC.
CMaskData::CMaskData(int32_t idx, int32_t w, int32_t h) : CMaskData(idx) {
    maskTC = std::make_unique<CBlockVCH>(w, h);
}

CMaskData::CMaskData(const CMaskData& src)
    : index(src.index), uniqueID(newUniqueID()), title(src.title), viewPos(src.viewPos) {
    // An image that exists but is not enabled is not copied; the copy then has a null maskTC,
    // which hasMask treats the same way.
    if (src.hasMask()) maskTC = std::make_unique<CBlockVCH>(*src.maskTC);
    const TTC* sp = src.previewTC.get();
    if (sp != nullptr && sp->isEnable()) {
        // If this allocation leaves the thumbnail not enabled, the copy still stands and
        // makePreview can size it later.
        previewTC = std::make_unique<TTC>(sp->size(), true);
        if (previewTC->isEnable()) previewTC->copyArea(0, 0, *sp);
    } else {
        previewTC = std::make_unique<TTC>(true);
    }
}

CMaskData::~CMaskData() = default;

// The owning pointers change hands and no pixel is copied, so a raw pointer taken from maskTC
// earlier now belongs to the other mask.
void CMaskData::swapContent(CMaskData& other) {
    std::swap(maskTC, other.maskTC);
    std::swap(previewTC, other.previewTC);
    std::swap(title, other.title);
    std::swap(viewPos, other.viewPos);
}

// ---- making the image ---------------------------------------------------------------------------

bool CMaskData::createMask(int32_t w, int32_t h) {
    // The old image is released before the new one is allocated, so the two never need memory
    // together, and a failure loses the old image.
    maskTC.reset();
    try {
        auto img = std::make_unique<CBlockVCH>(w, h);
        if (img->isEnable()) maskTC = std::move(img);
    } catch (const std::bad_alloc&) {
        maskTC.reset();
    }
    if (!hasMask()) showWarningMsg("CMaskData::createMask: exception!");
    return hasMask();
}

bool CMaskData::createFromLayer(const CLayerData& ld, bool fromValue, bool inv) {
    const CBlockVMTC* img = ld.imageTC.get();
    if (img == nullptr || !img->isEnable()) return false;
    if (!createMask(img->width(), img->height())) return false;
    // When the fill reports failure the mask still gets its position, thumbnail and title; the
    // result alone tells the caller.
    const bool ok = fromValue ? maskTC->makeFromValue(*img, inv) : maskTC->makeFromMask(*img);
    maskTC->shrinkMemory();
    // The position first, so the thumbnail shows the part of the mask on the paper.
    viewPos = ld.viewPos;
    makePreview(ld.viewSize.x, ld.viewSize.y);
    title = std::string(fromValue ? "明度" : "マスク") + "(" + ld.title + ")";
    return ok;
}

bool CMaskData::createMaskFromValue(const CLayerData& ld, bool inv) {
    return createFromLayer(ld, true, inv);
}

bool CMaskData::createMaskFromLayerMask(const CLayerData& ld) {
    return createFromLayer(ld, false, false);
}

// ---- applying -----------------------------------------------------------------------------------

namespace {

// The mask's bytes over ov (paper coordinates, inside the mask and not empty), row by row from
// the top: f(y, row, len) with row the len = ov.w() bytes of paper row y.  False, calling
// nothing, when the row buffer cannot be had.
template <class F>
bool forMaskRows(const CMaskData& md, const SSpan& ov, F&& f) {
    // One buffer serves all rows, so f must use the bytes before it returns and not keep the
    // pointer.
    const int32_t len = static_cast<int32_t>(ov.w());
    std::vector<uint8_t> row;
    try {
        row.resize(static_cast<size_t>(len));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int64_t y = ov.y0; y < ov.y1; ++y) {
        // Both sums stay inside the image because ov lies within the mask's span, so the narrowing
        // casts lose nothing.
        md.maskTC->getLine(static_cast<int32_t>(ov.x0 + md.viewPos.X),
                           static_cast<int32_t>(y + md.viewPos.Y), row.data(), len);
        f(y, row.data(), len);
    }
    return true;
}

}  // namespace

bool CMaskData::copyTo(CLayerData& ld) const {
    CBlockVMTC* img = ld.imageTC.get();
    if (img == nullptr || !img->isEnable()) return false;
    // The alpha is cleared before the overlap is known, so a layer that the mask misses ends fully
    // transparent even though the result is false.
    img->setAlphaAll(0);
    if (!hasMask()) return true;
    const SSpan ov = intersect(maskSpan(*this), viewSpan(ld.viewPos, img->width(), img->height()));
    if (ov.empty()) return false;
    bool ok = true;
    const bool walked = forMaskRows(*this, ov, [&](int64_t y, const uint8_t* row, int32_t len) {
        // Paper to layer by adding the layer's own offset: with the mask's viewPos.X at -20 and
        // the layer's at 5, the mask's column 0 lies on paper column 20 and goes to layer column
        // 25.
        const int32_t ly = static_cast<int32_t>(y + ld.viewPos.Y);
        const int32_t lx = static_cast<int32_t>(ov.x0 + ld.viewPos.X);
        // A short copy marks the result as failed, but the remaining rows are still written.
        if (img->copyLine(lx, ly, 3, row, len) != len) ok = false;
    });
    return walked && ok;
}

bool CMaskData::effectTo(TMTC& tc) const {
    if (!hasMask()) return true;
    if (!tc.isEnable()) return false;
    // tc has its corner at the paper's origin, so its span starts at 0, 0 and paper coordinates
    // index it directly.
    const SSpan ov = intersect(maskSpan(*this), SSpan{0, 0, tc.m_dwWidth, tc.m_dwHeight});
    if (ov.empty()) return false;
    return forMaskRows(*this, ov, [&](int64_t y, const uint8_t* row, int32_t len) {
        // The mask scales the alpha that is there, where copyTo replaces it: alpha 200 under mask
        // 128 becomes 25600 div 255 = 100. Pixels outside the overlap keep their alpha.
        for (int32_t i = 0; i < len; ++i) {
            // Byte 3 of a pixel is its alpha.
            uint8_t* a = tc.seek(static_cast<int32_t>(ov.x0) + i, static_cast<int32_t>(y)) + 3;
            *a = mulTable[*a][row[i]];
        }
    });
}

// ---- queries ------------------------------------------------------------------------------------

uint64_t CMaskData::calcMemSize() const {
    return maskTC != nullptr ? maskTC->getImageDataBytes() : 0;
}

void CMaskData::getMaskRect(sRect& r) const {
    const SSpan s = maskSpan(*this);
    // Spans are 64-bit because negating a viewPos of -2147483648 gives 2147483648, which saturates
    // to 2147483647 here.
    r = sRect{clampToInt32(s.x0), clampToInt32(s.y0), clampToInt32(s.x1), clampToInt32(s.y1)};
}

bool CMaskData::getMaskEnbRect(sRect& r) const {
    if (!hasMask()) return false;
    sRect f;
    // findRect answers in image pixels, so viewPos is subtracted below: column 12 with viewPos.X
    // 10 is paper column 2. On false r keeps what the caller had in it.
    if (!maskTC->findRect(f)) return false;
    r = sRect{clampToInt32(int64_t(f.x0) - viewPos.X), clampToInt32(int64_t(f.y0) - viewPos.Y),
              clampToInt32(int64_t(f.x1) - viewPos.X), clampToInt32(int64_t(f.y1) - viewPos.Y)};
    return true;
}

bool CMaskData::getMaskEnbBlkRect(sRect& r) const {
    if (!hasMask()) return false;
    sRect f;
    if (!maskTC->findBlockRect(f)) return false;
    // Blocks at the right and bottom can reach past the image, so the union is cut to its size
    // before it is moved onto the paper.
    f.x1 = std::min(f.x1, maskTC->width());
    f.y1 = std::min(f.y1, maskTC->height());
    r = sRect{clampToInt32(int64_t(f.x0) - viewPos.X), clampToInt32(int64_t(f.y0) - viewPos.Y),
              clampToInt32(int64_t(f.x1) - viewPos.X), clampToInt32(int64_t(f.y1) - viewPos.Y)};
    return true;
}

int32_t CMaskData::getMaskValue(int32_t x, int32_t y) const {
    // -1 separates a point without a mask pixel from one whose pixel is 0, that is, present but
    // unselected.
    if (!hasMask()) return -1;
    const int64_t mx = int64_t(x) + viewPos.X;
    const int64_t my = int64_t(y) + viewPos.Y;
    if (mx < 0 || my < 0 || mx >= maskTC->width() || my >= maskTC->height()) return -1;
    return maskTC->getColor(static_cast<int32_t>(mx), static_cast<int32_t>(my));
}

uint32_t CMaskData::effectMask(int32_t x, int32_t y, uint32_t a) const {
    if (!hasMask()) return 0;
    if (x < 0 || y < 0 || x >= maskTC->width() || y >= maskTC->height()) return 0;
    // The low byte keeps the table index within 0..255 whatever the caller packs above it.
    return mulTable[a & 0xFF][maskTC->getColor(x, y)];
}

uint32_t CMaskData::effectMaskNC(int32_t x, int32_t y, uint32_t a) const {
    // getColor reads 0 outside the block grid, so no point can reach past the image.
    if (maskTC == nullptr) return 0;
    return mulTable[a & 0xFF][maskTC->getColor(x, y)];
}

// ---- thumbnail ----------------------------------------------------------------------------------

bool CMaskData::makePreview(int32_t pw, int32_t ph) {
    const int32_t pm = maskPreviewMax();
    return makePreview(pw, ph, pm, pm);
}

bool CMaskData::makePreview(int32_t pw, int32_t ph, int32_t w, int32_t h) {
    if (previewTC == nullptr || pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return false;
    if (w > CBlockImage::kMaxSide || h > CBlockImage::kMaxSide) return false;
    int32_t tw = 0;
    int32_t th = 0;
    if (pw > ph) {
        tw = w;
        // A 200 x 50 paper in 64 x 64 gives 64 x 16. On a very flat paper the division reaches 0,
        // and the lower bound of 1 keeps the thumbnail usable.
        th = static_cast<int32_t>(std::max<int64_t>(1, int64_t(ph) * w / pw));
    } else {
        th = h;
        tw = static_cast<int32_t>(std::max<int64_t>(1, int64_t(pw) * h / ph));
    }
    // A thumbnail that already has the right size keeps its memory, so repeated refreshes do not
    // allocate.
    if (!previewTC->isEnable() || previewTC->m_dwWidth != tw || previewTC->m_dwHeight != th) {
        if (!previewTC->Resize(tw, th)) return false;
        previewTC->PixelFill(0);
    }
    // The result is ignored on purpose of the contract: true means the thumbnail has its size,
    // also for a mask without an image.
    updatePreview(pw, ph);
    return true;
}

bool CMaskData::updatePreview(int32_t pw, int32_t ph) {
    if (!hasMask() || previewTC == nullptr || !previewTC->isEnable()) return false;
    if (pw <= 0 || ph <= 0) return false;
    // Where the paper area leaves the image nothing is drawn, so clear first: a moved mask must
    // not leave its old picture there.
    previewTC->PixelFill(0xFF000000);
    // Paper point (0, 0) reads the image at viewPos, so the paper's area in image pixels starts
    // there and is pw x ph large.
    return maskTC->makePreviewImg(*previewTC,
                                  sBox{0, 0, previewTC->m_dwWidth, previewTC->m_dwHeight},
                                  sBox{viewPos.X, viewPos.Y, pw, ph});
}
