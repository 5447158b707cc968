// The older motion, radial and Gaussian blurs, noise and mosaic.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "filters/kernelsample.h"
#include "filters/legacycanvas.h"
#include "filters/legacykernels.h"
#include "filters/legacysample.h"

namespace {

// Byte ch of a packed colour: 0 is blue, 1 green, 2 red and 3 alpha, so channel(0xFF102030, 1)
// gives 0x20.
uint32_t channel(uint32_t c, int32_t ch) {
    return (c >> (8 * ch)) & 0xFF;
}

// Takes 64 bits so that a far-off sample position is clamped before it is narrowed. side must be
// at least 1, since std::clamp needs its upper bound not to lie below 0; the callers make sure of
// that through usableSource.
int32_t clampCoord(int64_t v, int32_t side) {
    return int32_t(std::clamp<int64_t>(v, 0, side - 1));
}

// Alpha-weighted sums of source samples.
struct SAlphaSum {
    // 64 bits are needed because one sample can add 255 * 255 = 65025 to a colour sum, which would
    // overflow 32 bits after about 66000 samples. n counts transparent samples too, so they lower
    // the mean alpha without tinting the colour.
    uint64_t a = 0, b = 0, g = 0, r = 0, n = 0;
    void add(uint32_t c) {
        const uint64_t al = c >> 24;
        a += al;
        b += channel(c, 0) * al;
        g += channel(c, 1) * al;
        r += channel(c, 2) * al;
        ++n;
    }
    // The mean colour weighted by alpha with the plain mean alpha; only when a > 0.
    uint32_t colour() const {
        // One opaque sample with red 200 and one transparent sample give red 200 * 255 / 255 = 200
        // and alpha 255 / 2 = 127.
        return uint32_t(b / a) | (uint32_t(g / a) << 8) | (uint32_t(r / a) << 16) |
               (uint32_t(a / n) << 24);
    }
};

// samples 16.16 offsets from (ox, oy) stepping by (sx, sy), each truncated to whole pixels.
uint32_t lineSample(const CBlockVMTC& src, int32_t x, int32_t y, int64_t ox, int64_t oy, int64_t sx,
                    int64_t sy, int32_t samples, bool& any) {
    SAlphaSum s;
    for (int32_t k = 0; k < samples; ++k) {
        // The division truncates towards zero, not down, so offsets of -0.5 and +0.5 both land on
        // the pixel itself. A shift to the right would send the negative one to the neighbour.
        const int64_t px = int64_t(x) + (ox + sx * k) / 65536;
        const int64_t py = int64_t(y) + (oy + sy * k) / 65536;
        s.add(src.getColor(clampCoord(px, src.width()), clampCoord(py, src.height())));
    }
    // With no alpha in the whole line there is no colour to divide out. The caller is told through
    // any and leaves the pixel as it was.
    any = s.a > 0;
    return any ? s.colour() : 0;
}

bool usableSource(const CBlockVMTC& src) {
    return src.isEnable() && src.width() > 0 && src.height() > 0;
}

}  // namespace

// Smears each pixel along a line at angle radians, centred on the pixel and reaching distance to
// either side. Returns true without touching the layer when distance is 0 or less, and false for
// refused arguments, an unusable image or a failed write. Pixels written before a failure stay
// written.
bool legacyFilterA(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                   bool keepAlpha, float angle, float distance) {
    // NaN would pass both this upper limit and the test for 0 below, so it is refused first. The
    // limit also bounds the sample count computed further down.
    if (!std::isfinite(angle) || !std::isfinite(distance) || distance > kLegacyMaxDistance)
        return false;
    if (distance <= 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    if (!canvas.usable() || !usableSource(source)) return false;
    const float fx = float(std::cos(double(angle)) * double(distance));
    const float fy = float(std::sin(double(angle)) * double(distance));
    const int64_t ox = truncSat(double(fx) * 65536.0), oy = truncSat(double(fy) * 65536.0);
    // Samples run from +distance towards -distance in steps of two thirds of a pixel. For angle 0
    // and distance 10, ox is 655360, sx is -43690 and there are 31 samples. The last offset is
    // -655340, which truncates to -9, while the first is exactly +10.
    const int64_t sx = truncSat(double(-2.0f * fx) / double(distance) / 3.0 * 65536.0);
    const int64_t sy = truncSat(double(-2.0f * fy) / double(distance) / 3.0 * 65536.0);
    const int32_t samples = int32_t(3.0 * double(distance)) + 1;
    const ELegacyPut how = keepOrMerge(keepAlpha);
    for (int32_t y = 0; y < canvas.height(); ++y) {
        for (int32_t x = 0; x < canvas.width(); ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            bool any = false;
            const uint32_t c = lineSample(source, x, y, ox, oy, sx, sy, samples, any);
            if (any && !canvas.put(x, y, c, m, how)) return false;
        }
    }
    return true;
}

// Smears each pixel along the line through it and (cx, cy), the more the further it lies from that
// centre; the centre itself samples only its own position. Results and early returns follow
// legacyFilterA.
bool legacyFilterB(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                   bool keepAlpha, int32_t cx, int32_t cy, float amount) {
    if (!std::isfinite(amount) || amount > kLegacyMaxDistance) return false;
    if (amount <= 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    if (!canvas.usable() || !usableSource(source)) return false;
    const int32_t hw = source.width() / 2, hh = source.height() / 2;
    const double half = std::sqrt(double(hw) * hw + double(hh) * hh);
    // A 1 x 1 image has no half diagonal; every sample would be the pixel itself.
    if (half == 0.0) return true;
    // Scales the smear so that a pixel half a diagonal from the centre is smeared over amount
    // pixels in total. A 600 x 800 source has half = 500; with amount 50, q is 0.1 and a pixel 500
    // away samples from -25 to +25.
    const float q = float(double(amount) / half);
    const int32_t samples = int32_t(2.0 * double(amount)) + 1;
    const ELegacyPut how = keepOrMerge(keepAlpha);
    for (int32_t y = 0; y < canvas.height(); ++y) {
        // The subtraction is done in 64 bits because cy comes from the caller and may lie far
        // outside the image. The halving makes oy the reach to one side.
        const float oy = float(double(q) * double(int64_t(y) - cy) / 2.0);
        for (int32_t x = 0; x < canvas.width(); ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            const float ox = float(double(q) * double(int64_t(x) - cx) / 2.0);
            const int64_t startX = truncSat(-double(ox) * 65536.0);
            const int64_t startY = truncSat(-double(oy) * 65536.0);
            // The 2 * amount + 1 samples go from -ox to +ox, so one step is ox / amount, for
            // example 25 / 50 = half a pixel. amount is above 0 here, so the division is defined.
            const int64_t stepX = truncSat(double(ox) / double(amount) * 65536.0);
            const int64_t stepY = truncSat(double(oy) / double(amount) * 65536.0);
            bool any = false;
            const uint32_t c = lineSample(source, x, y, startX, startY, stepX, stepY, samples, any);
            if (any && !canvas.put(x, y, c, m, how)) return false;
        }
    }
    return true;
}

// Blurs in two passes: down the columns of source into inter, then along the rows of inter into
// the layer. Splitting it makes the work per pixel grow with the sum of the two window lengths
// instead of their product.
bool legacyGaussianBlur(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                        float sigma) {
    if (std::isnan(sigma)) return false;
    if (sigma <= 0.0f) return true;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !usableSource(source) || !legacyFilterRect(layer, mask, nullptr, rect))
        return false;
    const int32_t W = source.width(), H = source.height();
    std::vector<double> wx, wy;
    SGaussRadii radii;
    if (!buildGaussKernels(wx, wy, W, H, sigma, radii)) return false;
    // Sized to the far corner of rect, not to its width and height, so both passes can use layer
    // coordinates without an offset.
    auto inter = std::make_unique<CBlockVMTC>(rect.x1, rect.y1);
    if (!inter->isEnable()) return false;

    // The sums of one window; false when nothing can be written.
    struct SWindow {
        double w = 0, b = 0, g = 0, r = 0, t = 0;
        uint64_t a = 0, n = 0;
        void add(double wt, uint32_t c) {
            const double al = double(c >> 24);
            w += wt;
            b += wt * al * double(channel(c, 0));
            g += wt * al * double(channel(c, 1));
            r += wt * al * double(channel(c, 2));
            t += wt * al;
            // Alpha is summed without the weight, unlike the colour sums, because the result takes
            // its plain mean.
            a += c >> 24;
            ++n;
        }
        // Colour by the weighted alpha sum T; alpha the plain mean.  A window whose samples
        // of alpha all weigh 0 has no colour to divide out and is not written.
        bool result(uint32_t& out) const {
            // Dividing by t rather than w keeps transparent samples out of the colour and makes up
            // for samples dropped at the image edge. Weight 0.75 on an opaque blue 100 and 0.25 on
            // an opaque blue 200 give (75 + 50) * 255 / 255 = 125.
            if (w == 0.0 || a == 0 || n == 0 || t == 0.0) return false;
            out = uint32_t(b / t) | (uint32_t(g / t) << 8) | (uint32_t(r / t) << 16) |
                  (uint32_t(a / n) << 24);
            return true;
        }
    };

    // The mask is not asked in this pass: a pixel with amount 0 can still be a neighbour that the
    // second pass reads.
    for (int32_t x = rect.x0; x < rect.x1; ++x) {
        for (int32_t y = rect.y0; y < rect.y1; ++y) {
            SWindow s;
            for (int32_t k = -radii.y; k <= radii.y; ++k) {
                // The weight of offset k lies at k + H / 2, so the middle entry belongs to the
                // pixel itself. With H = 5, offsets -2 to 2 use entries 0 to 4; offsets without an
                // entry or outside the image are left out, not clamped.
                const int32_t wi = k + H / 2, sy = y + k;
                if (wi < 0 || wi >= H || sy < 0 || sy >= H) continue;
                s.add(wy[size_t(wi)], source.getColor(x, sy));
            }
            uint32_t c;
            if (s.result(c) && !inter->setPixel(x, y, c)) return false;
        }
    }
    const ELegacyPut how = keepOrMerge(layer.maskProtected);
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            SWindow s;
            for (int32_t k = -radii.x; k <= radii.x; ++k) {
                const int32_t wi = k + W / 2, sx = x + k;
                // inter ends at rect.x1, which may come before the source's right edge, so its own
                // width has to be tested as well.
                if (wi < 0 || wi >= W || sx < 0 || sx >= W || sx >= inter->width()) continue;
                s.add(wx[size_t(wi)], inter->getColor(sx, y));
            }
            uint32_t c;
            if (s.result(c) && !canvas.put(x, y, c, m, how)) return false;
        }
    }
    return true;
}

// Adds random noise to the colour of each pixel that is not transparent in the layer and has a
// mask amount; the alpha comes from source unchanged.
bool legacyFilterC(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, sRect* clip,
                   uint32_t seed, bool monochrome, int32_t range) {
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !legacyFilterRect(layer, mask, clip, rect)) return false;
    // The generator's state lives in this call alone.
    uint32_t state = seed;
    const int64_t h = range / 2;
    // The draw is widened to a signed type before range / 2 is taken off, so a draw of 3 with h =
    // 5 gives -2 instead of wrapping to a huge number.
    auto draw = [&] { return int64_t(int32_t(fltRandom(state, uint32_t(range)))) - h; };
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            // Skipped pixels take no draw, so the noise that later pixels get depends on the
            // layer's transparency and the mask as well as on the seed.
            if ((canvas.image().getColor(x, y) >> 24) == 0) continue;
            const uint32_t m = canvas.amount(x, y);
            if (m == 0) continue;
            // The order of draws is red, green, blue, and changing it changes the picture for a
            // given seed. Monochrome noise takes one draw and uses it for the three channels.
            const int64_t dr = draw();
            int64_t dg = dr, db = dr;
            if (!monochrome) {
                dg = draw();
                db = draw();
            }
            const uint32_t s = source.PixelGet(x, y);
            auto add = [&](int32_t ch, int64_t d) {
                return uint32_t(std::clamp<int64_t>(int64_t(channel(s, ch)) + d, 0, 255))
                       << (8 * ch);
            };
            const uint32_t c = add(0, db) | add(1, dg) | add(2, dr) | (s & 0xFF000000u);
            if (!canvas.put(x, y, c, m, ELegacyPut::Blend)) return false;
        }
    }
    return true;
}

namespace {

// The source columns (or rows) a cell [start, start + n) reads with clamping, each with the
// number of times it is read.
struct SSpan {
    // The times of one cell's spans add up to the cell size n.
    int32_t pos;
    int64_t times;
};
std::vector<SSpan> cellSpans(int64_t start, int32_t n, int32_t side) {
    // Cells start inside the image (they are aligned below the filter rectangle's far edge);
    // the part past the edge reads the last column or row again.
    std::vector<SSpan> v;
    const int64_t end = start + n;  // excluded
    // For start 8, n 4 and side 10 this gives columns 8 and 9 once each; the two positions past
    // the edge then raise column 9 to 3. A start at or beyond side gives an empty list.
    for (int64_t p = start; p < std::min<int64_t>(end, side); ++p) v.push_back({int32_t(p), 1});
    if (end > side && !v.empty()) v.back().times += end - side;
    return v;
}

}  // namespace

// Fills each square cell that touches the filter rectangle with its average colour. Cells are
// aligned to the image origin, not to the rectangle, so writing can go past the rectangle up to
// the cell borders, though not past the canvas or where the mask amount is 0.
bool legacyFilterD(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, sRect* clip,
                   bool keepAlpha, int32_t cell) {
    if (cell < 2 || cell > kLegacyMaxCell) return false;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !usableSource(source) || !legacyFilterRect(layer, mask, clip, rect))
        return false;
    const int32_t n = cell;
    const int32_t c0 = rect.x0 / n, c1 = (rect.x1 - 1) / n;
    const int32_t r0 = rect.y0 / n, r1 = (rect.y1 - 1) / n;
    // Reports the enlarged area with the last column and row included. For columns 5 to 14 and
    // cell 4, c0 is 1 and c1 is 3, so x0 becomes 4 and x1 becomes 15. It is not limited to the
    // image.
    if (clip != nullptr) *clip = {n * c0, n * r0, n * (c1 + 1) - 1, n * (r1 + 1) - 1};
    const ELegacyPut how = keepOrMerge(keepAlpha);
    const int64_t area = int64_t(n) * n;
    for (int32_t r = r0; r <= r1; ++r) {
        const std::vector<SSpan> rows = cellSpans(int64_t(r) * n, n, source.height());
        for (int32_t c = c0; c <= c1; ++c) {
            const std::vector<SSpan> cols = cellSpans(int64_t(c) * n, n, source.width());
            uint64_t a = 0, b = 0, g = 0, rr = 0;
            for (const SSpan& sy : rows) {
                for (const SSpan& sx : cols) {
                    const uint32_t p = source.getColor(sx.pos, sy.pos);
                    // A source pixel at the image corner stands for all the repeats in both
                    // directions: 3 columns by 2 rows counts it 6 times. The repeats of a cell
                    // therefore sum to area, which is why the alpha is divided by that.
                    const uint64_t times = uint64_t(sx.times * sy.times);
                    const uint64_t al = p >> 24;
                    a += al * times;
                    b += channel(p, 0) * al * times;
                    g += channel(p, 1) * al * times;
                    rr += channel(p, 2) * al * times;
                }
            }
            // A wholly transparent cell is left unchanged, which also avoids dividing by 0.
            if (a == 0) continue;
            const uint32_t col = uint32_t(b / a) | (uint32_t(g / a) << 8) |
                                 (uint32_t(rr / a) << 16) | (uint32_t(a / uint64_t(area)) << 24);
            const int32_t xe = int32_t(std::min<int64_t>(int64_t(c) * n + n, canvas.width()));
            const int32_t ye = int32_t(std::min<int64_t>(int64_t(r) * n + n, canvas.height()));
            for (int32_t y = r * n; y < ye; ++y) {
                for (int32_t x = c * n; x < xe; ++x) {
                    const uint32_t m = canvas.amount(x, y);
                    if (m != 0 && !canvas.put(x, y, col, m, how)) return false;
                }
            }
        }
    }
    return true;
}
