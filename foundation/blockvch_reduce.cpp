// Mask reductions and previews, one-pixel growing and shrinking, masks built from layer images
// and the inspection BMP.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/blockreduce.h"
#include "foundation/blockvch.h"
#include "foundation/colormath.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// The casts keep only the low byte of v and alpha, so callers pass values already within 0..255.
// The position is not checked here either: both callers clip their area to dst first.
void storeGrey(TMTC& dst, int32_t x, int32_t y, uint32_t v, uint32_t alpha) {
    const sBGRA px{uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(alpha)};
    std::memcpy(dst.seek(x, y), &px, sizeof(px));
}

}  // namespace

// ---- reductions -----------------------------------------------------------------------------

bool CBlockVCH::FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                  int32_t sx, int32_t sy, int32_t simgW, int32_t simgH) const {
    if (!isEnable() || !dst.isEnable() || simgW < 1 || simgH < 1) return false;
    const int64_t dstW = dst.m_dwWidth;
    const int64_t dstH = dst.m_dwHeight;
    sBox area{dx, dy, dw, dh};
    if (!clipBoxToSize(area, dst.size())) return false;
    // Samples outside the mask read nothing but count in the mean, as 0.
    const SSampleAxis ax{sx, int64_t(simgW) * 1024 / dstW, simgW / dstW + 1, imageSize.x, false};
    // Steps are in 1/1024 of a source pixel: simgH 256 onto dstH 64 gives 4096, that is 4 rows,
    // with 256 / 64 + 1 = 5 samples. The + 1 also keeps the count at 1 or more when enlarging, so
    // the division by count below is defined.
    const SSampleAxis ay{sy, int64_t(simgH) * 1024 / dstH, simgH / dstH + 1, imageSize.y, false};
    const uint64_t count = uint64_t(ax.count) * uint64_t(ay.count);
    return sumSampleWindows(*this, area, ax, ay,
                            [&](int32_t y, int32_t x0, int32_t n, const uint64_t* sums) {
                                for (int32_t i = 0; i < n; ++i) {
                                    storeGrey(dst, x0 + i, y, uint32_t(sums[i] / count), 0);
                                }
                            });
}

// Works backwards: each destination pixel is mapped to a 16.16 source position and mixed from the
// four mask pixels around it. Destination pixels that map outside the mask are left as they were.
bool CBlockVCH::makePreviewImg(TMTC& dst, sBox dstBox, sBox srcBox) const {
    if (!isEnable() || !dst.isEnable()) return false;
    if (dstBox.w <= 0 || dstBox.h <= 0 || srcBox.w <= 0 || srcBox.h <= 0) return false;
    const int32_t scaleX = fixDivF(dstBox.w, srcBox.w);
    const int32_t scaleY = fixDivF(dstBox.h, srcBox.h);
    // A very strong reduction can bring a scale down to 0 in 16.16. It is refused because both
    // scales are divisors below.
    if (scaleX <= 0 || scaleY <= 0) return false;
    sBox area = dstBox;
    if (!clipBoxToSize(area, dst.size())) return false;
    const int32_t w = imageSize.x;
    const int32_t h = imageSize.y;
    // Per destination column of the area: the source column (-1 outside the mask) and the
    // fraction towards the next one.
    struct SColumn {
        int32_t ix;
        int32_t fx;
    };
    // The column mapping is the same for every row, so it is worked out once and then only read by
    // the parallel ranges.
    std::vector<SColumn> columns;
    try {
        columns.resize(size_t(area.w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t x = area.x; x < area.x + area.w; ++x) {
        // The offset counts from dstBox.x, not from the clipped area.x, so clipping does not shift
        // the picture. With dstBox.w 200 and srcBox.w 100 the scale is 2.0; offset 3 gives 1.5, so
        // ix = srcBox.x + 1 and fx = 32768.
        const int64_t sxFix = int64_t(srcBox.x) * 65536 + intDivFix64(x - dstBox.x, scaleX);
        const int64_t ix = sxFix >> 16;
        columns[size_t(x - area.x)] = {ix >= 0 && ix < w ? int32_t(ix) : -1,
                                       static_cast<int32_t>(sxFix & 0xFFFF)};
    }
    std::atomic<bool> failed{false};
    parallelFor(area.y, area.y + area.h, rowGrain(area.w), [&](int32_t yb, int32_t ye) {
        try {
            // Each range has its own two row views because setRow changes them; sharing them
            // between ranges would mix up rows.
            CBlockRowView at(*this);
            CBlockRowView next(*this);
            for (int32_t y = yb; y < ye; ++y) {
                const int64_t syFix = int64_t(srcBox.y) * 65536 + intDivFix64(y - dstBox.y, scaleY);
                const int64_t iy = syFix >> 16;
                if (iy < 0 || iy >= h) continue;
                const int32_t fy = static_cast<int32_t>(syFix & 0xFFFF);
                const int32_t cy = int32_t(iy);
                const bool below = cy + 1 < h;
                at.setRow(cy);
                if (below) next.setRow(cy + 1);
                for (int32_t x = area.x; x < area.x + area.w; ++x) {
                    const SColumn col = columns[size_t(x - area.x)];
                    if (col.ix < 0) continue;
                    const int32_t cx = col.ix;
                    const int32_t fx = col.fx;
                    const int32_t a = *at.pixel(cx);
                    const bool right = cx + 1 < w;
                    const int32_t b = right ? *at.pixel(cx + 1) : a;
                    const int32_t c = below ? *next.pixel(cx) : a;
                    const int32_t d = right && below ? *next.pixel(cx + 1) : a;
                    // The four weights are products of 16.16 fractions and add up to about 65536,
                    // so the shift by 16 brings v back to a byte. For a = 0, b = 255, fx = 32768
                    // and fy = 0 the result is 255 x 32768 >> 16 = 127.
                    const int64_t v = int64_t(a) * fixMul(FIX_ONE - fx, FIX_ONE - fy) +
                                      int64_t(b) * fixMul(fx, FIX_ONE - fy) +
                                      int64_t(c) * fixMul(FIX_ONE - fx, fy) +
                                      int64_t(d) * fixMul(fx, fy);
                    storeGrey(dst, x, y,
                              static_cast<uint32_t>(std::clamp<int64_t>(v >> 16, 0, 255)), 255);
                }
            }
        } catch (const std::bad_alloc&) {
            // The exception is caught inside the range and passed on as a flag, which several
            // ranges may set. Other ranges still run, so dst may be partly drawn when the result
            // is false.
            failed.store(true, std::memory_order_relaxed);
        }
    });
    return !failed.load();
}

bool CBlockVCH::FilterSmallenHQ(CBlockVCH& dst) const {
    if (!isEnable() || !dst.isEnable() || &dst == this) return false;
    bool ok = true;
    {
        // The inner block ends op before shrinkMemory runs, so its failure state has to be read in
        // here. The shrinking takes place even after a failure.
        COpScope op(dst);
        ok = reduceSixteenSamples(*this, dst, false) && !op.failed();
    }
    dst.shrinkMemory();
    return ok;
}

// ---- growing and shrinking ------------------------------------------------------------------

bool CBlockVCH::morphArea(const CBlockVCH& src, int32_t grow, sRect& area) const {
    // src must be another mask: the callers read neighbours from src while writing here, and in
    // place they would pick up pixels already changed.
    if (!isEnable() || !src.isEnable() || &src == this) return false;
    sRect r;
    // An empty source ends here with false, and the destination keeps its old content rather than
    // being cleared.
    if (!src.findBlockRect(r)) return false;
    // A single block at (1, 1) covers 64..128 on both axes; with grow 1 the area becomes 63..129,
    // then it is cut to this mask.
    r.x0 -= grow;
    r.y0 -= grow;
    r.x1 += grow;
    r.y1 += grow;
    if (!clipRectToSize(r, imageSize)) return false;
    area = r;
    return true;
}

// The direct form: nine reads per pixel. PixelGet clamps, so edge pixels repeat beyond the image
// and shrinking does not eat into a mask from the image border. Pixels outside the area keep their
// values.
bool CBlockVCH::morphPlain(const CBlockVCH& src, int32_t grow, bool takeMax) {
    sRect r;
    if (!morphArea(src, grow, r)) return false;
    COpScope op(*this);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            // The start value is neutral for the comparison: 0 cannot win a maximum, nor 255 a
            // minimum.
            uint8_t v = takeMax ? 0 : 255;
            for (int32_t j = -1; j <= 1; ++j) {
                for (int32_t i = -1; i <= 1; ++i) {
                    const uint8_t s = src.PixelGet(x + i, y + j);
                    v = takeMax ? std::max(v, s) : std::min(v, s);
                }
            }
            setPixel(x, y, v);
        }
    }
    return !op.failed();
}

// Gives the values of morphPlain with less work: a 3 x 3 maximum (or minimum) equals that of three
// horizontal three-pixel results, and each row's result serves three output rows.
bool CBlockVCH::morphFast(const CBlockVCH& src, int32_t grow, bool takeMax) {
    sRect r;
    if (!morphArea(src, grow, r)) return false;
    const int32_t w = r.x1 - r.x0;
    // Three rows of horizontal three-pixel maxima (minima), one read row and the output row.
    std::vector<uint8_t> rows[3];
    std::vector<uint8_t> line;
    std::vector<uint8_t> out;
    try {
        for (auto& v : rows) v.resize(size_t(w));
        line.resize(size_t(w) + 2);
        out.resize(size_t(w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto pick = [takeMax](uint8_t a, uint8_t b) {
        return takeMax ? std::max(a, b) : std::min(a, b);
    };
    auto loadRow = [&](int32_t y, std::vector<uint8_t>& dstRow) {
        // line starts one pixel left of the area and ends one pixel right of it, hence w + 2
        // bytes. With r.x0 = 63, line[0] is column 62 and dstRow[0] covers columns 62..64.
        for (int32_t i = 0; i < w + 2; ++i) line[size_t(i)] = src.PixelGet(r.x0 - 1 + i, y);
        for (int32_t i = 0; i < w; ++i) {
            dstRow[size_t(i)] =
                pick(pick(line[size_t(i)], line[size_t(i) + 1]), line[size_t(i) + 2]);
        }
    };
    std::vector<uint8_t>* above = &rows[0];
    std::vector<uint8_t>* at = &rows[1];
    std::vector<uint8_t>* below = &rows[2];
    // The loop loads only row y + 1, so the two rows before it must be ready for the first pass.
    loadRow(r.y0 - 1, *above);
    loadRow(r.y0, *at);
    COpScope op(*this);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        loadRow(y + 1, *below);
        for (int32_t i = 0; i < w; ++i) {
            out[size_t(i)] = pick(pick((*above)[size_t(i)], (*at)[size_t(i)]), (*below)[size_t(i)]);
        }
        copyLine(r.x0, y, out.data(), w);
        // Only the pointers rotate; the buffer of the oldest row becomes below and is overwritten
        // by the next loadRow.
        std::vector<uint8_t>* t = above;
        above = at;
        at = below;
        below = t;
    }
    return !op.failed();
}

bool CBlockVCH::makeInflate(const CBlockVCH& src) {
    // Widened by one pixel like makeInflateFast: the growth reaches into the blocks next to the
    // source's area.
    return morphPlain(src, 1, true);
}

bool CBlockVCH::makeDeflate(const CBlockVCH& src) {
    // No widening is needed: outside the source's blocks pixels are 0, and a minimum cannot raise
    // them.
    return morphPlain(src, 0, false);
}

bool CBlockVCH::makeInflateFast_Old(const CBlockVCH& src) {
    // With grow 0 the result stays inside the source's block squares: a pixel in column 63 does
    // not spread to column 64 if no block there counts.
    return morphFast(src, 0, true);
}

bool CBlockVCH::makeInflateFast(const CBlockVCH& src) {
    return morphFast(src, 1, true);
}

bool CBlockVCH::makeDeflateFast(const CBlockVCH& src) {
    return morphFast(src, 0, false);
}

// ---- from a layer image ---------------------------------------------------------------------

bool CBlockVCH::makeFromLayer(const CBlockImage& tc, int32_t kind) {
    // Pixels are read as 4-byte BGRA words, so other pixel sizes are refused.
    if (!isEnable() || !tc.isEnable() || tc.getPixelBytes() != 4) return false;
    sRect r{0, 0, tc.width(), tc.height()};
    if (!clipRectToSize(r, imageSize)) return false;
    std::vector<uint8_t> row;
    try {
        row.resize(size_t(r.x1 - r.x0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    COpScope op(*this);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            const sBGRA px = sBGRA::fromWord(tc.peekColor(x, y));
            uint8_t v = px.A;
            // Kind 2 takes alpha alone, 0 the grey and 1 the inverted grey, both scaled by alpha.
            // For alpha 128 and grey 55, kind 1 gives 128 x 200 / 255, about 100; a fully
            // transparent pixel gives 0 even when inverted.
            if (kind != 2) {
                uint32_t g = calcGray(px);
                if (kind == 1) g = 255 - g;
                v = mulTable[px.A][g & 0xFF];
            }
            row[size_t(x - r.x0)] = v;
        }
        copyLine(r.x0, y, row.data(), r.x1 - r.x0);
    }
    return !op.failed();
}

bool CBlockVCH::makeFromValue(const CBlockImage& tc, bool inv) {
    return makeFromLayer(tc, inv ? 1 : 0);
}

bool CBlockVCH::makeFromMask(const CBlockImage& tc) {
    return makeFromLayer(tc, 2);
}

// ---- inspection -----------------------------------------------------------------------------

bool CBlockVCH::saveBmp(const std::string& path) const {
    if (!isEnable()) return false;
    TChannel ch(imageSize.x, imageSize.y);
    if (!ch.isEnable()) return false;
    // fast is false so that blocks with fill value 0 are written too; ch need not start out
    // cleared.
    copyTo(ch, 0, 0, false);
    return ch.save(path, 0);
}
