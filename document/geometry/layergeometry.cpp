// New layers for the geometry changes of one layer: placing on a canvas, fitting, turning,
// rotating and scaling.

#include "document/geometry/layergeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <numbers>

#include "document/geometry/layergeometry_pass.h"
#include "document/image/blockvmtc.h"
#include "document/image/scalelayerimage.h"
#include "document/layers/layerdata.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

namespace {

// An empty layer of w x h in ld's mode at ld's index, without an undo manager; nullptr when it
// cannot be made.
std::unique_ptr<CLayerData> newLayerLike(const CLayerData& ld, int32_t w, int32_t h) {
    auto nl = std::make_unique<CLayerData>(ld.index, false);
    if (!nl->createLayer(w, h, ld.mode)) return nullptr;
    return nl;
}

// The end of making a layer: shrunk, placed, every attribute of ld, thumbnail rebuilt.
std::unique_ptr<CLayerData> finishLayer(std::unique_ptr<CLayerData> nl, const CLayerData& ld,
                                        const TPoint& viewPos, const sSize& size) {
    // The pixels must be complete before this call, since the thumbnail is rebuilt at its end.
    nl->imageTC->shrinkMemory();
    nl->viewPos = viewPos;
    nl->viewSize = size;
    nl->copyAttr(ld);
    nl->resizePreview();
    nl->updatePreview();
    return nl;
}

// ((c shr 8)(x shr 8) - (s shr 8)(y shr 8), (s shr 8)(x shr 8) + (c shr 8)(y shr 8)) in 16.16,
// the shifts arithmetic, the results kept to 32 bits.
sFXPos rotatePointFix(int32_t x, int32_t y, int32_t s, int32_t c) {
    // Each factor drops to 8 fraction bits so that the product has 16 again: 2.0 x 1.0 is 0x200 *
    // 0x100 = 0x20000. Sine and cosine therefore act in steps of 1/256.
    const int64_t cs = c >> 8, ss = s >> 8, xs = x >> 8, ys = y >> 8;
    return {static_cast<int32_t>(static_cast<uint32_t>(cs * xs - ss * ys)),
            static_cast<int32_t>(static_cast<uint32_t>(ss * xs + cs * ys))};
}

// One axis of the bilinear sample at the 16.16 position s: the first pixel i0 and its weight w
// (the pixel after it takes 0x10000 - w).
void bilinearAxis(int64_t s, int32_t& i0, int32_t& w) {
    // Pixel centres lie at half positions, so half a pixel is taken off to measure from the centre
    // of pixel 0.
    const int64_t r = s - 0x8000;
    // Every column from -1 down, and from the image's last side up, reads outside the image
    // alike, so the first pixel is kept where its neighbour still has a valid index.
    i0 = static_cast<int32_t>(
        std::clamp<int64_t>(r >= 0 ? r >> 16 : (s + 0x7FFF) >> 16, -2, CBlockImage::kMaxSide + 1));
    // The distance up to the next whole position is the first pixel's share. For s = 2.75, r is
    // 2.25, i0 is 2 and d is 0.75, so pixel 2 takes three quarters and pixel 3 one quarter.
    const int64_t d = ((s + 0x7FFF) & ~int64_t(0xFFFF)) - r;
    // A distance of 0 means s is exactly on a pixel centre, and that pixel takes the whole weight.
    w = d == 0 ? 0x10000 : static_cast<int32_t>(d);
}

uint8_t channelOf(uint32_t c, int32_t k) {
    return static_cast<uint8_t>(c >> (8 * k));
}

// The four weighted samples: the plain sum per channel, clamped and shifted down.
uint32_t resampleRotated(const uint32_t c[4], const int32_t w[4]) {
    uint32_t out = 0;
    for (int32_t k = 0; k < 4; ++k) {
        int64_t sum = 0;
        for (int32_t i = 0; i < 4; ++i) sum += int64_t(w[i]) * channelOf(c[i], k);
        // The weights add up to 0x10000, so 0xFF0000 stands for a full 255. The clamp keeps a sum
        // beyond it from spilling into the next channel's byte.
        out |= uint32_t(std::clamp<int64_t>(sum, 0, 0xFF0000) >> 16) << (8 * k);
    }
    return out;
}

// The same with each colour weighted by its alpha.
uint32_t resampleRotatedAlpha(const uint32_t c[4], const int32_t w[4]) {
    // Weighting by alpha keeps the colour of transparent pixels out of the result. An opaque red
    // 255 and a fully transparent black at half weight each give alpha 127 and red still 255,
    // where resampleRotated would give red 127.
    int64_t alphaSum = 0;
    for (int32_t i = 0; i < 4; ++i) alphaSum += int64_t(w[i]) * channelOf(c[i], 3);
    uint32_t out = uint32_t(std::clamp<int64_t>(alphaSum, 0, 0xFF0000) >> 16) << 24;
    // Nothing visible was sampled, and the division by alphaSum below would be by zero.
    if (alphaSum == 0) return out;
    for (int32_t k = 0; k < 3; ++k) {
        int64_t sum = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const double a = channelOf(c[i], 3);
            const auto pre = static_cast<int64_t>(std::trunc(channelOf(c[i], k) * a / 255.0));
            sum += int64_t(w[i]) * pre;
        }
        const double v = std::trunc(double(sum) / double(alphaSum) * 255.0);
        out |= uint32_t(std::clamp(v, 0.0, 255.0)) << (8 * k);
    }
    return out;
}

// One axis of the rotated image: its length and the view position.
void rotatedAxis(int64_t mn, int64_t mx, int64_t half, int32_t side, int64_t& len, int64_t& vp) {
    if (half - std::llabs(mn) > 0) {
        len = std::max<int64_t>(side, (mx + half) / 65536);
        vp = 0;
    } else {
        len = std::max<int64_t>(side, (mx - mn) / 65536);
        vp = (-mn - half) / 65536;
    }
    // The paper must still fit behind the overhang: an extent of -70..10 with side 100 gives only
    // 100 above, but needs 100 + 20 = 120.
    len = std::max<int64_t>(len, side + vp);
}

// Turns about the paper's centre in two passes. The corners of the layer rectangle are turned
// forwards to find the new size and view position; then each new pixel is turned backwards and
// sampled from the source, which leaves no holes. angle is in degrees.
std::unique_ptr<CLayerData> rotateByCore(const sSize& size, const CLayerData& ld, float angle,
                                         bool alphaWeighted) {
    if (ld.imageTC == nullptr || !ld.imageTC->isEnable() || !std::isfinite(angle)) return nullptr;
    const CBlockVMTC& src = *ld.imageTC;
    // Widened to 64 bits because a side of 32768 or more times 65536 no longer fits in 32.
    const int32_t hx = static_cast<int32_t>(int64_t(size.x) * 65536 / 2);
    const int32_t hy = static_cast<int32_t>(int64_t(size.y) * 65536 / 2);
    const double rad = double(angle) * std::numbers::pi / 180.0;
    const int32_t s = floatToFix(static_cast<float>(std::sin(rad)));
    const int32_t c = floatToFix(static_cast<float>(std::cos(rad)));
    sRect lr;
    ld.getLayerRect(lr);
    const int32_t xs[2] = {lr.x0, lr.x1};
    const int32_t ys[2] = {lr.y0, lr.y1};
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (int32_t x : xs) {
        for (int32_t y : ys) {
            const sFXPos p = rotatePointFix(static_cast<int32_t>(int64_t(x) * 65536 - hx),
                                            static_cast<int32_t>(int64_t(y) * 65536 - hy), s, c);
            minX = std::min<int64_t>(minX, p.x);
            maxX = std::max<int64_t>(maxX, p.x);
            minY = std::min<int64_t>(minY, p.y);
            maxY = std::max<int64_t>(maxY, p.y);
        }
    }
    int64_t W = 0, H = 0, vx = 0, vy = 0;
    rotatedAxis(minX, maxX, hx, size.x, W, vx);
    rotatedAxis(minY, maxY, hy, size.y, H, vy);
    // Checked while the sizes are still 64-bit, before they are narrowed for newLayerLike.
    if (W > CBlockImage::kMaxSide || H > CBlockImage::kMaxSide) return nullptr;
    auto nl = newLayerLike(ld, static_cast<int32_t>(W), static_cast<int32_t>(H));
    if (nl == nullptr) return nullptr;
    // The paper's centre in source pixels and, below, in new-layer pixels. viewPos is where the
    // paper's origin lies inside a layer's image, so each centre is that offset plus half the
    // paper.
    const int64_t srcCX = int64_t(ld.viewPos.X) * 65536 + hx;
    const int64_t srcCY = int64_t(ld.viewPos.Y) * 65536 + hy;
    const int64_t dstCX = vx * 65536 + hx;
    const int64_t dstCY = vy * 65536 + hy;
    const bool ok = forEachPixelEveryCore(
        *nl->imageTC, sBox{0, 0, nl->imageTC->width(), nl->imageTC->height()},
        [&](int32_t x, int32_t y, sBGRA& px) {
            // The added half samples at the pixel's centre, and -s turns backwards. At angle 0
            // with both view positions 0 and a 100 wide paper, x = 10 gives -39.5, plus 50 is
            // 10.5, and bilinearAxis returns pixel 10 with full weight: an exact copy.
            const sFXPos r =
                rotatePointFix(static_cast<int32_t>(int64_t(x) * 65536 - dstCX + 0x8000),
                               static_cast<int32_t>(int64_t(y) * 65536 - dstCY + 0x8000), -s, c);
            int32_t x0 = 0, y0 = 0, wx = 0, wy = 0;
            bilinearAxis(r.x + srcCX, x0, wx);
            bilinearAxis(r.y + srcCY, y0, wy);
            const uint32_t cols[4] = {src.getColor2(x0, y0), src.getColor2(x0 + 1, y0),
                                      src.getColor2(x0, y0 + 1), src.getColor2(x0 + 1, y0 + 1)};
            int32_t w[4] = {fixMul(wx, wy), fixMul(0x10000 - wx, wy), fixMul(wx, 0x10000 - wy), 0};
            // The last weight is the remainder, so the four add up to exactly 0x10000 whatever
            // fixMul rounds off. One unit short, a flat 255 would come out as 254.
            w[3] = 0x10000 - w[0] - w[1] - w[2];
            px = sBGRA::fromWord(alphaWeighted ? resampleRotatedAlpha(cols, w)
                                               : resampleRotated(cols, w));
        });
    if (!ok) return nullptr;
    return finishLayer(std::move(nl), ld,
                       TPoint{static_cast<int32_t>(vx), static_cast<int32_t>(vy)}, size);
}

// w and h are the new size of the whole source image, not of the paper. The view position is
// scaled by the same ratio, and the layer is enlarged where needed so that the paper still fits.
std::unique_ptr<CLayerData> zoomByCore(const sSize& size, const CLayerData& ld, int32_t w,
                                       int32_t h, bool alphaWeighted) {
    if (ld.imageTC == nullptr || !ld.imageTC->isEnable() || w <= 0 || h <= 0) return nullptr;
    const CBlockVMTC& src = *ld.imageTC;
    const int64_t e = int64_t(w) * ld.viewPos.X / src.width();
    const int64_t f = int64_t(h) * ld.viewPos.Y / src.height();
    // With a 200 wide source scaled to 100, viewPos.X 20 and a paper 150 wide, e is 10 and W is 10
    // + max(90, 150) = 160. The image fills columns 0..99.
    const int64_t W = e + std::max<int64_t>(w - e, size.x);
    const int64_t H = f + std::max<int64_t>(h - f, size.y);
    if (W < 1 || H < 1 || W > CBlockImage::kMaxSide || H > CBlockImage::kMaxSide) return nullptr;
    auto nl = newLayerLike(ld, static_cast<int32_t>(W), static_cast<int32_t>(H));
    if (nl == nullptr) return nullptr;
    if (!scaleLayerImageTo(src, *nl->imageTC, sBox{0, 0, w, h}, alphaWeighted)) return nullptr;
    return finishLayer(std::move(nl), ld, TPoint{clampToInt32(e), clampToInt32(f)}, size);
}

// Turns exceptions derived from std::exception, such as a failed allocation, into nullptr, so
// callers have one failure result to test.
std::unique_ptr<CLayerData> rotateBy(const sSize& size, const CLayerData& ld, float angle,
                                     bool alphaWeighted) {
    try {
        return rotateByCore(size, ld, angle, alphaWeighted);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<CLayerData> zoomBy(const sSize& size, const CLayerData& ld, int32_t w, int32_t h,
                                   bool alphaWeighted) {
    try {
        return zoomByCore(size, ld, w, h, alphaWeighted);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

// attrMode selects two things: any value but 0 copies all attributes, and only a positive one also
// fits the layer to canvas. With 0 just trans, visible and title are taken over.
std::unique_ptr<CLayerData> makeLayerOnCanvas(const CLayerData& ld, const sSize& size,
                                              const sSize& previewSize, const sSize& canvas,
                                              const TPoint& viewPos, const sPos& dpos,
                                              int32_t attrMode) {
    try {
        auto nl = newLayerLike(ld, size.x, size.y);
        if (nl == nullptr) return nullptr;
        // A source without an image is no failure: the new layer simply stays empty.
        if (ld.imageTC != nullptr && !copyImageAt(*nl->imageTC, *ld.imageTC, dpos)) return nullptr;
        nl->imageTC->shrinkMemory();
        nl->viewPos = viewPos;
        nl->viewSize = ld.viewSize;
        nl->resizePreview(previewSize.x, previewSize.y);
        if (attrMode != 0) {
            nl->copyAttr(ld);
        } else {
            nl->trans = ld.trans;
            nl->visible = ld.visible;
            nl->title = ld.title;
        }
        nl->updatePreview();
        // The result can be ignored: false, whether the layer already fits or fitting failed,
        // leaves nl as it was and still valid to return.
        if (attrMode > 0) replaceLayerFitted(canvas, nl);
        return nl;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// nullptr has two meanings that fits tells apart: true when the layer needs no change, false when
// no new layer could be made.
std::unique_ptr<CLayerData> fitLayerToCanvas(const sSize& size, const CLayerData& ld, bool& fits) {
    fits = false;
    if (ld.imageTC == nullptr || !ld.imageTC->isEnable()) return nullptr;
    const CBlockVMTC& img = *ld.imageTC;
    const sRect paper{0, 0, size.x, size.y};
    sRect r = paper;
    sRect vis;
    if (img.findVisibleRect(vis)) {
        // Moves the visible area from image to paper coordinates. With viewPos.X 20 and visible
        // columns 5..90 it spans -15..70, and joined with a 100 wide paper -15..100.
        r = sRect{clampToInt32(int64_t(vis.x0) - ld.viewPos.X),
                  clampToInt32(int64_t(vis.y0) - ld.viewPos.Y),
                  clampToInt32(int64_t(vis.x1) - ld.viewPos.X),
                  clampToInt32(int64_t(vis.y1) - ld.viewPos.Y)};
        unionRect(r, paper);
    }
    const int64_t rw = int64_t(r.x1) - r.x0;
    const int64_t rh = int64_t(r.y1) - r.y0;
    const sSize blocks = img.getRepSize();
    // Compares numbers of blocks, not pixels, so a layer whose size differs only within its last
    // block counts as fitting.
    if ((rw + CBlockVMTC::kUnitMask) / CBlockVMTC::kUnit == blocks.x &&
        (rh + CBlockVMTC::kUnitMask) / CBlockVMTC::kUnit == blocks.y) {
        fits = true;
        return nullptr;
    }
    if (rw < 1 || rh < 1 || rw > CBlockImage::kMaxSide || rh > CBlockImage::kMaxSide)
        return nullptr;
    try {
        auto nl = newLayerLike(ld, static_cast<int32_t>(rw), static_cast<int32_t>(rh));
        if (nl == nullptr) return nullptr;
        {
            CBlockImage::COpScope op(*nl->imageTC);
            sPos d{0, 0};
            // The box goes back to image coordinates: in the example above it starts at 20 - 15 =
            // 5 and is 115 wide.
            sBox b{clampToInt32(int64_t(ld.viewPos.X) + r.x0),
                   clampToInt32(int64_t(ld.viewPos.Y) + r.y0), static_cast<int32_t>(rw),
                   static_cast<int32_t>(rh)};
            nl->imageTC->copyArea(img, d, b);
            // Asked inside the scope that recorded the copy; a partly copied layer is dropped
            // rather than finished.
            if (op.failed()) return nullptr;
        }
        // The union with the paper keeps r.x0 and r.y0 at 0 or below, so the new view position is
        // never negative.
        return finishLayer(std::move(nl), ld, TPoint{-r.x0, -r.y0}, size);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool replaceLayerFitted(const sSize& size, std::unique_ptr<CLayerData>& ld) {
    if (ld == nullptr) return false;
    try {
        bool fits = false;
        auto nl = fitLayerToCanvas(size, *ld, fits);
        if (nl == nullptr) return false;
        // The old layer is given up only once its replacement is complete; on every false return
        // ld keeps what it had.
        ld = std::move(nl);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Turns the whole image by a quarter, so its width and height change places, then works out where
// the unturned paper lies on it. A right turn sends column x to row x and counts the new columns
// from the old bottom edge.
std::unique_ptr<CLayerData> rotateLayer90(const sSize& size, const CLayerData& ld, bool right) {
    if (ld.imageTC == nullptr || !ld.imageTC->isEnable()) return nullptr;
    const CBlockVMTC& img = *ld.imageTC;
    const int64_t w = img.width();
    const int64_t h = img.height();
    int64_t vx = right ? h - ld.viewPos.Y - size.y : ld.viewPos.Y;
    int64_t vy = right ? ld.viewPos.X : w - ld.viewPos.X - size.x;
    // The paper's centre stays where it was.
    vx += size.y / 2 - size.x / 2;
    vy += size.x / 2 - size.y / 2;
    int64_t ox = 0, oy = 0;
    // A paper starting before the image cannot be left at a negative position here, so the image
    // moves instead. In that example it is shifted right by 20 and vx is 0.
    if (vx < 0) {
        ox = -vx;
        vx = 0;
    }
    if (vy < 0) {
        oy = -vy;
        vy = 0;
    }
    // Has to hold the shifted image and the paper at its view position. The example needs max(60,
    // 100, 60 + 20) = 100 columns.
    int64_t W = std::max({h, int64_t(size.x), h + ox});
    W = std::max(W, vx + size.x);
    int64_t H = std::max({w, int64_t(size.y), w + oy});
    H = std::max(H, vy + size.y);
    if (W > CBlockImage::kMaxSide || H > CBlockImage::kMaxSide) return nullptr;
    const sPos ofs{static_cast<int32_t>(ox), static_cast<int32_t>(oy)};
    try {
        auto nl = newLayerLike(ld, static_cast<int32_t>(W), static_cast<int32_t>(H));
        if (nl == nullptr || !img.rot90(ofs, *nl->imageTC, right)) return nullptr;
        return finishLayer(std::move(nl), ld,
                           TPoint{static_cast<int32_t>(vx), static_cast<int32_t>(vy)}, size);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<CLayerData> rotateLayer(const sSize& size, const CLayerData& ld, float angle) {
    return rotateBy(size, ld, angle, false);
}

// Samples with colours weighted by alpha, so transparent neighbours do not tint soft edges;
// rotateLayer averages all channels alike.
std::unique_ptr<CLayerData> rotateLayer2(const sSize& size, const CLayerData& ld, float angle) {
    return rotateBy(size, ld, angle, true);
}

std::unique_ptr<CLayerData> zoomLayer(const sSize& size, const CLayerData& ld, int32_t w,
                                      int32_t h) {
    return zoomBy(size, ld, w, h, false);
}

std::unique_ptr<CLayerData> zoomLayer2(const sSize& size, const CLayerData& ld, int32_t w,
                                       int32_t h) {
    return zoomBy(size, ld, w, h, true);
}

// Works on a layer created from ld, so ld itself is unchanged. Memory is shrunk after the masking,
// when pixels outside the mask no longer count.
std::unique_ptr<CLayerData> makeMaskedLayer(const CLayerData& ld, const CMaskData* mask) {
    try {
        auto nl = std::make_unique<CLayerData>(ld.index, false);
        if (!nl->createLayer(ld)) return nullptr;
        limitLayerToMask(*nl, mask);
        nl->imageTC->shrinkMemory();
        return nl;
    } catch (const std::exception&) {
        return nullptr;
    }
}
