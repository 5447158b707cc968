// The older twist, wave and emboss kernels: each samples the source bilinearly with wrap.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "filters/legacycanvas.h"
#include "filters/legacykernels.h"
#include "filters/legacysample.h"
#include "filters/vector2.h"

namespace {

bool usableSource(const CBlockVMTC& src) {
    return src.isEnable() && src.width() > 0 && src.height() > 0;
}

// With the layer's transparency protection the sample is blended in with the amount, else it
// replaces the pixel.
ELegacyPut distortPut(const CLayerData& layer) {
    return layer.maskProtected ? ELegacyPut::Blend : ELegacyPut::Replace;
}

bool allFinite(std::initializer_list<float> v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

}  // namespace

// Turns the sampling position of each pixel around a centre given as fractions of the source size.
// The angle is greatest at the centre and falls evenly to 0 at radius R. With turns 0.5, a pixel
// at half the radius samples from a quarter turn away.
bool legacyTwist(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float turns,
                 bool squareLimit, float cx, float cy) {
    if (!allFinite({turns, cx, cy})) return false;
    if (turns == 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !usableSource(source) || !legacyFilterRect(layer, mask, nullptr, rect))
        return false;
    const int32_t W = source.width(), H = source.height();
    const int64_t ox = truncSat(double(W) * double(cx)), oy = truncSat(double(H) * double(cy));
    // tx and ty are the distances from the centre to the farther side in each direction. With W =
    // 100 and cx = 0.25, ox is 25 and tx is 50 + 25 = 75.
    const int64_t tx = W / 2 + std::llabs(ox - W / 2), ty = H / 2 + std::llabs(oy - H / 2);
    const int64_t v = std::min(2 * tx, 2 * ty) / 2;
    // With squareLimit the radius is the smaller of tx and ty. Otherwise it is the distance to the
    // farthest corner, so the twist takes in the whole image.
    const float R = squareLimit ? float(v) : float(std::sqrt(double(tx) * tx + double(ty) * ty));
    const ELegacyPut how = distortPut(layer);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            // A pixel this far off in one direction is outside the circle too, so it is dropped
            // before its length is worked out.
            if (squareLimit && (std::llabs(ox - x) >= v || std::llabs(oy - y) >= v)) continue;
            TVector2 p;
            p.x = float(x - ox);
            p.y = float(y - oy);
            const float d = p.Size();
            // Also covers R = 0, where the division by R below would have no meaning.
            if (d >= R) continue;
            p.Rotate(float(double(turns) * 6.28318 * (1.0 - double(d) / double(R))));
            const double px = double(p.x) + double(ox), py = double(p.y) + double(oy);
            const sBGRA c =
                sampleBilinear(source, truncSat(px * 65536.0), truncSat(py * 65536.0), true);
            if (!canvas.put(x, y, c.word(), m, how)) return false;
        }
    }
    return true;
}

// Moves the sampling position of each pixel by two circular offsets, one depending on its column
// and one on its row, each adding to both x and y.
bool legacyWave(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float ampX,
                float ampY, float freqX, float freqY, float phase) {
    if (!allFinite({ampX, ampY, freqX, freqY, phase})) return false;
    // A direction without frequency or without amplitude counts as still. If only the other one is
    // active, a frequency of 0 still adds the constant offset (ampX, 0) or (ampY, 0).
    if (freqX * ampX == 0.0f && freqY * ampY == 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !usableSource(source) || !legacyFilterRect(layer, mask, nullptr, rect))
        return false;
    const int32_t W = source.width(), H = source.height();
    // The offsets are worked out once per column and row, so no cosine or sine is needed per
    // pixel. The tables start at coordinate 0, so they are indexed with x and y directly.
    std::vector<int32_t> cxo(size_t(rect.x1)), cxs(size_t(rect.x1));
    std::vector<int32_t> cyo(size_t(rect.y1)), cys(size_t(rect.y1));
    for (int32_t x = 0; x < rect.x1; ++x) {
        // freqX is the number of waves across the source width. With freqX 2, phase 0 and W 400,
        // column 200 has the angle 2 * 0.5 * 2 * 3.14159, one full wave. phase is multiplied by
        // the frequency as well.
        const float wx = float(double(freqX) * (double(phase) + double(x) / W * 2.0 * 3.14159));
        cxo[size_t(x)] = truncSat(double(ampX) * std::cos(double(wx)) * 65536.0);
        cxs[size_t(x)] = truncSat(double(ampX) * std::sin(double(wx)) * 65536.0);
    }
    for (int32_t y = 0; y < rect.y1; ++y) {
        const float wy = float(double(freqY) * (double(phase) + double(y) / H * 2.0 * 3.14159));
        cyo[size_t(y)] = truncSat(double(ampY) * std::cos(double(wy)) * 65536.0);
        cys[size_t(y)] = truncSat(double(ampY) * std::sin(double(wy)) * 65536.0);
    }
    const ELegacyPut how = distortPut(layer);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            // 16.16 sums wrap in 32 bits.
            const int32_t x16 =
                int32_t((uint32_t(x) << 16) + uint32_t(cxo[size_t(x)]) + uint32_t(cyo[size_t(y)]));
            const int32_t y16 =
                int32_t((uint32_t(y) << 16) + uint32_t(cxs[size_t(x)]) + uint32_t(cys[size_t(y)]));
            if (!canvas.put(x, y, sampleBilinear(source, x16, y16, true).word(), m, how))
                return false;
        }
    }
    return true;
}

// Replaces each pixel by the difference between two samples taken distance away on opposite sides
// of it, around a middle grey, so even areas turn grey and edges across the chosen direction stand
// out.
bool legacyEmboss(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float angle,
                  float distance) {
    if (!allFinite({angle, distance})) return false;
    if (distance <= 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !usableSource(source) || !legacyFilterRect(layer, mask, nullptr, rect))
        return false;
    // The offset starts as one pixel along y and is then turned by angle and stretched to
    // distance.
    TVector2 v;
    v.x = 0.0f;
    v.y = 1.0f;
    v.Rotate(angle);
    v.Mul(distance);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const uint32_t amt = canvas.amount(x, y);
            if (amt == 0) continue;
            const float mx = float(x) - v.x, my = float(y) - v.y;
            const float px = float(x) + v.x, py = float(y) + v.y;
            const sBGRA m = sampleBilinear(source, truncSat(double(mx) * 65536.0),
                                           truncSat(double(my) * 65536.0), true);
            const sBGRA o = sampleBilinear(source, truncSat(double(px) * 65536.0),
                                           truncSat(double(py) * 65536.0), true);
            auto ch = [](uint8_t a, uint8_t b) {
                // Halving the difference keeps the result within 1 to 255 without clamping: 128 -
                // 127 and 128 + 127 are the extremes. Samples of 200 and 100 give 178, and equal
                // samples give 128.
                return uint32_t(128 + (int32_t(a) - int32_t(b)) / 2);
            };
            const uint32_t c = ch(m.B, o.B) | (ch(m.G, o.G) << 8) | (ch(m.R, o.R) << 16) |
                               (uint32_t((m.A + o.A) >> 1) << 24);
            // Blends by the mask amount whether or not the layer's transparency is protected,
            // unlike the twist and the wave.
            if (!canvas.put(x, y, c, amt, ELegacyPut::Blend)) return false;
        }
    }
    return true;
}
