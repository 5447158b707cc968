// The median: for each pixel the middle value of each channel over the J x J window around it
// (J = 2r + 1, edge pixels repeated).  Alpha counts every pixel of the window, the colours only
// the pixels with alpha.  Running histograms: each band of rows walks its rows in turn, left to
// right and back, each step taking one column (or row) of the window out and the new one in.
// The results go to a scratch image first, then into the layer.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filters/blurkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// One channel's counts, with the counts of each run of 16 values beside them.
struct SChannelHist {
    uint32_t count[256];
    uint32_t coarse[16];

    void add(uint8_t v, int32_t k) {
        count[v] += uint32_t(k);
        coarse[v >> 4] += uint32_t(k);
    }
    // The m-th smallest value of total counts (1 <= m <= total), looked for from both ends at
    // once: at step i the low end takes count[i], then the high end count[255 - i], and the
    // first to reach m gives its value.  The low end stops at step lo, the m-th value from
    // below; the high end at step 255 - hi, hi the m-th value from above.  When m is the middle
    // of an odd total the two are the same value.
    uint8_t pick(uint32_t m, uint32_t total) const {
        uint32_t s = 0;
        int32_t c = 0;
        while (c < 15 && s + coarse[c] < m) s += coarse[c++];
        int32_t lo = c * 16;
        while (lo < 255 && s + count[lo] < m) s += count[lo++];
        if (2 * m == total + 1) return uint8_t(lo);
        s = 0;
        c = 15;
        while (c > 0 && s + coarse[c] < m) s += coarse[c--];
        int32_t hi = c * 16 + 15;
        while (hi > 0 && s + count[hi] < m) s += count[hi--];
        return uint8_t(lo <= 255 - hi ? lo : hi);
    }
};

struct SMedianHist {
    SChannelHist b, g, r, a;
    uint32_t n;  // pixels with alpha

    void clear() { std::memset(this, 0, sizeof *this); }
    void add(uint32_t px, int32_t k) {
        const sBGRA p = sBGRA::fromWord(px);
        a.add(p.A, k);
        if (p.A == 0) return;
        b.add(p.B, k);
        g.add(p.G, k);
        r.add(p.R, k);
        n += uint32_t(k);
    }
};

}  // namespace

bool filterMedian(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const TMTC& src = *param->flowTC;
    const int32_t W = src.m_dwWidth, H = src.m_dwHeight;
    if (!src.isEnable()) return false;
    sRect d;
    if (!clipDstRect(*param, d)) return false;
    d.x1 = std::min(d.x1, W);
    d.y1 = std::min(d.y1, H);
    if (d.x0 >= d.x1 || d.y0 >= d.y1) return false;
    const int32_t r = rec.data0.b0(), J = 2 * r + 1;
    // The dialog's range ends at 100; each step costs 2 J histogram entries.
    if (r > 100) return false;
    const uint32_t mAlpha = uint32_t(J * J) / 2 + 1;
    const int32_t dw = d.x1 - d.x0, dh = d.y1 - d.y0;
    TMTC out;
    if (!makeBlurScratch(out, dw, dh)) return false;

    const TCDataStruct s = src.FTCDS(), o = out.FTCDS();
    auto px = [&](int32_t x, int32_t y) {
        return loadWord(getPixelAddr32(s, std::clamp(x, 0, W - 1), std::clamp(y, 0, H - 1)));
    };
    // The window column at x over rows y - r .. y + r, or the window row at y over columns
    // x - r .. x + r, into or out of the histograms.
    auto column = [&](SMedianHist& h, int32_t x, int32_t y, int32_t k) {
        for (int32_t i = -r; i <= r; ++i) h.add(px(x, y + i), k);
    };
    auto row = [&](SMedianHist& h, int32_t x, int32_t y, int32_t k) {
        for (int32_t i = -r; i <= r; ++i) h.add(px(x + i, y), k);
    };
    auto emit = [&](const SMedianHist& h, int32_t x, int32_t y) {
        const uint32_t m = (h.n + 1) / 2;
        const uint8_t alpha = h.a.pick(mAlpha, uint32_t(J * J));
        const sBGRA c = h.n == 0
                            ? sBGRA{0, 0, 0, alpha}
                            : sBGRA{h.b.pick(m, h.n), h.g.pick(m, h.n), h.r.pick(m, h.n), alpha};
        storeWord(getPixelAddr32(o, x - d.x0, y - d.y0), c.word());
    };
    parallelFor(d.y0, d.y1, std::max(1, rowGrain(dw * J)), [&](int32_t b, int32_t e) {
        SMedianHist h;
        h.clear();
        for (int32_t x = d.x0 - r; x <= d.x0 + r; ++x) column(h, x, b, 1);
        int32_t x = d.x0;
        int32_t step = 1;
        for (int32_t y = b; y < e; ++y) {
            if (y > b) {
                // Down one row at the end reached.
                row(h, x, y - r - 1, -1);
                row(h, x, y + r, 1);
            }
            for (;;) {
                emit(h, x, y);
                const int32_t nx = x + step;
                if (nx < d.x0 || nx >= d.x1) break;
                column(h, x - step * r, y, -1);
                column(h, nx + step * r, y, 1);
                x = nx;
            }
            step = -step;
        }
    });

    const bool keep = rec.data0.b1() != 0 || param->layerPrt;
    return scanCoveredPixels(*param, [&](psBGRA p, int32_t x, int32_t y, uint32_t cov) {
        if (x >= d.x1 || y >= d.y1) return;
        const uint32_t c = loadWord(getPixelAddr32(o, x - d.x0, y - d.y0));
        if (keep)
            pixelPutBlend(p, c, cov);
        else
            putAlphaMerge(p, c, cov);
    });
}
