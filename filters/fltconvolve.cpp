/*
 * Applies a table of integer weights to the pixels around each covered pixel and blends the result
 * into the layer. The two Rect functions check their input and build one SSource before the scan;
 * for each pixel, placeWindow then clips the window and eachTap feeds the weighted pixels to the
 * sums. Reads come from the flow image and writes go to the layer, so finished pixels never feed
 * later ones. The At functions trust their arguments; the Pixel functions are the checked entries
 * for a single pixel.
 */
#include "filters/fltconvolve.h"

#include <algorithm>
#include <vector>

#include "filters/filterutil4.h"
#include "filters/fltscan.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

bool validWindow(const sBox& box) {
    // The product is taken in 64 bits: a box of 65536 by 65536 would overflow 32 bits and could
    // slip under the limit.
    return box.w > 0 && box.h > 0 && int64_t(box.w) * box.h <= kMaxKernelWeights;
}

// The source image with the part of it windows may read: the smaller of the stated size and
// the image, nothing when the image is empty.  Checked once for all the pixels of a run.
struct SSource {
    // A reference, so the image must outlive this object.
    const TMTC& img;
    TCDataStruct ds;
    // Both are 0 for an empty image; placeWindow then fails for every pixel and nothing is read.
    int64_t sw, sh;

    SSource(const TMTC& source, const sSize& size)
        : img(source),
          ds(source.FTCDS()),
          sw(source.isEnable() ? std::min<int64_t>(size.x, source.m_dwWidth) : 0),
          sh(source.isEnable() ? std::min<int64_t>(size.y, source.m_dwHeight) : 0) {}
};

// The window at (x, y) clipped to the image and the source: false when nothing is left.
struct SWindow {
    int64_t wx, wy;          // the window's corner, unclipped
    int32_t x0, y0, x1, y1;  // the clipped window (x1, y1 excluded)
    bool inside;             // the whole window lies inside
};

// box is a valid window.
bool placeWindow(SWindow& w, const SSource& s, const sBox& box, int32_t y, int32_t x) {
    w.wx = int64_t(x) + box.x;
    w.wy = int64_t(y) + box.y;
    const int64_t x0 = std::max<int64_t>(w.wx, 0), x1 = std::min<int64_t>(w.wx + box.w, s.sw);
    const int64_t y0 = std::max<int64_t>(w.wy, 0), y1 = std::min<int64_t>(w.wy + box.h, s.sh);
    // When this fails, the clipped corners and inside are left unset, so w must not be used.
    if (x0 >= x1 || y0 >= y1) return false;
    w.x0 = int32_t(x0);
    w.x1 = int32_t(x1);
    w.y0 = int32_t(y0);
    w.y1 = int32_t(y1);
    // A 3 by 3 box with corner (-1, -1) at pixel (0, 0) spans -1 to 2 and is clipped to 0 to 2, so
    // it is not inside.
    w.inside = x0 == w.wx && y0 == w.wy && x1 == w.wx + box.w && y1 == w.wy + box.h;
    return true;
}

// Needs lo < hiExcl, which a successful placeWindow ensures. With lo = 0 and hiExcl = 2, -1 gives
// 0 and 5 gives 1.
int32_t clampTo(int64_t v, int32_t lo, int32_t hiExcl) {
    return int32_t(std::clamp<int64_t>(v, lo, int64_t(hiExcl) - 1));
}

// fn(weight, pixel) for every non-zero weight of the window, edges repeated.
template <class F>
void eachTap(const SWindow& w, const SSource& s, const sBox& box, const int32_t* weights, F&& fn) {
    // Row addresses are read without bounds tests here, which is right only because the whole
    // window lies inside the source.
    if (w.inside) {
        for (int32_t r = 0; r < box.h; ++r) {
            const uint8_t* row = getPixelAddr32(s.ds, int32_t(w.wx), int32_t(w.wy + r));
            const int32_t* wr = weights + size_t(r) * size_t(box.w);
            for (int32_t c = 0; c < box.w; ++c) {
                if (wr[c] == 0) continue;
                fn(int64_t(wr[c]), sBGRA::fromWord(loadWord(row + 4 * size_t(c))));
            }
        }
        return;
    }
    for (int32_t r = 0; r < box.h; ++r) {
        // Taps past an edge read the nearest pixel inside, so every weight still counts and a
        // border pixel has the same weight total as an inner one.
        const int32_t sy = clampTo(w.wy + r, w.y0, w.y1);
        for (int32_t c = 0; c < box.w; ++c) {
            const int32_t wt = weights[size_t(r) * size_t(box.w) + size_t(c)];
            if (wt == 0) continue;
            const int32_t sx = clampTo(w.wx + c, w.x0, w.x1);
            fn(int64_t(wt), sBGRA::fromWord(s.img.getColor(sx, sy)));
        }
    }
}

uint8_t clampSum(int64_t v) {
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

// convolvePixel for a checked source, scale, window and weights.
void convolveAt(sBGRA& out, const SSource& s, int32_t offset, int32_t scale, const sBox& box,
                const int32_t* weights, int32_t y, int32_t x) {
    SWindow w;
    // A window wholly off the source leaves out untouched.
    if (!placeWindow(w, s, box, y, x)) return;
    int64_t sr = 0, sg = 0, sb = 0;
    eachTap(w, s, box, weights, [&](int64_t wt, sBGRA p) {
        sr += wt * p.R;
        sg += wt * p.G;
        sb += wt * p.B;
    });
    // The division drops the fraction toward zero and the offset comes after it: a sum of 1000
    // with scale 9 and offset 10 gives 111 + 10 = 121.
    out.R = clampSum(offset + sr / scale);
    out.G = clampSum(offset + sg / scale);
    out.B = clampSum(offset + sb / scale);
}

// weightedConvolvePixel for a checked source, window and weights.
bool weightedConvolveAt(sBGRA& out, const SSource& s, int32_t offset, const sBox& box,
                        const int32_t* weights, int32_t y, int32_t x) {
    SWindow w;
    if (!placeWindow(w, s, box, y, x)) return false;
    int64_t sr = 0, sg = 0, sb = 0, sa = 0, sw = 0;
    eachTap(w, s, box, weights, [&](int64_t wt, sBGRA p) {
        // Colour counts by its alpha, so transparent pixels do not tint the result. With two
        // weights of 1, red 200 at alpha 255 and red 0 at alpha 0 give 51000 / 255 = 200, not 100;
        // alpha becomes 255 / 2 = 127.
        sr += int64_t(p.R) * p.A * wt;
        sg += int64_t(p.G) * p.A * wt;
        sb += int64_t(p.B) * p.A * wt;
        sa += int64_t(p.A) * wt;
        sw += wt;
    });
    // Both are divisors. sa is 0 over transparent pixels, sw when weights cancel, as 1 and -1 do.
    if (sa != 0 && sw != 0) {
        out = {clampSum(offset + sb / sa), clampSum(offset + sg / sa), clampSum(offset + sr / sa),
               clampSum(offset + sa / sw)};
        return true;
    }
    // The fallback is the source pixel itself plus the offset. The clamp is needed because a
    // window need not contain its own pixel.
    const sBGRA p = sBGRA::fromWord(s.img.getColor(clampTo(x, w.x0, w.x1), clampTo(y, w.y0, w.y1)));
    out = {clampSum(int64_t(offset) + p.B), clampSum(int64_t(offset) + p.G),
           clampSum(int64_t(offset) + p.R), clampSum(int64_t(offset) + p.A)};
    // Here false comes with out written, unlike the false for a window off the source.
    return false;
}

}  // namespace

void convolvePixel(sBGRA& out, const TMTC& source, const sSize& size, int32_t offset, int32_t scale,
                   const sBox& box, const int32_t* weights, int32_t y, int32_t x) {
    if (scale == 0 || weights == nullptr || !validWindow(box)) return;
    convolveAt(out, SSource(source, size), offset, scale, box, weights, y, x);
}

bool weightedConvolvePixel(sBGRA& out, const TMTC& source, const sSize& size, int32_t offset,
                           const sBox& box, const int32_t* weights, int32_t y, int32_t x) {
    if (weights == nullptr || !validWindow(box)) return false;
    return weightedConvolveAt(out, SSource(source, size), offset, box, weights, y, x);
}

bool trimKernel(int32_t* outWeights, sBox& outBox, const int32_t* weights, const sBox& box) {
    outBox = {};
    if (outWeights == nullptr || weights == nullptr || !validWindow(box)) return false;
    // The bounds start inside out so that the first non-zero weight sets all four; c1 still at -1
    // afterwards means there was none.
    int32_t c0 = box.w, c1 = -1, r0 = box.h, r1 = -1;
    for (int32_t r = 0; r < box.h; ++r) {
        for (int32_t c = 0; c < box.w; ++c) {
            if (weights[size_t(r) * size_t(box.w) + size_t(c)] == 0) continue;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    }
    if (c1 < 0) return false;
    // A 5 by 5 box at (-2, -2) whose weights lie only in columns and rows 1 to 3 becomes a 3 by 3
    // box at (-1, -1), so each weight keeps its place relative to the pixel.
    outBox = {box.x + c0, box.y + r0, c1 - c0 + 1, r1 - r0 + 1};
    int32_t* d = outWeights;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) *d++ = weights[size_t(r) * size_t(box.w) + size_t(c)];
    }
    return true;
}

bool convolveRect(const sFlt4Params* params, const int32_t* weights, const sBox& box,
                  int32_t offset, int32_t scale) {
    if (scale == 0 || weights == nullptr || !validWindow(box) || !checkFlt4Params(params))
        return false;
    const TMTC& flow = *params->flowTC;
    const SSource source(flow, flow.FPSZ());
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        // Starts as the layer's pixel because convolveAt writes no alpha and may write nothing.
        sBGRA c = *px;
        convolveAt(c, source, offset, scale, box, weights, y, x);
        pixelPutBlend(px, c.word(), cov);
    });
}

bool weightedConvolveRect(const sFlt4Params* params, const int32_t* weights, const sBox& box,
                          int32_t offset) {
    if (weights == nullptr || !validWindow(box) || !checkFlt4Params(params)) return false;
    std::vector<int32_t> trimmed(size_t(box.w) * size_t(box.h));
    sBox tb;
    // Weights that are all zero count as a run that changed nothing; false would make the core
    // treat it as a refusal.
    if (!trimKernel(trimmed.data(), tb, weights, box)) return true;
    const TMTC& flow = *params->flowTC;
    const SSource source(flow, flow.FPSZ());
    const bool protect = params->layerPrt;
    return scanCoveredPixels(*params, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        sBGRA c = *px;
        weightedConvolveAt(c, source, offset, tb, trimmed.data(), y, x);
        // weightedConvolveAt also gives c a new alpha, so the layer's transparency protection
        // decides how c is put.
        if (protect)
            pixelPutBlend(px, c.word(), cov);
        else
            putAlphaMerge(px, c.word(), cov);
    });
}
