// Reductions, previews, saving and the alpha save and restore of the layer image.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_walk.h"
#include "foundation/blockreduce.h"
#include "foundation/byteimage.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

// ---- reductions and previews ----------------------------------------------------------------

bool CBlockVMTC::makePreview(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t,
                             int32_t, int32_t docw, int32_t doch) const {
    if (!isEnable() || !dst.isEnable()) return false;
    sBox b{dx, dy, dw, dh};
    // Clipping limits which pixels are written but leaves the scaling alone: x and y stay
    // coordinates of the whole preview, so a part drawn alone matches the same part of a full
    // draw.
    if (!dst.clipping(b)) return false;
    const int64_t W = dst.m_dwWidth;
    const int64_t H = dst.m_dwHeight;
    // Nearest samples clamped into the image, as PixelGet reads them.
    auto at = [](int64_t v, int32_t size) { return int32_t(std::clamp<int64_t>(v, 0, size - 1)); };
    std::atomic<bool> failed{false};
    parallelFor(b.y, b.y + b.h, rowGrain(b.w), [&](int32_t yb, int32_t ye) {
        try {
            // Each task needs a view of its own, because setRow changes which row the view's pixel
            // calls read.
            CBlockRowView src(*this);
            for (int32_t y = yb; y < ye; ++y) {
                uint8_t* row = dst.seek(0, y);
                // With doch 400 and H 100, preview row 30 reads source row 120; if the image has
                // only 100 rows, that is clamped to 99. The product is taken in 64 bits so that
                // large sizes do not overflow.
                src.setRow(at(int64_t(y) * doch / H, imageSize.y));
                for (int32_t x = b.x; x < b.x + b.w; ++x) {
                    const int32_t sx = at(int64_t(x) * docw / W, imageSize.x);
                    storeWord(row + 4 * size_t(x), loadWord(src.pixel(sx)));
                }
            }
        } catch (const std::bad_alloc&) {
            // The exception is kept inside the task and turned into a flag. Rows this band had not
            // reached keep their old content while other bands may finish, so a false result can
            // leave dst partly drawn.
            failed.store(true, std::memory_order_relaxed);
        }
    });
    return !failed.load();
}

bool CBlockVMTC::FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                   int32_t sx, int32_t sy, int32_t simgW, int32_t simgH) const {
    if (!isEnable() || !dst.isEnable() || simgW <= 0 || simgH <= 0) return false;
    sBox b{dx, dy, dw, dh};
    if (!dst.clipping(b)) return false;
    const int64_t W = dst.m_dwWidth;
    const int64_t H = dst.m_dwHeight;
    // Samples outside the image read its edge pixels, as PixelGet does.
    const SSampleAxis ax{sx, int64_t(simgW) * 1024 / W, simgW / W + 1, imageSize.x, true};
    // The step is the source distance per destination pixel times 1024, and the count is the whole
    // ratio plus one. For example, simgH 1000 into H 300 gives a step of 3413 and 4 samples.
    const SSampleAxis ay{sy, int64_t(simgH) * 1024 / H, simgH / H + 1, imageSize.y, true};
    // Both counts are at least 1, since simgW and simgH are above 0, so the division below never
    // meets zero.
    const uint64_t count = uint64_t(ax.count) * uint64_t(ay.count);
    return sumSampleWindows(*this, b, ax, ay,
                            [&](int32_t y, int32_t x0, int32_t n, const uint64_t* sums) {
                                uint8_t* row = dst.seek(0, y) + 4 * size_t(x0);
                                for (int32_t i = 0; i < n; ++i, sums += 4) {
                                    uint32_t w = 0;
                                    // Each of the four bytes is averaged by itself and rounded
                                    // down, so alpha does not weight the colours: a sum of 1000
                                    // over 16 samples gives 62.
                                    for (int32_t k = 0; k < 4; ++k)
                                        w |= uint32_t(sums[k] / count) << (8 * k);
                                    storeWord(row + 4 * size_t(i), w);
                                }
                            });
}

bool CBlockVMTC::FilterSmallenHQ(CBlockVMTC& dst) const {
    // The source is read while dst is being written, so the two must be different images.
    if (&dst == this || !isEnable() || !dst.isEnable()) return false;
    COpScope op(dst);
    // A block that comes out uniform is kept as its fill colour without ever being committed,
    // which is what writing every pixel and shrinking afterwards would leave.
    const bool ok = reduceSixteenSamples(*this, dst, true);
    dst.shrinkMemory();
    // The reduction's own result is not enough; a failure recorded by the operation scope also
    // makes the call fail.
    return ok && !op.failed();
}

// ---- saving ---------------------------------------------------------------------------------

bool CBlockVMTC::saveBmp(const std::string& path) const {
    if (!isEnable()) return false;
    // The blocks are first gathered into one flat image, so saving needs memory for every pixel,
    // uniform areas included.
    TMTC t(imageSize.x, imageSize.y);
    if (!t.isEnable()) return false;
    bltTo(t, 0, 0, 255, false);
    return t.saveBitmap(path, 0);
}

bool CBlockVMTC::saveBmpAlpha(const std::string& path) const {
    if (!isEnable()) return false;
    TChannel c(imageSize.x, imageSize.y);
    if (!c.isEnable()) return false;
    for (int32_t y = 0; y < imageSize.y; ++y) {
        for (int32_t x = 0; x < imageSize.x; ++x) {
            *c.seek(x, y) = static_cast<uint8_t>(getColor(x, y) >> 24);
        }
    }
    return c.save(path, 0);
}

// ---- alpha save and restore -----------------------------------------------------------------

bool saveAlphaArea(SByteImage& img, const CBlockVMTC& src, sBox box) {
    // box is a copy, so the caller does not see the clipping. Pixel (0, 0) of img is the clipped
    // box's top-left, and that is the corner restoreAlphaArea has to be given.
    if (!src.isEnable() || !src.clipping(box)) return false;
    if (!allocByteImage(img, box.w, box.h)) return false;
    for (int32_t y = 0; y < box.h; ++y) {
        uint8_t* d = byteImagePixel(img, 0, y);
        for (int32_t x = 0; x < box.w; ++x) {
            d[x] = static_cast<uint8_t>(src.PixelGet(box.x + x, box.y + y) >> 24);
        }
    }
    return true;
}

namespace {

// Whether every byte of img under tile (img's top-left at org) equals the first; that byte.
bool uniformBytes(const SByteImage& img, const sPos& org, const sBox& tile, uint8_t& v) {
    // v is set even when the answer is false, so callers may use it only after a true result.
    v = *byteImagePixel(img, tile.x - org.X, tile.y - org.Y);
    for (int32_t y = tile.y; y < tile.y + tile.h; ++y) {
        const uint8_t* s = byteImagePixel(img, tile.x - org.X, y - org.Y);
        for (int32_t x = 0; x < tile.w; ++x)
            if (s[x] != v) return false;
    }
    return true;
}

// An uncommitted block whose alpha would all become v: whether it stays uniform (no pixel beyond
// the image edge keeps the old alpha, or v is the old alpha).
bool staysUniform(const SBlockPack* p, const sBox& tile, uint8_t v) {
    if (v == p->bgCol.A) return true;
    // Covering the block's part inside the image is not enough here; the size tests also turn down
    // a block cut by the image edge.
    return isWholeBlockBox(p, tile) && p->box.w == p->size.x && p->box.h == p->size.y;
}

}  // namespace

// Only the corner of box is used; the size comes from img.
bool restoreAlphaArea(const SByteImage& img, CBlockVMTC& dst, const sBox& box) {
    if (!isByteImageValid(img) || !dst.isEnable()) return false;
    const sPos org{box.x, box.y};
    sBox b{box.x, box.y, img.width, img.height};
    const bool ok = dst.filterAreaWith(b, [&](const sBox& tile) {
        SBlockPack* p = dst.seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        uint8_t v = 0;
        // The order of the tests matters: uniformBytes sets the v that staysUniform reads, and a
        // committed block skips the scan.
        if (!p->commit && uniformBytes(img, org, tile, v) && staysUniform(p, tile, v)) {
            p->bgCol.A = v;
            return;
        }
        // The commit fills the new memory with the block's fill colour, so writing only the alpha
        // bytes below keeps the colours.
        if (!dst.commitBlock(p)) return;
        for (int32_t y = tile.y; y < tile.y + tile.h; ++y) {
            const uint8_t* s = byteImagePixel(img, tile.x - org.X, y - org.Y);
            psBGRA d = blockPixel(p, tile.x, y);
            for (int32_t x = 0; x < tile.w; ++x) d[x].A = s[x];
        }
    });
    dst.shrinkMemory();
    return ok;
}

// Exchanges the alpha instead of copying it, so a second call with the same img puts the former
// alpha back.
bool swapAlpha(SByteImage& img, CBlockVMTC& dst) {
    if (!isByteImageValid(img) || !dst.isEnable()) return false;
    if (img.width != dst.width() || img.height != dst.height()) return false;
    const sPos org{0, 0};
    sBox b{0, 0, dst.width(), dst.height()};
    const bool ok = dst.filterAreaWith(b, [&](const sBox& tile) {
        SBlockPack* p = dst.seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        uint8_t v = 0;
        if (!p->commit && uniformBytes(img, org, tile, v) && staysUniform(p, tile, v)) {
            // The old alpha must be read before bgCol.A is overwritten, as it is what img
            // receives.
            const uint8_t old = p->bgCol.A;
            for (int32_t y = tile.y; y < tile.y + tile.h; ++y)
                std::memset(byteImagePixel(img, tile.x, y), old, size_t(tile.w));
            p->bgCol.A = v;
            return;
        }
        // When the commit is refused, neither side of this tile has been touched, so img and dst
        // still hold their own values.
        if (!dst.commitBlock(p)) return;
        for (int32_t y = tile.y; y < tile.y + tile.h; ++y) {
            uint8_t* s = byteImagePixel(img, tile.x, y);
            psBGRA d = blockPixel(p, tile.x, y);
            for (int32_t x = 0; x < tile.w; ++x) std::swap(d[x].A, s[x]);
        }
    });
    // Blocks committed above may have ended up uniform; this gives their memory back and keeps
    // just the fill colour.
    dst.shrinkMemory();
    return ok;
}
