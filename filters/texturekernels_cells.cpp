// The kernels that average the source over cells: colour halftone and mosaic.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "document/image/paintputs.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/texturekernels.h"
#include "filters/texturescan.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// ---- colour halftone ----

// One dot of one channel: its centre, its box inside maskRect (what it averages) and the
// size that its channel value gives.
struct SDot {
    double px = 0;
    double py = 0;
    sRect box;
    int64_t size = 0;
};

// Dots are collected in chunks and painted by bands of rows; a dot subtracts from its pixels
// and clamps at 0, so the order in which dots reach a pixel does not change it.
constexpr size_t kDotChunk = 1 << 15;
constexpr int32_t kBandRows = 32;

// The pixel of the image the dots are subtracted from: the scratch image over the clipped
// dstRect, or the layer itself.
class CHalftoneTarget {
  public:
    CHalftoneTarget(TMTC* scratch, CBlockVMTC* layer, const sRect& r)
        : scratch_(scratch), layer_(layer), r_(r) {}
    uint8_t* at(int32_t x, int32_t y) const {
        if (scratch_ != nullptr) return scratch_->seek(x - r_.x0, y - r_.y0);
        return layer_->seekPixelAddr(x, y, false);
    }

  private:
    TMTC* scratch_;
    CBlockVMTC* layer_;
    sRect r_;
};

class CHalftone {
  public:
    CHalftone(const sFlt4Params& p, const sRect& r, int32_t radius, const CHalftoneTarget& target)
        : p_(p), r_(r), radius_(radius), target_(target) {}

    // The dots of channel k (0 blue, 1 green, 2 red) at the recorded angle.
    void channel(int32_t k, int32_t recordAngle) {
        channel_ = k;
        int32_t a = recordAngle % 360;
        if (a < 0) a += 90;
        const double pitch = 2.0 * radius_ / std::sqrt(2.0);
        double vx[4], vy[4];
        for (int32_t j = 0; j < 4; ++j) {
            const double t = double(j * 90 + a) * std::numbers::pi / 180.0;
            vx[j] = std::cos(t) * pitch;
            vy[j] = std::sin(t) * pitch;
        }
        const sRect& m = p_.maskRect;
        const double w = double(m.x1) - m.x0, h = double(m.y1) - m.y0;
        const int64_t legs =
            int64_t(std::ceil(std::sqrt(w * w + h * h) * std::sqrt(2.0) / radius_)) + 1;
        // A square spiral from the centre of maskRect.
        double px = m.x0 + w * 0.5, py = m.y0 + h * 0.5;
        for (int64_t L = 0; L <= legs; ++L) {
            const int32_t d = int32_t(L % 4);
            for (int64_t step = 0; step <= L / 2; ++step) {
                addDot(px, py);
                px += vx[d];
                py += vy[d];
            }
        }
        flush();
    }

  private:
    void addDot(double px, double py) {
        const sRect& m = p_.maskRect;
        const int64_t bx0 = std::max<int64_t>(m.x0, int64_t(std::trunc(px - radius_)));
        const int64_t bx1 = std::min<int64_t>(m.x1, int64_t(std::ceil(px + radius_)));
        const int64_t by0 = std::max<int64_t>(m.y0, int64_t(std::trunc(py - radius_)));
        const int64_t by1 = std::min<int64_t>(m.y1, int64_t(std::ceil(py + radius_)));
        if (bx0 >= bx1 || by0 >= by1) return;
        // A dot that misses dstRect changes nothing there.
        if (bx1 <= r_.x0 || bx0 >= r_.x1 || by1 <= r_.y0 || by0 >= r_.y1) return;
        SDot dot;
        dot.px = px;
        dot.py = py;
        dot.box = {int32_t(bx0), int32_t(by0), int32_t(bx1), int32_t(by1)};
        dots_.push_back(dot);
        if (dots_.size() >= kDotChunk) flush();
    }

    void flush() {
        const int32_t k = channel_;
        const int32_t n = int32_t(dots_.size());
        if (n == 0) return;
        parallelFor(0, n, 64, [&](int32_t b, int32_t e) {
            for (int32_t i = b; i < e; ++i) {
                sBGRA c;
                averageColor(c, *p_.flowTC, dots_[size_t(i)].box);
                const uint8_t cv = k == 0 ? c.B : (k == 1 ? c.G : c.R);
                dots_[size_t(i)].size = int64_t(radius_) * (255 - cv);
            }
        });
        // Each band of rows takes the dots that reach it.
        const int32_t bands = (r_.y1 - r_.y0 + kBandRows - 1) / kBandRows;
        std::vector<std::vector<int32_t>> bucket(static_cast<size_t>(bands));
        for (int32_t i = 0; i < n; ++i) {
            const sRect& b = dots_[size_t(i)].box;
            const int32_t first = (std::max(b.y0, r_.y0) - r_.y0) / kBandRows;
            const int32_t last = (std::min(b.y1, r_.y1) - 1 - r_.y0) / kBandRows;
            for (int32_t band = first; band <= last; ++band) bucket[size_t(band)].push_back(i);
        }
        parallelFor(0, bands, 1, [&](int32_t b, int32_t e) {
            for (int32_t band = b; band < e; ++band) {
                const int32_t y0 = r_.y0 + band * kBandRows;
                const int32_t y1 = std::min(r_.y1, y0 + kBandRows);
                for (int32_t i : bucket[size_t(band)]) paint(dots_[size_t(i)], k, y0, y1);
            }
        });
        dots_.clear();
    }

    // The dot over the rows y0 .. y1 - 1 of its box inside dstRect.
    void paint(const SDot& dot, int32_t k, int32_t y0, int32_t y1) const {
        const int32_t ya = std::max({dot.box.y0, r_.y0, y0}), yb = std::min({dot.box.y1, y1});
        const int32_t xa = std::max(dot.box.x0, r_.x0), xb = std::min(dot.box.x1, r_.x1);
        for (int32_t y = ya; y < yb; ++y) {
            const double ey = std::fabs(y - dot.py) - 0.5;
            for (int32_t x = xa; x < xb; ++x) {
                const double ex = std::fabs(x - dot.px) - 0.5;
                const double dist = std::sqrt(ex * ex + ey * ey);
                const int64_t v =
                    std::clamp<int64_t>(dot.size - int64_t(std::nearbyint(dist * 255.0)), 0, 255);
                uint8_t* px = target_.at(x, y);
                if (px == nullptr) continue;
                px[k] = uint8_t(std::max<int64_t>(0, px[k] - v));
            }
        }
    }

    const sFlt4Params& p_;
    sRect r_;
    int32_t radius_;
    CHalftoneTarget target_;
    std::vector<SDot> dots_;
    int32_t channel_ = 0;
};

}  // namespace

bool filterColorHalftone(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t radius = rec.data0.all;
    if (radius < 1) return false;
    sRect r;
    if (!clipDstRect(*param, r)) return false;
    const int32_t angles[3] = {rec.data3.all, rec.data2.all, rec.data1.all};  // blue, green, red
    CBlockVMTC& layer = *param->layerTC;

    TMTC scratch;
    if (scratch.Resize(r.x1 - r.x0, r.y1 - r.y0) && scratch.isEnable()) {
        scratch.fillAll(0xFFFFFFFFu);
        CHalftone dots(*param, r, radius, CHalftoneTarget(&scratch, nullptr, r));
        for (int32_t k = 0; k < 3; ++k) dots.channel(k, angles[k]);
        return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
            const uint8_t* s = scratch.seek(x - r.x0, y - r.y0);
            pixelPutBlend(px, sBGRA{s[0], s[1], s[2], s[3]}.word(), cov);
        });
    }

    // Without a scratch image the dots are subtracted in the layer: dstRect first becomes
    // white, and at the end every pixel gets its source back by what its coverage leaves.
    if (!layer.commitArea({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0})) return false;
    auto eachPixel = [&](auto&& fn) {
        parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t b, int32_t e) {
            for (int32_t y = b; y < e; ++y)
                for (int32_t x = r.x0; x < r.x1; ++x)
                    fn(reinterpret_cast<psBGRA>(layer.seekPixelAddr(x, y, false)), x, y);
        });
    };
    eachPixel([](psBGRA px, int32_t, int32_t) { pixelPutBlend(px, 0xFFFFFFFFu, 255); });
    CHalftone dots(*param, r, radius, CHalftoneTarget(nullptr, &layer, r));
    for (int32_t k = 0; k < 3; ++k) dots.channel(k, angles[k]);
    eachPixel([&](psBGRA px, int32_t x, int32_t y) {
        const uint32_t cov = param->fnEffectMask(param->maskData, &param->layerPos, x, y) & 0xFF;
        pixelPutBlend(px, param->flowTC->getColor(x, y), 255 - cov);
    });
    return true;
}

bool filterMosaic(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int64_t b = rec.data0.all;
    if (b < 1) return false;
    const fptrPixelPut4core put =
        rec.data1.all != 0 || param->layerPrt ? pixelPutBlend : putAlphaMerge;
    sRect r;
    if (!clipDstRect(*param, r)) return false;
    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(*param, r, blocks);
    const sRect& m = param->maskRect;
    // Cells are aligned to the layer origin; a cell ends at the right (bottom) edge of
    // maskRect, but not before b.
    const int32_t i0 = int32_t(r.x0 / b), i1 = int32_t((r.x1 - 1) / b);
    const int32_t j0 = int32_t(r.y0 / b), j1 = int32_t((r.y1 - 1) / b);
    auto cellEnd = [b](int64_t i, int32_t edge) {
        return int32_t(std::max(b, std::min(b * i + b, int64_t(edge))));
    };
    const int32_t grain = int32_t(std::max<int64_t>(1, rowGrain(r.x1 - r.x0) / b));
    parallelFor(j0, j1 + 1, grain, [&](int32_t jb, int32_t je) {
        std::vector<sBGRA> colour(size_t(i1 - i0 + 1));
        for (int32_t j = jb; j < je; ++j) {
            const int32_t top = int32_t(b * j), bottom = cellEnd(j, m.y1);
            for (int32_t i = i0; i <= i1; ++i)
                averageColor(colour[size_t(i - i0)], *param->flowTC,
                             {int32_t(b * i), top, cellEnd(i, m.x1), bottom});
            const int32_t ya = std::max(r.y0, top), yb = std::min(r.y1, bottom);
            for (int32_t y = ya; y < yb; ++y) {
                for (int32_t x = r.x0; x < r.x1; ++x) {
                    uint32_t cov = 0;
                    psBGRA px = coveredPixel(*param, blocks, x, y, cov);
                    if (px != nullptr) put(px, colour[size_t(x / b - i0)].word(), cov);
                }
            }
        }
    });
    return committed;
}
