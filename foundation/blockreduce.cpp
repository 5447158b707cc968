#include "foundation/blockreduce.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "foundation/parallel.h"
#include "foundation/pixelword.h"

// ---- row view -------------------------------------------------------------------------------

CBlockRowView::CBlockRowView(const CBlockImage& img)
    : m_img(img),
      m_shift(img.getBlockShift()),
      m_pixelBytes(img.getPixelBytes()),
      m_rowBytes(size_t(img.getUnitSize().x) * img.getPixelBytes()),
      m_rows(size_t(std::max(img.getRepSize().x, 0))),
      m_masks(m_rows.size()) {}

void CBlockRowView::setRow(int32_t y) {
    const int32_t by = static_cast<int32_t>(uint32_t(y) >> m_shift);
    const size_t rowOfs = size_t(uint32_t(y) & uint32_t(m_img.getBlockUnitMask())) * m_rowBytes;
    for (size_t bx = 0; bx < m_rows.size(); ++bx) {
        const SBlockPack* p = m_img.getBlockPack(int32_t(bx), by);
        if (p != nullptr && p->commit && p->vAddr) {
            m_rows[bx] = p->vAddr.get() + rowOfs;
            m_masks[bx] = uint32_t(m_img.getBlockUnitMask());
        } else {
            // bgCol's bytes are B, G, R, A: its first pixelBytes bytes are the pixel it stands
            // for, as peekColor reads it.
            m_rows[bx] = p != nullptr ? reinterpret_cast<const uint8_t*>(&p->bgCol) : nullptr;
            m_masks[bx] = 0;
        }
    }
}

// ---- sample windows -------------------------------------------------------------------------

SSampleSpan sampleSpan(const SSampleAxis& a, int64_t i) {
    const int64_t s0 = a.org + ((a.step * i) >> 10);
    const int64_t s1 = s0 + a.count - 1;
    SSampleSpan r;
    r.lo = std::max<int64_t>(s0, 0);
    r.hi = std::min<int64_t>(s1, int64_t(a.size) - 1);
    if (a.clamp) {
        r.below = std::clamp<int64_t>(-s0, 0, a.count);
        r.above = std::clamp<int64_t>(s1 - (int64_t(a.size) - 1), 0, a.count);
    }
    return r;
}

namespace {

// One row of a sample window: the image row and how many times it is read.
struct SWindowRow {
    int32_t y;
    uint64_t weight;
};

// The rows of a window, each weight times, columns c0 .. c0 + n - 1 (inside the image), added
// into acc: the pixelBytes byte sums of each column, column after column.  The columns go a
// block at a time, all rows of the window for each, so that the sums being added to stay in
// the cache and the rows of one block are read one after another.
template <class Acc>
void addWindow(const CBlockImage& img, const std::vector<SWindowRow>& rows, int32_t c0, int32_t n,
               Acc* acc) {
    const size_t pb = img.getPixelBytes();
    const int32_t unit = img.getBlockUnit();
    const int32_t mask = img.getBlockUnitMask();
    const size_t rowBytes = size_t(img.getUnitSize().x) * pb;
    for (int32_t done = 0; done < n;) {
        const int32_t cx = c0 + done;
        const int32_t run = std::min(unit - (cx & mask), n - done);
        Acc* d = acc + size_t(done) * pb;
        const size_t len = size_t(run) * pb;
        for (const SWindowRow& r : rows) {
            const SBlockPack* p = img.getPixelBlock(cx, r.y);
            if (p->commit && p->vAddr) {
                const uint8_t* s =
                    p->vAddr.get() + size_t(r.y & mask) * rowBytes + size_t(cx & mask) * pb;
                if (r.weight == 1) {
                    for (size_t i = 0; i < len; ++i) d[i] += s[i];
                } else {
                    const Acc w = Acc(r.weight);
                    for (size_t i = 0; i < len; ++i) d[i] += w * s[i];
                }
            } else {
                const uint8_t* f = reinterpret_cast<const uint8_t*>(&p->bgCol);
                for (size_t k = 0; k < pb; ++k) {
                    const Acc v = Acc(r.weight * f[k]);
                    for (size_t i = k; i < len; i += pb) d[i] += v;
                }
            }
        }
        done += run;
    }
}

struct SWindowJob {
    const CBlockImage& img;
    const sBox& box;
    const SSampleAxis& ax;
    const SSampleAxis& ay;
    // The source columns any pixel of the box reads.
    int32_t c0;
    int32_t cols;
    fptrWindowRow put;
    void* ctx;
};

// Destination rows yb .. ye - 1 of the job.  Acc holds the column sums of one row window: 32
// bits are enough while a window has at most 2^32 div 255 rows.
template <class Acc>
void sumWindowRows(const SWindowJob& job, int32_t yb, int32_t ye) {
    const size_t pb = job.img.getPixelBytes();
    const size_t cols = size_t(job.cols);
    std::vector<Acc> acc(cols * pb);
    std::vector<uint64_t> prefix((cols + 1) * pb, 0);
    std::vector<uint64_t> out(size_t(job.box.w) * pb);
    std::vector<SWindowRow> rows;
    const int32_t lastRow = job.img.height() - 1;
    const int64_t lastCol = int64_t(job.img.width()) - 1;
    for (int32_t y = yb; y < ye; ++y) {
        std::fill(acc.begin(), acc.end(), Acc(0));
        const SSampleSpan sy = sampleSpan(job.ay, y);
        rows.clear();
        for (int64_t r = sy.lo; r <= sy.hi; ++r) rows.push_back({int32_t(r), 1});
        if (sy.below > 0) rows.push_back({0, uint64_t(sy.below)});
        if (sy.above > 0) rows.push_back({lastRow, uint64_t(sy.above)});
        addWindow(job.img, rows, job.c0, job.cols, acc.data());
        for (size_t c = 0; c < cols; ++c) {
            for (size_t k = 0; k < pb; ++k)
                prefix[(c + 1) * pb + k] = prefix[c * pb + k] + acc[c * pb + k];
        }
        for (int32_t i = 0; i < job.box.w; ++i) {
            const SSampleSpan sx = sampleSpan(job.ax, int64_t(job.box.x) + i);
            uint64_t* o = out.data() + size_t(i) * pb;
            for (size_t k = 0; k < pb; ++k) {
                uint64_t v = 0;
                if (sx.lo <= sx.hi) {
                    v = prefix[size_t(sx.hi + 1 - job.c0) * pb + k] -
                        prefix[size_t(sx.lo - job.c0) * pb + k];
                }
                // A clamped sample left of (right of) the image means the window reaches
                // there, so column 0 (the last) lies among the columns read.
                if (sx.below > 0) v += uint64_t(sx.below) * acc[size_t(0 - job.c0) * pb + k];
                if (sx.above > 0) {
                    v += uint64_t(sx.above) * acc[size_t(lastCol - job.c0) * pb + k];
                }
                o[k] = v;
            }
        }
        job.put(job.ctx, y, job.box.x, job.box.w, out.data());
    }
}

}  // namespace

bool sumSampleWindows(const CBlockImage& img, const sBox& box, const SSampleAxis& ax,
                      const SSampleAxis& ay, fptrWindowRow put, void* ctx) {
    if (!img.isEnable() || box.w <= 0 || box.h <= 0 || put == nullptr) return false;
    // The samples move right as x grows, so the first and the last pixel bound the columns.
    const SSampleSpan first = sampleSpan(ax, box.x);
    const SSampleSpan last = sampleSpan(ax, int64_t(box.x) + box.w - 1);
    const int64_t lastCol = int64_t(img.width()) - 1;
    const int64_t c0 = std::clamp<int64_t>(first.below > 0 ? 0 : first.lo, 0, lastCol);
    const int64_t c1 = std::clamp<int64_t>(last.above > 0 ? lastCol : last.hi, c0, lastCol);
    const SWindowJob job{img, box, ax, ay, int32_t(c0), int32_t(c1 - c0 + 1), put, ctx};
    const bool wide = ay.count > int64_t(UINT32_MAX / 255);
    // The pixels one destination row reads.
    const int64_t reads = (std::min<int64_t>(ay.count, img.height()) + 2) * job.cols;
    const int32_t grain = rowGrain(int32_t(std::min<int64_t>(reads, INT32_MAX)));
    std::atomic<bool> failed{false};
    parallelFor(box.y, box.y + box.h, grain, [&](int32_t b, int32_t e) {
        try {
            if (wide) {
                sumWindowRows<uint64_t>(job, b, e);
            } else {
                sumWindowRows<uint32_t>(job, b, e);
            }
        } catch (const std::bad_alloc&) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    return !failed.load();
}

// ---- rebuilding blocks ----------------------------------------------------------------------

namespace {

// The stage of one band is kept to about this many bytes (at least one block row).
constexpr size_t kStageBytes = size_t(8) << 20;

// What a block's memory holds in the stage after the make.
enum EStaged : uint8_t { stMixed = 0, stUniform = 1 };

}  // namespace

bool rebuildBlockRows(CBlockImage& img, fptrBlockRowMake make, void* ctx) {
    if (!img.isEnable() || make == nullptr) return false;
    const int32_t cols = img.getRepSize().x;
    const int32_t rows = img.getRepSize().y;
    const size_t ub = img.getUnitBytes();
    const size_t pb = img.getPixelBytes();
    const size_t rowBytes = size_t(cols) * ub;
    if (cols <= 0 || rows <= 0 || ub < pb || pb == 0) return false;
    int32_t band = int32_t(std::clamp<size_t>(kStageBytes / rowBytes, 1, size_t(rows)));
    std::vector<uint8_t> stage;
    std::vector<uint8_t> kind;
    for (;;) {
        try {
            stage.resize(size_t(band) * rowBytes);
            kind.resize(size_t(band) * size_t(cols));
            break;
        } catch (const std::bad_alloc&) {
            if (band == 1) return false;
            band = 1;
        }
    }
    const int64_t unitPixels = int64_t(img.getUnitSize().x) * img.getUnitSize().y;
    const int32_t rowGrainBlocks =
        rowGrain(int32_t(std::min<int64_t>(unitPixels * cols, INT32_MAX)));
    CBlockImage::COpScope op(img);
    for (int32_t by0 = 0; by0 < rows; by0 += band) {
        const int32_t n = std::min(band, rows - by0);
        std::atomic<bool> failed{false};
        parallelFor(0, n, rowGrainBlocks, [&](int32_t b, int32_t e) {
            for (int32_t r = b; r < e; ++r) {
                uint8_t* row = stage.data() + size_t(r) * rowBytes;
                for (int32_t bx = 0; bx < cols; ++bx) {
                    const SBlockPack* p = img.getBlockPack(bx, by0 + r);
                    uint8_t* buf = row + size_t(bx) * ub;
                    if (p->commit && p->vAddr) {
                        std::memcpy(buf, p->vAddr.get(), ub);
                    } else {
                        const uint8_t* f = reinterpret_cast<const uint8_t*>(&p->bgCol);
                        for (size_t i = 0; i < ub; i += pb) std::memcpy(buf + i, f, pb);
                    }
                }
                try {
                    make(ctx, by0 + r, row);
                } catch (const std::bad_alloc&) {
                    failed.store(true, std::memory_order_relaxed);
                }
                for (int32_t bx = 0; bx < cols; ++bx) {
                    const uint8_t* buf = row + size_t(bx) * ub;
                    // One pixel repeated: every byte equals the one a pixel further on.
                    kind[size_t(r) * cols + bx] =
                        std::memcmp(buf, buf + pb, ub - pb) == 0 ? stUniform : stMixed;
                }
            }
        });
        if (failed.load()) return false;
        for (int32_t r = 0; r < n; ++r) {
            for (int32_t bx = 0; bx < cols; ++bx) {
                if (kind[size_t(r) * cols + bx] != stUniform) continue;
                SBlockPack* p = img.seekBlockBP(bx, by0 + r, false);
                const uint8_t* buf = stage.data() + size_t(r) * rowBytes + size_t(bx) * ub;
                img.decommitBlock(p);
                uint32_t word = 0;
                for (size_t i = 0; i < pb && i < 4; ++i) word |= uint32_t(buf[i]) << (8 * i);
                p->bgCol = sBGRA::fromWord(word);
            }
        }
        struct SBand {
            CBlockImage& img;
            const uint8_t* stage;
            const uint8_t* kind;
            int32_t by0, cols;
            size_t ub;
        } bandInfo{img, stage.data(), kind.data(), by0, cols, ub};
        img.putBlockBytes(
            n * cols,
            [](void* c, int32_t k, SBlockPack** pack) -> const uint8_t* {
                const SBand& b = *static_cast<const SBand*>(c);
                *pack = b.img.seekBlockBP(k % b.cols, b.by0 + k / b.cols, false);
                if (b.kind[k] == stUniform) return nullptr;
                return b.stage + size_t(k) * b.ub;
            },
            &bandInfo);
    }
    return !op.failed();
}

// ---- sixteen samples ------------------------------------------------------------------------

namespace {

// n pixels of row y of img from x (all inside the image) copied to dst, pixelBytes bytes each.
void copyRowPixels(const CBlockImage& img, int32_t x, int32_t y, int32_t n, uint8_t* dst) {
    const size_t pb = img.getPixelBytes();
    img.readRowRuns(x, y, n, [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
        uint8_t* d = dst + size_t(done) * pb;
        if (s != nullptr) {
            std::memcpy(d, s, size_t(run) * pb);
            return;
        }
        const uint8_t* f = reinterpret_cast<const uint8_t*>(&p.bgCol);
        for (int32_t i = 0; i < run; ++i) std::memcpy(d + size_t(i) * pb, f, pb);
    });
}

// Destination pixels m0 .. m1 - 1 of one row (line: that row of the block holding m0 in the
// stage) from the four source row segments (nullptr: a row outside the image without clamp);
// xs the sample columns within the segments, -1 for none.  Pixel bytes PB (0: pb, read at run
// time).
template <size_t PB>
void sixteenSampleRun(const uint8_t* const* rows, const int32_t* xs, int32_t m0, int32_t m1,
                      size_t pb, int32_t mask, uint8_t* line) {
    const size_t n = PB != 0 ? PB : pb;
    for (int32_t m = m0; m < m1; ++m) {
        uint32_t sum[4] = {0, 0, 0, 0};
        const int32_t* x4 = xs + size_t(m - m0) * 4;
        if constexpr (PB == 4) {
            // Two bytes to a word of sums: 16 x 255 fits 16 bits.
            uint32_t even = 0;
            uint32_t odd = 0;
            for (int32_t i = 0; i < 4; ++i) {
                if (rows[i] == nullptr) continue;
                for (int32_t j = 0; j < 4; ++j) {
                    if (x4[j] < 0) continue;
                    const uint32_t v = loadWord(rows[i] + size_t(x4[j]) * 4);
                    even += v & 0x00FF00FFu;
                    odd += (v >> 8) & 0x00FF00FFu;
                }
            }
            sum[0] = even & 0xFFFF;
            sum[1] = odd & 0xFFFF;
            sum[2] = even >> 16;
            sum[3] = odd >> 16;
        } else {
            for (int32_t i = 0; i < 4; ++i) {
                if (rows[i] == nullptr) continue;
                for (int32_t j = 0; j < 4; ++j) {
                    if (x4[j] < 0) continue;
                    const uint8_t* s = rows[i] + size_t(x4[j]) * n;
                    for (size_t k = 0; k < n; ++k) sum[k] += s[k];
                }
            }
        }
        uint8_t* d = line + size_t(m & mask) * n;
        for (size_t k = 0; k < n; ++k) d[k] = uint8_t(sum[k] / 16);
    }
}

}  // namespace

bool reduceSixteenSamples(const CBlockImage& src, CBlockImage& dst, bool clamp) {
    if (&src == &dst || !src.isEnable() || !dst.isEnable()) return false;
    const size_t pb = src.getPixelBytes();
    if (pb != dst.getPixelBytes() || pb == 0 || pb > 4) return false;
    const int64_t w = src.width();
    const int64_t h = src.height();
    const int32_t W = dst.width();
    const int32_t H = dst.height();
    const int64_t stepX = w * 1024 / W;
    const int64_t stepY = h * 1024 / H;
    const int64_t subX = (w * 1024 / 4) / W;
    const int64_t subY = (h * 1024 / 4) / H;
    // A sample position on a side of size pixels: the pixel read, -1 for none.
    auto at = [clamp](int64_t v, int64_t size) -> int32_t {
        if (v >= 0 && v < size) return int32_t(v);
        return clamp ? int32_t(std::clamp<int64_t>(v, 0, size - 1)) : -1;
    };
    std::vector<int32_t> xs;
    try {
        xs.resize(size_t(W) * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t m = 0; m < W; ++m) {
        for (int32_t j = 0; j < 4; ++j) xs[size_t(m) * 4 + j] = at((stepX * m + subX * j) >> 10, w);
    }
    const int32_t unitH = dst.getUnitSize().y;
    const size_t rowStride = size_t(dst.getUnitSize().x) * pb;
    const size_t ub = dst.getUnitBytes();
    const int32_t shift = dst.getBlockShift();
    const int32_t mask = dst.getBlockUnitMask();
    const int32_t unitW = dst.getUnitSize().x;
    // Block by block: the source row segments a block samples are copied out once per row, so
    // the samples read them in place.
    return rebuildBlockRows(dst, [&](int32_t by, uint8_t* stage) {
        std::vector<uint8_t> segs(size_t(4) * size_t(w) * pb);
        std::vector<int32_t> local(size_t(unitW) * 4);
        const int32_t y0 = by * unitH;
        const int32_t y1 = std::min(y0 + unitH, H);
        for (int32_t m0 = 0; m0 < W; m0 += unitW) {
            const int32_t m1 = std::min(m0 + unitW, W);
            // The source columns of the block's samples.
            int32_t sx0 = INT32_MAX;
            int32_t sx1 = -1;
            for (size_t k = size_t(m0) * 4; k < size_t(m1) * 4; ++k) {
                if (xs[k] < 0) continue;
                sx0 = std::min(sx0, xs[k]);
                sx1 = std::max(sx1, xs[k]);
            }
            if (sx1 < 0) sx0 = 0;
            for (size_t k = size_t(m0) * 4; k < size_t(m1) * 4; ++k)
                local[k - size_t(m0) * 4] = xs[k] < 0 ? -1 : xs[k] - sx0;
            const int32_t segLen = sx1 - sx0 + 1;
            uint8_t* block = stage + size_t(m0 >> shift) * ub;
            int32_t segY[4] = {-1, -1, -1, -1};
            for (int32_t l = y0; l < y1; ++l) {
                const uint8_t* rows[4];
                for (int32_t i = 0; i < 4; ++i) {
                    const int32_t yy = at((stepY * l + subY * i) >> 10, h);
                    uint8_t* seg = segs.data() + size_t(i) * size_t(w) * pb;
                    rows[i] = yy >= 0 && segLen > 0 ? seg : nullptr;
                    if (rows[i] != nullptr && segY[i] != yy) {
                        copyRowPixels(src, sx0, yy, segLen, seg);
                        segY[i] = yy;
                    }
                }
                uint8_t* line = block + size_t(l - y0) * rowStride;
                if (pb == 4) {
                    sixteenSampleRun<4>(rows, local.data(), m0, m1, pb, mask, line);
                } else if (pb == 1) {
                    sixteenSampleRun<1>(rows, local.data(), m0, m1, pb, mask, line);
                } else {
                    sixteenSampleRun<0>(rows, local.data(), m0, m1, pb, mask, line);
                }
            }
        }
    });
}
