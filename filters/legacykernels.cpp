// The older colour kernels (lookup tables, greyscale, hue/saturation/lightness) and the older
// sharpen kernels.

#include "filters/legacykernels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "filters/legacycanvas.h"
#include "filters/legacysample.h"
#include "foundation/colorconv.h"

namespace {

using TLut = std::array<uint8_t, 256>;

// Channels count from the low byte: 0 is B, 1 is G, 2 is R and 3 is alpha. The cast drops the
// bytes above the chosen one.
uint8_t channel(uint32_t c, int32_t ch) {
    return uint8_t(c >> (8 * ch));
}

// Every pixel of rect with alpha and amount gets fn(colour) blended with its amount.
template <class Fn>
bool mapInPlace(const CLegacyCanvas& canvas, const sRect& rect, Fn&& fn) {
    // Reading and writing the same image works here because fn sees only the pixel's own colour,
    // never a neighbour already changed. A failed put ends the walk at once, and the pixels
    // written before it stay changed.
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const uint32_t c = canvas.image().getColor(x, y);
            if ((c >> 24) == 0) continue;
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            if (!canvas.put(x, y, fn(c), m, ELegacyPut::Blend)) return false;
        }
    }
    return true;
}

// B, G and R of the filter rectangle (cut to clip) through one table.
bool applyFilterLut(CLayerData& layer, const CMaskData* mask, sRect* clip, const TLut& lut) {
    // The table is complete before this runs, so a kernel that refuses its parameters while
    // building it has touched neither the layer nor clip.
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !legacyFilterRect(layer, mask, clip, rect)) return false;
    return mapInPlace(canvas, rect, [&](uint32_t c) {
        return uint32_t(lut[channel(c, 0)]) | (uint32_t(lut[channel(c, 1)]) << 8) |
               (uint32_t(lut[channel(c, 2)]) << 16) | (c & 0xFF000000u);
    });
}

uint8_t lutEntry(double v) {
    return uint8_t(std::clamp(truncSat(v), 0, 255));
}

// ---- 3 x 3 sharpen ----

class TPixelMatrix {
  public:
    void setWeights(const float (&w)[9]) {
        m_f00 = w[0], m_f01 = w[1], m_f02 = w[2];
        m_f10 = w[3], m_f11 = w[4], m_f12 = w[5];
        m_f20 = w[6], m_f21 = w[7], m_f22 = w[8];
    }
    void setPixels(const uint32_t (&p)[9]) {
        m_p00 = p[0], m_p01 = p[1], m_p02 = p[2];
        m_p10 = p[3], m_p11 = p[4], m_p12 = p[5];
        m_p20 = p[6], m_p21 = p[7], m_p22 = p[8];
    }
    // The middle weight row over the middle pixel column (above, centre, below).
    uint32_t evaluate() const {
        // The divisor is the sum of the middle weight row, with 1 in place of 0. A centre of 9
        // gives 9 - 2 = 7 and a centre of 3 gives 1. For a centre pixel of 100 between two of 90
        // the results are (900 - 180) / 7 = 102 and 300 - 180 = 120.
        float w = m_f10 + m_f11 + m_f12;
        if (w == 0.0f) w = 1.0f;
        uint32_t out = 0;
        // Alpha goes through the same sum as the colours, but the sharpen kernels write with
        // Blend, which leaves the layer's alpha as it is.
        for (int32_t ch = 0; ch < 4; ++ch) {
            const float v = (m_f10 * float(channel(m_p01, ch)) + m_f11 * float(channel(m_p11, ch)) +
                             m_f12 * float(channel(m_p21, ch))) /
                            w;
            out |= uint32_t(std::clamp(truncSat(v), 0, 255)) << (8 * ch);
        }
        return out;
    }

  private:
    float m_f00 = 0, m_f01 = 0, m_f02 = 0, m_f10 = 0, m_f11 = 0, m_f12 = 0, m_f20 = 0, m_f21 = 0,
          m_f22 = 0;
    uint32_t m_p00 = 0, m_p01 = 0, m_p02 = 0, m_p10 = 0, m_p11 = 0, m_p12 = 0, m_p20 = 0, m_p21 = 0,
             m_p22 = 0;
};

bool sharpen3x3(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float centre) {
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    // rect is needed only for the emptiness test. The loops below cover the whole image, and the
    // amount alone decides which pixels change.
    if (!canvas.usable() || !legacyFilterRect(layer, mask, nullptr, rect)) return false;
    TPixelMatrix pm;
    pm.setWeights({-1, -1, -1, -1, centre, -1, -1, -1, -1});
    for (int32_t y = 0; y < canvas.height(); ++y) {
        for (int32_t x = 0; x < canvas.width(); ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            uint32_t p[9];
            // The neighbours come from source, not from the layer, so results already written do
            // not feed into later pixels. At the image edge the coordinates run one pixel outside,
            // which relies on PixelGet clamping them.
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t i = 0; i < 3; ++i)
                    p[j * 3 + i] = source.PixelGet(x + i - 1, y + j - 1);
            pm.setPixels(p);
            if (!canvas.put(x, y, pm.evaluate(), m, ELegacyPut::Blend)) return false;
        }
    }
    return true;
}

// ---- custom sharpen ----

struct SMatrix3 {
    double m[3][3] = {};
};

void clearMatrix3(SMatrix3& mx) {
    mx = SMatrix3{};
}

// Scales the weights to a sum of 1, so an area of one colour keeps its colour. A sum of exactly 0
// is replaced by 1, which leaves the weights as they are instead of dividing by zero.
void normalizeMatrix3(SMatrix3& mx) {
    double sum = 0.0;
    for (const auto& row : mx.m)
        for (double v : row) sum += v;
    if (sum == 0.0) sum = 1.0;
    for (auto& row : mx.m)
        for (double& v : row) v /= sum;
}

uint32_t applyMatrix3(const SMatrix3& mx, const CBlockVMTC& source, int32_t x, int32_t y) {
    double s[4] = {0, 0, 0, 0};
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            const uint32_t c = source.PixelGet(x + i - 1, y + j - 1);
            // All four channels are summed in double and are limited only after the ninth tap, so
            // partial sums may go below 0 or above 255.
            for (int32_t ch = 0; ch < 4; ++ch) s[ch] += mx.m[j][i] * double(channel(c, ch));
        }
    }
    uint32_t out = 0;
    for (int32_t ch = 0; ch < 4; ++ch)
        out |= uint32_t(truncSat(std::clamp(s[ch], 0.0, 255.0))) << (8 * ch);
    return out;
}

// ---- hue, saturation, lightness tables (16.16) ----

using TFixTable = std::array<int32_t, 256>;

// Fills t with the new saturation in 16.16 for each old saturation byte. A negative s scales down:
// -50 gives c = -127, so entry 255 becomes 129. A positive s steepens the line until it saturates:
// 50 gives c = 127 and e = 129, so every entry from 129 up is 255. At s = 0 the line is i x 255 /
// 256, not quite the identity. With s limited to -100..100, e stays above 0.
void saturationTable(int32_t s, TFixTable& t) {
    const int32_t c = int32_t(2.55 * double(s));
    if (c < 0) {
        for (int32_t i = 0; i < 256; ++i)
            t[size_t(i)] = int32_t(double(c + 256) * double(i) / 255.0 * 65536.0);
        return;
    }
    const int32_t e = 256 - c;
    for (int32_t i = 0; i < 256; ++i)
        t[size_t(i)] = i <= e ? int32_t(double(i) * 255.0 / double(e) * 65536.0) : 255 * 65536;
}

// Two curves joined at input e: the first fills entries 0..e with a scale of 128, the second fills
// e + 1..255 with a scale of 127 on top of 128. Since e + g is 255, the whole table is written; l
// = 27 gives e = 101 and g = 154. The caller's limit of -127..127 keeps e at 1 or more, and at l =
// -127 g is 0, so the second loop and its division do not run.
void lightnessTable(int32_t l, TFixTable& t) {
    const float k1 = contrastCurveK(float(std::abs(l)));
    const float k2 = contrastCurveK(-float(std::abs(l)));
    const int32_t e = 128 - l;
    for (int32_t i = 0; i <= e; ++i)
        t[size_t(i)] = int32_t(double(gammaPower(float(i) / float(e), k1)) * 128.0 * 65536.0);
    const int32_t g = l + 127;
    for (int32_t j = 1; j <= g; ++j)
        t[size_t(e + j)] =
            int32_t((double(gammaPower(float(j) / float(g), k2)) * 127.0 + 128.0) * 65536.0);
}

}  // namespace

bool sharpenLayer(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask) {
    return sharpen3x3(source, layer, mask, 9.0f);
}

bool sharpenLayerMore(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask) {
    return sharpen3x3(source, layer, mask, 3.0f);
}

bool legacySharpenCustom(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                         float amount) {
    if (!std::isfinite(amount)) return false;
    if (amount <= 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    if (!canvas.usable()) return false;
    const float d = 1.0f - amount;
    // An amount of 1 gives k = 4.1 and a weight sum of 0.1, so after normalising the centre weighs
    // about 41 and each neighbour about -10. An amount of 0.5 gives k = 6.0875 and a centre of
    // about 2.9. k is rounded to float before it enters the double matrix, which affects the low
    // digits.
    const float k = float(double(d) * double(d) * double(d) * 15.9 + 4.1);
    SMatrix3 mx;
    clearMatrix3(mx);
    mx.m[0][1] = mx.m[1][0] = mx.m[1][2] = mx.m[2][1] = -1.0;
    mx.m[1][1] = double(k);
    normalizeMatrix3(mx);
    for (int32_t y = 0; y < canvas.height(); ++y) {
        for (int32_t x = 0; x < canvas.width(); ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            if (!canvas.put(x, y, applyMatrix3(mx, source, x, y), m, ELegacyPut::Blend))
                return false;
        }
    }
    return true;
}

bool legacyFilterE(CLayerData& layer, const CMaskData* mask, int32_t levels, sRect* clip) {
    // The lower limit keeps levels - 1 above 0. The upper one keeps step above 1, so the single
    // threshold move per index below is enough to keep up.
    if (levels < 2 || levels > 254) return false;
    const float step = 255.0f / float(levels);
    const float outStep = 255.0f / float(levels - 1);
    float threshold = 0.0f, out = 0.0f;
    TLut lut;
    for (int32_t i = 0; i < 256; ++i) {
        // The entry is stored before the threshold moves, so a new level starts one index after
        // the crossing. With 4 levels step is 63.75 and outStep is 85: entry 64 is still 0, 65 is
        // 85, 129 is 170 and 193 is 255. The limit of 255 catches sums that pass it through float
        // rounding.
        lut[size_t(i)] = uint8_t(std::min(truncSat(out), 255));
        if (float(i) >= threshold + step) {
            threshold += step;
            out += outStep;
        }
    }
    return applyFilterLut(layer, mask, clip, lut);
}

bool legacyFilterF(CLayerData& layer, const CMaskData* mask, int32_t black, int32_t middle,
                   int32_t white, int32_t outBlack, int32_t outWhite, sRect* clip) {
    TLut lut;
    for (int32_t i = 0; i < 256; ++i) {
        // Written as min over max because a record may have black above white, which std::clamp
        // does not allow; the result is then white.
        const int32_t v = std::min(std::max(i, black), white);
        double t;
        // Inputs below middle map to 0..0.5 and the rest to 0.5..1. With black 0, middle 128,
        // white 255 and output 0..255, input 64 gives t = 0.25 and 63.75, stored as 63. The
        // differences are taken in 64 bits so that extreme recorded values cannot overflow.
        if (middle > v) {
            if (middle == black) return false;
            t = 0.5 * double(int64_t(v) - black) / double(int64_t(middle) - black);
        } else {
            if (white == middle) return false;
            t = 0.5 + 0.5 * double(int64_t(v) - middle) / double(int64_t(white) - middle);
        }
        // The product is truncated before outBlack is added, which matters for a falling curve:
        // from 255 to 0 at t = 0.25 it is -63 + 255 = 192.
        const double e = std::trunc(double(int64_t(outWhite) - outBlack) * t) + double(outBlack);
        lut[size_t(i)] = lutEntry(e);
    }
    return applyFilterLut(layer, mask, clip, lut);
}

bool legacyFilterG(CLayerData& layer, const CMaskData* mask) {
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    // An empty filter rectangle refuses the call, but a non-empty one does not limit it: the whole
    // image is passed on below.
    if (!canvas.usable() || !legacyFilterRect(layer, mask, nullptr, rect)) return false;
    return mapInPlace(canvas, {0, 0, canvas.width(), canvas.height()}, [](uint32_t c) {
        // The three weights add up to 65536, so a grey pixel keeps its value and white stays 255.
        const uint32_t y = (uint32_t(channel(c, 2)) * 19595 + uint32_t(channel(c, 1)) * 38469 +
                            uint32_t(channel(c, 0)) * 7472) >>
                           16;
        return y | (y << 8) | (y << 16) | (c & 0xFF000000u);
    });
}

bool legacyFilterH(CLayerData& layer, const CMaskData* mask, int32_t hue, int32_t saturation,
                   int32_t lightness, sRect* clip) {
    if (saturation < -100 || saturation > 100 || lightness < -127 || lightness > 127) return false;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !legacyFilterRect(layer, mask, clip, rect)) return false;
    // The tables are built once per call, after the refusals, so the range checks above also
    // protect their divisions and indexes.
    TFixTable sat{}, lit{};
    saturationTable(saturation, sat);
    lightnessTable(lightness, lit);
    // The shift wraps in 32 bits as the hue arithmetic does.
    const uint32_t shift = uint32_t(hue) * 65536u;
    return mapInPlace(canvas, rect, [&](uint32_t c) {
        const sRGB rgb{channel(c, 2), channel(c, 1), channel(c, 0)};
        sHLS hls;
        rgbToHLS(rgb, hls);
        // Unsigned addition makes a negative shift work by wrapping: a hue of -30 taken from 90
        // degrees gives 60, in 16.16.
        hls.hue = int32_t(uint32_t(hls.hue) + shift);
        // The tables are indexed by the integer part of the 16.16 value; the fraction is dropped
        // and the index limited to 0..255.
        hls.saturation = sat[size_t(std::clamp(hls.saturation >> 16, 0, 255))];
        hls.lightness = lit[size_t(std::clamp(hls.lightness >> 16, 0, 255))];
        sRGB res;
        hlsToRGB(hls, res);
        return uint32_t(res.B) | (uint32_t(res.G) << 8) | (uint32_t(res.R) << 16) |
               (c & 0xFF000000u);
    });
}

bool legacyFilterI(CLayerData& layer, const CMaskData* mask, int32_t contrast, float brightness,
                   sRect* clip) {
    if (!std::isfinite(brightness)) return false;
    const float kB = contrastCurveK(-brightness);
    const float kLow = contrastCurveK(float(contrast));
    const float kHigh = contrastCurveK(-float(contrast));
    // d collects, for each input byte, how far the curves depart from the straight line. The
    // brightness and contrast departures are added, not applied one after the other, so the order
    // of the three loops does not affect the intent of the sum but does fix its float rounding.
    std::array<float, 256> d{};
    for (int32_t i = 0; i < 256; ++i) {
        const float v = float(i) / 255.0f;
        d[size_t(i)] = gammaPower(v, kB) - v;
    }
    // Contrast bends each half of the range separately, with opposite signs. Input 64 reads the
    // low curve at 64 / 127, and input 192 reads the high curve at the same 64 / 127.
    for (int32_t j = 0; j < 128; ++j) {
        const float v = float(j) / 127.0f;
        d[size_t(j)] += gammaPower(v, kLow) - v;
    }
    for (int32_t j = 0; j < 128; ++j) {
        const float v = float(j) / 127.0f;
        d[size_t(128 + j)] += gammaPower(v, kHigh) - v;
    }
    TLut lut;
    for (int32_t i = 0; i < 256; ++i) {
        // The added departures can push the value outside 0..1, so it is limited before scaling;
        // 0.5 becomes 127.
        const float v = std::clamp(float(i) / 255.0f + d[size_t(i)], 0.0f, 1.0f);
        lut[size_t(i)] = lutEntry(std::trunc(255.0 * double(v)));
    }
    return applyFilterLut(layer, mask, clip, lut);
}
