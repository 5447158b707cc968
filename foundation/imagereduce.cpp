#include "foundation/imagereduce.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// fixMul without the 32-bit limit: (a x b) >> 16 with the product in 128 bits.
int64_t fixMul64(int64_t a, int64_t b) {
    return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 16);
}

// The 16.16 step of a zoom: floatToFix(1 / zoom); 0 for a zoom that is not a positive finite
// number.
int32_t zoomStep(float zoom) {
    if (!std::isfinite(zoom) || !(zoom > 0)) return 0;
    return floatToFix(static_cast<float>(1.0 / double(zoom)));
}

// About the source pixels a rectangle of stepX x stepY (16.16) covers.
int64_t areaVisits(int64_t stepX, int64_t stepY) {
    return ((stepX >> 16) + 2) * ((stepY >> 16) + 2);
}

bool scaleRotateCore(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, uint32_t bgColor,
                     float zoom, float angle, const sBox& box, sPos centre, bool mirror) {
    if (!dst.isEnable() || box.w <= 0 || box.h <= 0) return false;
    sBox b = box;
    if (!clipBoxToSize(b, dst.size())) return false;
    if (!std::isfinite(angle)) return false;
    const int64_t step = zoomStep(zoom);
    if (step <= 0) return false;
    scaler.reset(&src, &dst);
    const int64_t s = floatToFix(static_cast<float>(std::sin(double(angle))));
    const int64_t c = floatToFix(static_cast<float>(std::cos(double(angle))));
    const int64_t half = step / 2;
    const int64_t halfW = int64_t(dst.m_dwWidth) * 0x8000;
    const int64_t halfH = int64_t(dst.m_dwHeight) * 0x8000;
    const int64_t baseU = (int64_t(centre.X) << 16) - half + 0x8000;
    const int64_t baseV = (int64_t(centre.Y) << 16) - half + 0x8000;
    // Every row is worked out from its own y; a band writes only its rows.
    auto band = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t dy = fixMul64((int64_t(y) << 16) + 0x8000 - halfH, step);
            const int64_t dyS = fixMul64(dy, s);
            const int64_t dyC = fixMul64(dy, c);
            for (int32_t x = b.x; x < b.x + b.w; ++x) {
                int64_t dx = fixMul64((int64_t(x) << 16) + 0x8000 - halfW, step);
                if (mirror) dx = -dx;
                const int64_t u = fixMul64(dx, c) - dyS + baseU;
                const int64_t v = fixMul64(dx, s) + dyC + baseV;
                uint8_t* p = dst.m_pBuffer + dst.m_pTable[y] + 4 * ptrdiff_t(x);
                if (!scaler.calcSrcArea(p, u, v, u + step, v + step, false))
                    std::memcpy(p, &bgColor, sizeof bgColor);
            }
        }
    };
    parallelFor(b.y, b.y + b.h, passRowGrain(b.w * areaVisits(step, step), pixelsMeet(&src, &dst)),
                band);
    return true;
}

// One source row of the fixed kernels: its pixels, or none beyond the source's height, where
// every tap is the pad; so is a tap beyond the row's width.
struct TapRow {
    const sBGRA* p;
    int64_t w;
    sBGRA pad;
    sBGRA at(int64_t x) const {
        if (p == nullptr || x >= w) return pad;
        sBGRA v;
        std::memcpy(&v, p + x, sizeof v);
        return v;
    }
};

// The source rows of the fixed kernels.
struct TapReader {
    TCDataStruct ds;
    sBGRA pad;
    TapRow row(int64_t y) const {
        if (y >= ds.m_dwHeight) return TapRow{nullptr, 0, pad};
        return TapRow{reinterpret_cast<const sBGRA*>(getPixelAddr32(ds, 0, int32_t(y))),
                      ds.m_dwWidth, pad};
    }
};

// Running sums of a fixed kernel: the plain sums, or with AlphaWeighted the alpha-weighted
// ones (sum(w x A x channel) and sum(w x A)); a pass keeps only the sums it writes.
template <bool AlphaWeighted>
struct TapSum {
    uint32_t b = 0, g = 0, r = 0, a = 0;
    void add(const sBGRA& p, uint32_t w) {
        if constexpr (AlphaWeighted) {
            const uint32_t wa = w * p.A;
            b += wa * p.B;
            g += wa * p.G;
            r += wa * p.R;
            a += wa;
        } else {
            b += w * p.B;
            g += w * p.G;
            r += w * p.R;
            a += w * p.A;
        }
    }
};

// Writes the kernel's result: the plain sums divided by div, or the alpha-weighted form.
template <bool AlphaWeighted, class Div>
void putKernel(uint8_t* d, const TapSum<AlphaWeighted>& t, Div div) {
    if constexpr (!AlphaWeighted) {
        d[0] = uint8_t(div(t.b));
        d[1] = uint8_t(div(t.g));
        d[2] = uint8_t(div(t.r));
        d[3] = uint8_t(div(t.a));
    } else {
        if (t.a == 0) {
            d[3] = 0;
            return;
        }
        d[0] = uint8_t(t.b / t.a);
        d[1] = uint8_t(t.g / t.a);
        d[2] = uint8_t(t.r / t.a);
        d[3] = uint8_t(div(t.a));
    }
}

// A fixed kernel over the box of dst (clipped to it), on every core by bands of rows: the
// destination row y reads the source rows firstRow(y) and firstRow(y) + 1, taps(r0, r1, x, y, t)
// adds the taps of destination pixel (x, y) to t, div divides the plain sums.  False when either
// image is empty or the box is.
template <bool AlphaWeighted, class FirstRow, class Taps, class Div>
bool kernelPassOf(TMTC& dst, const TMTC& src, const sBox& box, uint32_t padColor, FirstRow firstRow,
                  Taps taps, Div div) {
    if (!dst.isEnable() || !src.isEnable() || box.w <= 0 || box.h <= 0) return false;
    sBox b = box;
    if (!clipBoxToSize(b, dst.size())) return false;
    const TapReader rd{src.FTCDS(), sBGRA::fromWord(padColor)};
    const TCDataStruct dd = dst.FTCDS();
    auto band = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t sy = firstRow(y);
            const TapRow r0 = rd.row(sy), r1 = rd.row(sy + 1);
            uint8_t* d = getPixelAddr32(dd, 0, y);
            for (int32_t x = b.x; x < b.x + b.w; ++x) {
                TapSum<AlphaWeighted> t;
                taps(r0, r1, x, y, t);
                putKernel(d + 4 * ptrdiff_t(x), t, div);
            }
        }
    };
    // Four taps a pixel.
    parallelFor(b.y, b.y + b.h, passRowGrain(int64_t(b.w) * 4, pixelsMeet(&src, &dst)), band);
    return true;
}

template <class FirstRow, class Taps, class Div>
bool kernelPass(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted, uint32_t padColor,
                FirstRow firstRow, Taps taps, Div div) {
    return alphaWeighted ? kernelPassOf<true>(dst, src, box, padColor, firstRow, taps, div)
                         : kernelPassOf<false>(dst, src, box, padColor, firstRow, taps, div);
}

}  // namespace

bool scaleRotateTMTC(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, uint32_t bgColor,
                     float zoom, float angle, const sBox& box, sPos centre) {
    return scaleRotateCore(dst, src, scaler, bgColor, zoom, angle, box, centre, false);
}

bool scaleRotateTMTCRev(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, uint32_t bgColor,
                        float zoom, float angle, const sBox& box, sPos centre) {
    return scaleRotateCore(dst, src, scaler, bgColor, zoom, angle, box, centre, true);
}

bool scaleRotateBytes(uint8_t* dst, const uint8_t* src, sSize dstSize, sSize srcSize, sPos centre,
                      float angle, float zoomX, float zoomY, uint8_t bgValue) {
    if (dst == nullptr || dstSize.x <= 0 || dstSize.y <= 0) return false;
    if (!std::isfinite(angle)) return false;
    const int64_t stepX = zoomStep(zoomX);
    const int64_t stepY = zoomStep(zoomY);
    if (stepX <= 0 || stepY <= 0) return false;
    const bool srcOk = src != nullptr && srcSize.x > 0 && srcSize.y > 0;
    CScaleImageBYTE sc(srcOk ? src : nullptr, dst, srcOk ? srcSize : sSize{}, dstSize);
    const int64_t s = floatToFix(static_cast<float>(std::sin(double(angle))));
    const int64_t c = floatToFix(static_cast<float>(std::cos(double(angle))));
    const int64_t baseX = (int64_t(centre.X) << 16) - stepX / 2;
    const int64_t baseY = (int64_t(centre.Y) << 16) - stepY / 2;
    const int64_t halfW = int64_t(dstSize.x) * 0x8000;
    const int64_t halfH = int64_t(dstSize.y) * 0x8000;
    auto band = [&](int32_t yb, int32_t ye) {
        for (int32_t y = yb; y < ye; ++y) {
            const int64_t vy = (int64_t(y) << 16) + 0x8000 - halfH;
            const int64_t vyS = fixMul64(vy, s);
            const int64_t vyC = fixMul64(vy, c);
            for (int32_t x = 0; x < dstSize.x; ++x) {
                const int64_t vx = (int64_t(x) << 16) + 0x8000 - halfW;
                const int64_t rx = fixMul64(fixMul64(vx, c) - vyS, stepX);
                const int64_t ry = fixMul64(fixMul64(vx, s) + vyC, stepY);
                const int64_t x0 = rx + baseX;
                const int64_t y0 = ry + baseY;
                uint8_t* p = dst + x + ptrdiff_t(y) * dstSize.x;
                if (!sc.calcSrcArea(p, x0, y0, x0 + stepX, y0 + stepY, false)) *p = bgValue;
            }
        }
    };
    const bool meet = srcOk && bytesMeet(src, uint64_t(srcSize.x) * uint64_t(srcSize.y), dst,
                                         uint64_t(dstSize.x) * uint64_t(dstSize.y));
    parallelFor(0, dstSize.y, passRowGrain(int64_t(dstSize.x) * areaVisits(stepX, stepY), meet),
                band);
    return true;
}

bool blendAreaSample(sBGRA& dst, const TMTC& img, sFRect r) {
    if (!img.isEnable()) return false;
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) ||
        !std::isfinite(r.y1))
        return false;
    const float x0 = std::max(r.x0, 0.0f);
    const float y0 = std::max(r.y0, 0.0f);
    const float x1 = std::min(r.x1, static_cast<float>(img.m_dwWidth));
    const float y1 = std::min(r.y1, static_cast<float>(img.m_dwHeight));
    if (!(x0 < x1) || !(y0 < y1)) return false;

    const float c0 = std::ceil(x0), r0 = std::ceil(y0);
    const float c1 = std::floor(x1), r1 = std::floor(y1);
    const float left = c0 - x0, right = x1 - c1, top = r0 - y0, bottom = y1 - r1;
    const int32_t cols = int32_t(c1) - int32_t(c0);
    const int32_t rows = int32_t(r1) - int32_t(r0);
    const int32_t sx = int32_t(x0), sy = int32_t(y0);
    const TCDataStruct ds = img.FTCDS();

    // The sums (B x A, G x A, R x A, A) of an area and its weight, floats formed through
    // double.
    struct AreaSums {
        sScaleAcc s;
        float w = 0;
    };
    AreaSums t;
    auto add = [&](AreaSums& to, int32_t x, int32_t y, float w) {
        addAlphaWeighted(to.s, getPixelAddr32(ds, x, y), w);
        to.w = addWeighted(to.w, w, 1.0);
    };
    // One row: left part, whole pixels, right part.
    auto row = [&](AreaSums& to, int32_t y) {
        int32_t x = sx;
        if (left > 0) add(to, x++, y, left);
        for (int32_t i = 0; i < cols; ++i) add(to, x++, y, 1.0f);
        if (right > 0) add(to, x, y, right);
    };
    // A partly covered row: its sums and weight on their own, then each times the row's
    // coverage rw.  Weighing each pixel by its column part times rw instead rounds differently.
    auto partRow = [&](int32_t y, float rw) {
        AreaSums part;
        row(part, y);
        addWeightedSums(t.s, rw, part.s);
        t.w = addWeighted(t.w, rw, part.w);
    };

    if (cols < 0 && rows < 0) {
        const uint8_t* p = getPixelAddr32(ds, sx, sy);
        t.s.B = float(p[0] * p[3]);
        t.s.G = float(p[1] * p[3]);
        t.s.R = float(p[2] * p[3]);
        t.s.A = float(p[3]);
    } else if (cols < 0) {
        int32_t y = sy;
        if (top > 0) add(t, sx, y++, top);
        for (int32_t i = 0; i < rows; ++i) add(t, sx, y++, 1.0f);
        if (bottom > 0) add(t, sx, y, bottom);
    } else if (rows < 0) {
        row(t, sy);
    } else {
        int32_t y = sy;
        if (top > 0) partRow(y++, top);
        for (int32_t i = 0; i < rows; ++i) row(t, y++);
        if (bottom > 0) partRow(y, bottom);
    }

    const float sB = t.s.B, sG = t.s.G, sR = t.s.R, sA = t.s.A, W = t.w;
    if (sA == 0) return true;
    const double alpha = W != 0 ? double(sA) / double(W) : double(sA);
    auto term = [&](float s) { return W != 0 ? double(s) / double(W) / 255.0 : double(s) / 255.0; };
    auto clamp255 = [](double v) -> uint8_t {
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        return static_cast<uint8_t>(v);
    };
    if (dst.A > 0) {
        const double keep = 255.0 - alpha;
        dst.B = clamp255(dst.B * keep / 255.0 + term(sB) + 0.001);
        dst.G = clamp255(dst.G * keep / 255.0 + term(sG) + 0.001);
        dst.R = clamp255(dst.R * keep / 255.0 + term(sR) + 0.001);
        dst.A = clamp255(alpha + keep * dst.A / 255.0 + 0.001);
    } else {
        dst.B = clamp255(double(sB) / double(sA) + 0.001);
        dst.G = clamp255(double(sG) / double(sA) + 0.001);
        dst.R = clamp255(double(sR) / double(sA) + 0.001);
        dst.A = clamp255(alpha + 0.001);
    }
    return true;
}

bool halveTMTC(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted, uint32_t padColor) {
    auto firstRow = [](int32_t y) { return int64_t(y) * 2; };
    auto taps = [](const TapRow& r0, const TapRow& r1, int32_t x, int32_t, auto& t) {
        const int64_t sx = int64_t(x) * 2;
        t.add(r0.at(sx), 1);
        t.add(r0.at(sx + 1), 1);
        t.add(r1.at(sx), 1);
        t.add(r1.at(sx + 1), 1);
    };
    return kernelPass(dst, src, box, alphaWeighted, padColor, firstRow, taps,
                      [](uint32_t v) { return v >> 2; });
}

bool twoThirdsTMTC(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted,
                   uint32_t padColor) {
    auto firstRow = [](int32_t y) { return int64_t(y) * 3 / 2; };
    auto taps = [](const TapRow& r0, const TapRow& r1, int32_t x, int32_t y, auto& t) {
        const int64_t sx = int64_t(x) * 3 / 2;
        // An even row starts on a pixel border (first row full, second half covered), an odd
        // one half-way into its first pixel; the same across.
        const uint32_t wy0 = (y % 2 == 0) ? 2 : 1, wy1 = 3 - wy0;
        const uint32_t wx0 = (x % 2 == 0) ? 2 : 1, wx1 = 3 - wx0;
        t.add(r0.at(sx), wx0 * wy0);
        t.add(r0.at(sx + 1), wx1 * wy0);
        t.add(r1.at(sx), wx0 * wy1);
        t.add(r1.at(sx + 1), wx1 * wy1);
    };
    return kernelPass(dst, src, box, alphaWeighted, padColor, firstRow, taps,
                      [](uint32_t v) { return v / 9; });
}
