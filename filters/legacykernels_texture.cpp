// The older tiles, clouds and rocks.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/paintputs.h"
#include "document/layers/layerdata.h"
#include "filters/fltpixel.h"
#include "filters/legacycanvas.h"
#include "filters/legacykernels.h"
#include "filters/legacysample.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "foundation/random.h"

namespace {

// Division rounded up for b above 0: ceilDiv(10, 4) is 3, so a partly covered last tile is
// counted.
int64_t ceilDiv(int64_t a, int64_t b) {
    return a <= 0 ? 0 : (a + b - 1) / b;
}

// ---- tiles ----

// The coverage stencil of one tile (row-major bytes).
struct SStencil {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> v;  // empty: 255 everywhere
    // The empty form lets a square tile of any size go without storage. Otherwise x and y must lie
    // inside w x h, as nothing is checked here.
    uint8_t at(int32_t x, int32_t y) const {
        return v.empty() ? 255 : v[size_t(y) * size_t(w) + size_t(x)];
    }
};

// Each stencil pixel at (px + i, py + j) inside the image and under the mask painted with the
// tile colour at min(stencil, colour alpha).
bool paintTileMask(const CLegacyCanvas& canvas, bool protect, const SStencil& st, int64_t px,
                   int64_t py, sBGRA colour) {
    // Cuts the stencil to the canvas before the loops. With px = -3 the first stencil column used
    // is 3, which lands on canvas column 0.
    const int64_t xs = std::max<int64_t>(0, -px), ys = std::max<int64_t>(0, -py);
    const int64_t xe = std::min<int64_t>(st.w, canvas.width() - px);
    const int64_t ye = std::min<int64_t>(st.h, canvas.height() - py);
    const uint32_t col = colour.word();
    for (int64_t j = ys; j < ye; ++j) {
        for (int64_t i = xs; i < xe; ++i) {
            const int32_t x = int32_t(px + i), y = int32_t(py + j);
            // The mask only decides whether a pixel is painted; a partial amount does not thin the
            // tile.
            if (canvas.amount(x, y) == 0) continue;
            // The smaller value is taken, not the product: stencil 255 with colour alpha 128
            // paints at 128.
            const uint32_t cov = std::min<uint32_t>(st.at(int32_t(i), int32_t(j)), colour.A);
            psBGRA p = canvas.image().seekPixelNC(x, y);
            if (p == nullptr) return false;
            if (protect)
                putStdA(p, col, cov);
            else
                putAlphaOver(p, col, cov);
        }
    }
    return true;
}

// The added 0.01 lets a value just under a whole number count as that number: 3.995 becomes 4,
// then 5. The final 1 leaves a margin of one pixel at the top and left, which legacyTiles takes
// back by placing its triangles one pixel up and left.
int32_t polyCoord(double v) {
    return int32_t(std::floor(v + 0.01)) + 1;
}

// A triangle of three corners filled into a cleared stencil of w x h.
bool drawTriangleMask(SStencil& st, int32_t w, int32_t h, const double (&c)[3][2]) {
    // The polygon is drawn into a temporary channel and copied out as bytes. If that channel
    // cannot be made, st is left unchanged.
    TChannel ch(w, h);
    if (!ch.isEnable()) return false;
    ch.PixelFill(0);
    const sPos p[3] = {{polyCoord(c[0][0]), polyCoord(c[0][1])},
                       {polyCoord(c[1][0]), polyCoord(c[1][1])},
                       {polyCoord(c[2][0]), polyCoord(c[2][1])}};
    ch.DrawPolygon(p, 3);
    st.w = w;
    st.h = h;
    st.v.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) st.v[size_t(y) * size_t(w) + size_t(x)] = ch.getColor(x, y);
    return true;
}

// ---- clouds ----

// trunc((1 - cos(i / 256 pi)) / 2 x 256).
const std::array<uint8_t, 256>& cloudEase() {
    // Built on the first call and shared afterwards. The curve starts and ends slowly: entry 64 is
    // 37, entry 128 is 128 and entry 255 is 255, which hides the grid lines that a straight blend
    // would show.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int32_t i = 0; i < 256; ++i)
            t[size_t(i)] = uint8_t(std::min(
                255.0, (1.0 - std::cos(double(i) / 256.0 * std::numbers::pi)) / 2.0 * 256.0));
        return t;
    }();
    return table;
}

// The gw x gh grid stretched over tw x th into dst, indices wrapping.
void upsampleNoise(const std::vector<uint8_t>& grid, int32_t gw, int32_t gh, TChannel& dst,
                   int32_t tw, int32_t th) {
    // Grid cells per pixel in 16.16. A grid 4 wide over 256 pixels gives a step of 1024, so a new
    // cell begins every 64 pixels and pixel 32 lies halfway, at ease entry 128.
    const uint32_t sx = uint32_t((uint64_t(gw) << 16) / uint64_t(tw));
    const uint32_t sy = uint32_t((uint64_t(gh) << 16) / uint64_t(th));
    const auto& ease = cloudEase();
    uint32_t py = 0;
    for (int32_t y = 0; y < th; ++y, py += sy) {
        // The cell after the last is the first one again, so the texture meets itself without a
        // seam when tiles are laid side by side.
        const int32_t gy0 = int32_t(py >> 16) % gh, gy1 = (gy0 + 1) % gh;
        const uint32_t ty = ease[(py >> 8) & 0xFF];
        uint32_t px = 0;
        for (int32_t x = 0; x < tw; ++x, px += sx) {
            const int32_t gx0 = int32_t(px >> 16) % gw, gx1 = (gx0 + 1) % gw;
            const uint32_t tx = ease[(px >> 8) & 0xFF];
            auto cell = [&](int32_t gx, int32_t gy) {
                return grid[size_t(gy) * size_t(gw) + size_t(gx)];
            };
            // The two upper and the two lower neighbours are blended across first, then the two
            // results are blended down.
            uint8_t top = cell(gx0, gy0);
            blendByte(&top, cell(gx1, gy0), tx);
            uint8_t bottom = cell(gx0, gy1);
            blendByte(&bottom, cell(gx1, gy1), tx);
            blendByte(&top, bottom, ty);
            *dst.seek(x, y) = top;
        }
    }
}

void addNoiseOctave(std::vector<uint8_t>& acc, const TChannel& src, int32_t tw, int32_t th,
                    double f) {
    // A source value of 128 changes nothing. With f = 0.5, k is 127, so a source value of 228
    // raises 128 by 127 * 100 / 255 = 49.8 to 177. The result is cut to a byte each time, so the
    // order of the octaves matters.
    const int64_t k = truncSat(f * 255.0);
    for (int32_t y = 0; y < th; ++y) {
        for (int32_t x = 0; x < tw; ++x) {
            uint8_t& a = acc[size_t(y) * size_t(tw) + size_t(x)];
            const double v = double(a) + double(k) * (double(src.getColor(x, y)) - 128.0) / 255.0;
            a = uint8_t(std::clamp<int64_t>(truncSat(v), 0, 255));
        }
    }
}

// One wrapping Gaussian pass: out = trunc(sum w v v / sum w v) over the window, written only
// where the weight sum, the value sum and the count are not 0.
template <class Get, class Put>
void gaussPass(const std::vector<double>& w, int32_t radius, int32_t n, Get get, Put put) {
    for (int32_t i = 0; i < n; ++i) {
        double sw = 0, swv = 0, swvv = 0;
        int32_t count = 0;
        for (int32_t k = -radius; k <= radius; ++k) {
            // Both the weight and the value index wrap, so the window may be longer than the row
            // and the opposite edges blur into each other.
            const double wt = w[size_t(posMod(k + n / 2, n))];
            const double v = double(get(posMod(i + k, n)));
            sw += wt;
            swv += wt * v;
            // Weighting each value by itself once more favours bright values: 100 and 200 with
            // equal weights give 50000 / 300 = 166, not 150.
            swvv += wt * v * v;
            ++count;
        }
        if (sw != 0.0 && swv != 0.0 && count != 0) put(i, uint8_t(std::min(255.0, swvv / swv)));
    }
}

// Blurs the rows into mid, then the columns of mid into dst. A separate buffer is needed because
// each pass must read values it has not already changed.
void blurChannelGauss(const std::vector<uint8_t>& acc, TChannel& dst, int32_t tw, int32_t th) {
    std::vector<double> wx, wy;
    SGaussRadii r;
    if (!buildGaussKernels(wx, wy, tw, th, 1.5f, r)) return;
    std::vector<uint8_t> mid(acc.size(), 0);
    for (int32_t y = 0; y < th; ++y) {
        const size_t row = size_t(y) * size_t(tw);
        gaussPass(
            wx, r.x, tw, [&](int32_t x) { return acc[row + size_t(x)]; },
            [&](int32_t x, uint8_t v) { mid[row + size_t(x)] = v; });
    }
    for (int32_t x = 0; x < tw; ++x) {
        gaussPass(
            wy, r.y, th, [&](int32_t y) { return mid[size_t(y) * size_t(tw) + size_t(x)]; },
            [&](int32_t y, uint8_t v) { *dst.seek(x, y) = v; });
    }
}

// Builds one repeating noise tile in scratch. Each octave is stretched into scratch and added to
// acc, and the blurred sum finally overwrites scratch. The same seed, size and detail give the
// same tile.
void makeCloudTile(TChannel& scratch, int32_t tw, int32_t th, int32_t seed, double detail) {
    SRand rnd;
    initRand(rnd, uint32_t(seed), 0, 255);
    std::vector<uint8_t> acc(size_t(tw) * size_t(th), 128);
    const struct {
        int32_t divisor;
        // The octaves go from coarse to fine, and their order fixes which random numbers each one
        // gets. Only the last factor does not depend on detail.
        double factor;
    } octaves[] = {{64, detail / 2}, {32, detail / 3}, {16, detail / 4},
                   {8, detail / 8},  {3, detail / 12}, {1, 0.125}};
    for (const auto& o : octaves) {
        // A tile 256 wide has 4, 8, 16, 32, 85 and 256 grid columns in turn. A small tile falls
        // back to one column, which makes that octave constant across the width, instead of to an
        // empty grid.
        const int32_t gw = tw / o.divisor < 2 ? 1 : tw / o.divisor;
        const int32_t gh = th / o.divisor < 2 ? 1 : th / o.divisor;
        std::vector<uint8_t> grid(size_t(gw) * size_t(gh));
        for (uint8_t& g : grid) g = uint8_t(nextRand(rnd));
        upsampleNoise(grid, gw, gh, scratch, tw, th);
        addNoiseOctave(acc, scratch, tw, th, o.factor);
    }
    blurChannelGauss(acc, scratch, tw, th);
}

// Shared by clouds and rocks: makes one noise tile, repeats it over the area and mixes the two
// record colours by its values. An amount of 0 or less succeeds without painting; a tile size of 0
// or less fails.
bool cloudTexture(CLayerData& layer, const CMaskData* mask, const SLegacyCloudRecord& rec,
                  TChannel* scratch, double detail, bool rocks, int32_t ridge) {
    if (rec.amount <= 0) return true;
    if (rec.tileWidth <= 0 || rec.tileHeight <= 0) return false;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !legacyFilterRect(layer, mask, nullptr, rect)) return false;
    const int32_t tw = std::min(rec.tileWidth, canvas.width());
    const int32_t th = std::min(rec.tileHeight, canvas.height());
    // The window's scratch holds a paper, which may be smaller than the layer's tile.
    std::unique_ptr<TChannel> own;
    TChannel* work = scratch;
    // The caller's channel is used only if the tile fits, and then just its top left tw x th
    // pixels are painted from. Otherwise own keeps a fitting one alive until the end of the call.
    if (work == nullptr || !work->isEnable() || work->m_dwWidth < tw || work->m_dwHeight < th) {
        own = std::make_unique<TChannel>(tw, th);
        if (!own->isEnable()) return false;
        work = own.get();
    }
    makeCloudTile(*work, tw, th, rec.seed, detail);
    const int32_t g = ridge / 2;
    const bool protect = layer.maskProtected;
    const int64_t cols = ceilDiv(rect.x1, tw), rows = ceilDiv(rect.y1, th);
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < cols; ++c) {
            for (int32_t j = 0; j < th; ++j) {
                const int64_t y = int64_t(rect.y0) + r * th + j;
                if (y >= canvas.height()) break;
                for (int32_t i = 0; i < tw; ++i) {
                    const int64_t x = c * tw + i;
                    if (x >= canvas.width()) break;
                    if (canvas.amount(int32_t(x), int32_t(y)) == 0) continue;
                    int32_t v = work->getColor(i, j);
                    if (rocks) {
                        const int32_t d = v - 128;
                        // Noise close to 128 becomes a dark line and the rest becomes 255. With g
                        // = 10, a value of 128 gives 0, 133 gives 5 * 255 / 10 = 127 and 138 gives
                        // 255. With g = 0 the condition cannot hold, so nothing is divided by 0.
                        v = (-g < d && d < g) ? std::abs(d) * 255 / g : 255;
                    }
                    psBGRA p = canvas.image().seekPixelNC(int32_t(x), int32_t(y));
                    if (p == nullptr) return false;
                    // The back colour goes down first at 255 and the front colour over it by the
                    // noise value, so a value of 0 leaves the back colour showing. Swapping the
                    // two would hide the noise.
                    if (protect) {
                        pixelPutBlend(p, rec.backColor.word(), 255);
                        pixelPutBlend(p, rec.foreColor.word(), uint32_t(v));
                    } else {
                        putAlphaOver(p, rec.backColor.word(), 255);
                        putAlphaOver(p, rec.foreColor.word(), uint32_t(v));
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

// Covers the area with squares (shape 0) or alternating triangles (shape 1) in one to three
// colours. The source image is not read.
bool legacyTiles(const CBlockVMTC&, CLayerData& layer, const CMaskData* mask,
                 const SLegacyTileRecord& rec) {
    // The limits on count also protect the colour choice below, which takes a remainder by count
    // and indexes an array of three.
    if (rec.count < 1 || rec.count > 3 || rec.shape < 0 || rec.shape > 1 || rec.size < 0)
        return false;
    if (rec.size == 0) return true;
    // Triangles need real stencils whose memory grows with the square of the size, so their size
    // is limited; squares use the empty stencil.
    if (rec.shape == 1 && rec.size > kLegacyMaxTriangle) return false;
    const CLegacyCanvas canvas(layer, mask);
    sRect rect;
    if (!canvas.usable() || !legacyFilterRect(layer, mask, nullptr, rect)) return false;
    const sBGRA colours[3] = {rec.color1, rec.color2, rec.color3};
    const bool protect = layer.maskProtected;
    const int64_t size = rec.size;
    if (rec.shape == 0) {
        const SStencil square{rec.size, rec.size, {}};
        const int64_t cols = ceilDiv(rect.x1, size), rows = ceilDiv(rect.y1, size);
        for (int64_t r = 0; r < rows; ++r) {
            if (rect.y0 + r * size >= canvas.height()) break;
            for (int64_t c = 0; c < cols; ++c) {
                if (rect.x0 + c * size >= canvas.width()) break;
                // The colour follows the sum of row and column, so two colours make a chessboard
                // and three make diagonal bands.
                if (!paintTileMask(canvas, protect, square, rect.x0 + c * size, rect.y0 + r * size,
                                   colours[(r + c) % rec.count]))
                    return false;
            }
        }
        return true;
    }
    // h is the height of a triangle with equal sides of length size. For size 20, w is 10 and h is
    // 17.32, so tw is 10 and th is 17.
    const double w = double(rec.size) / 2.0, h = std::sqrt(3.0) * double(rec.size) / 2.0;
    const int32_t tw = int32_t(w), th = std::max(1, int32_t(h));
    // A tile of size 1 has no half width to step by.
    if (tw == 0) return true;
    SStencil up, down;
    const double s = double(rec.size);
    // The 2 extra pixels each way hold the margin that polyCoord adds: size 20 gives stencils of
    // 22 x 19. up has its point at the top and down at the bottom.
    if (!drawTriangleMask(up, 2 * tw + 2, th + 2, {{s / 2, 0}, {0, h}, {s, h}}) ||
        !drawTriangleMask(down, 2 * tw + 2, th + 2, {{0, 0}, {s / 2, h}, {s, 0}}))
        return false;
    int64_t cols = ceilDiv(rect.x1, tw) + 1;
    for (int64_t r = 0;; ++r) {
        const int64_t y = int64_t(rect.y0) + r * th - 1;
        if (y >= canvas.height()) break;
        // An odd row starts half a side further left and so needs one more column to reach the
        // right edge. The count is not lowered again; the test on x ends rows that have become
        // longer than needed.
        if (r % 2 == 1) ++cols;
        for (int64_t j = 0; j < cols; ++j) {
            int64_t x = int64_t(rect.x0) - tw + j * tw - 1;
            if (r % 2 == 1) x -= tw;
            if (x >= canvas.width()) break;
            // Upward and downward triangles alternate in steps of half a side and fit into each
            // other. The colour depends on the column alone, so two colours give each direction
            // its own.
            if (!paintTileMask(canvas, protect, j % 2 == 0 ? up : down, x, y,
                               colours[j % rec.count]))
                return false;
        }
    }
    return true;
}

// Clouds get ten times the detail that legacyRocks gets from the same amount: 50 gives 5.0 here
// and 0.5 there. The ridge of 0 is not used without rocks.
bool legacyClouds(const CBlockVMTC&, CLayerData& layer, const CMaskData* mask,
                  const SLegacyCloudRecord& rec, TChannel* scratch) {
    return cloudTexture(layer, mask, rec, scratch, double(rec.amount) / 10.0, false, 0);
}

bool legacyRocks(const CBlockVMTC&, CLayerData& layer, const CMaskData* mask,
                 const SLegacyCloudRecord& rec, TChannel* scratch, int32_t ridge) {
    return cloudTexture(layer, mask, rec, scratch, double(rec.amount) / 100.0, true, ridge);
}
