/*
 * Builds a repeating screen-tone tile and reads it at any pixel position. buildTone fits the
 * rotated cell grid to whole pixels, computes a spot value for each tile pixel, ranks the values
 * into 101 percentile thresholds and lets applyLevels turn them into bytes. getTone folds a
 * position back into the tile, and fill does that for a whole channel. The tile and the lookup
 * share the geometry's A, B and k, so a change to how one uses them must be matched in the other.
 */
#include "paint/tonemaker.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "foundation/parallel.h"

namespace {

// Indexed by pattern number, so the order has to follow eTonePatType.
constexpr const char* kPatternNames[tptMaxNum] = {
    "円(網)", "円(単)", "円(Cos)", "線", "線(X)", "線(Y)", "スクエア", "クロス", "ダイヤ", "菱形"};

// Toward zero, for values the callers keep well inside the 32-bit range.
int32_t truncInt(float v) {
    return static_cast<int32_t>(v);
}

// Toward zero, lowered by 1 for a negative value.
int32_t lowerInt(float v) {
    // Negative whole numbers are lowered too: -2.0 gives -3, for which fracPart returns 1. An
    // ordinary -0.25 gives -1 and a fraction of 0.75.
    int32_t w = truncInt(v);
    if (v < 0) --w;
    return w;
}

// The part of v above lowerInt(v).
float fracPart(float v) {
    return v - static_cast<float>(lowerInt(v));
}

// The distance of |v| from the nearest whole number.
float wholeDistance(float v) {
    const float a = std::fabs(v);
    const float f = a - std::trunc(a);
    return f > 0.5f ? 1 - f : f;
}

// The repeat count: the first r up to m whose multiples of (fa, fb) lie within 0.05 of whole
// pixels, else the closest (the first of equals).
int32_t repeatCount(float fa, float fb) {
    // The bound keeps r times the larger component below kTileSearch, which limits the tile size.
    const int32_t m = truncInt(CToneMaker::kTileSearch / std::max(fb, fa)) - 1;
    if (m <= 0) return 1;
    int32_t best = 1;
    float bestErr = 0;
    for (int32_t r = 1; r <= m; ++r) {
        const float rf = static_cast<float>(r);
        const float e = wholeDistance(rf * fa) + wholeDistance(rf * fb);
        // Taking the first good count keeps the tile small. For fa = fb = 2.5 a count of 1 has
        // error 1, while 2 gives 5 and 5 with error 0.
        if (e < 0.05f) return r;
        if (r == 1 || e < bestErr) {
            best = r;
            bestErr = e;
        }
    }
    return best;
}

float sq(float v) {
    return v * v;
}

}  // namespace

void initToneAttr(SToneAttr& attr) {
    attr = SToneAttr{};
    attr.genName = true;
}

bool toneCellSize(const SToneAttr& attr, float& cell) {
    cell = 0;
    if (!std::isfinite(attr.dpi) || !std::isfinite(attr.line) || attr.dpi <= 0 || attr.line <= 0)
        return false;
    // 600 dpi at 60 lines gives a cell of 10 pixels. The quotient of two finite values can still
    // overflow, hence the second test.
    cell = attr.dpi / attr.line;
    return std::isfinite(cell);
}

void getTonePatternName(int32_t pat, std::string& name) {
    name = pat >= 0 && pat < tptMaxNum ? kPatternNames[pat] : "???";
}

float toneSpot(int32_t pat, float P, float Q) {
    switch (pat) {
        case tptRound: {
            const float a = std::fabs(Q);
            const float b = std::fabs(P);
            // Inside |P| + |Q| <= 1 the value falls from 1 at the centre to 0; beyond it the value
            // is negative, reaching -1 at the corners. Dots therefore grow from the centre, and
            // the gaps close towards the corners last.
            if (a + b > 1) return sq(a - 1) + sq(b - 1) - 1;
            return 1 - a * a - b * b;
        }
        case tptSimpleDot:
            return 1 - P * P - Q * Q;
        case tptCosDot:
            return (std::cos(std::numbers::pi_v<float> * P) +
                    std::cos(std::numbers::pi_v<float> * Q)) /
                   2;
        case tptLine:
            return -std::fabs(Q);
        case tptLineX:
            return P;
        case tptLineY:
            return Q;
        case tptSquare:
            return -std::max(std::fabs(P), std::fabs(Q));
        case tptCross:
            return -std::min(std::fabs(P), std::fabs(Q));
        case tptDiamond: {
            const float a = std::fabs(P);
            const float b = std::fabs(Q);
            if (a + b <= 0.75f) return 1 - a * a - b * b;
            if (a + b <= 1.23f) return 1 - (b + 0.85f * a);
            return sq(a - 1) + sq(b - 1) - 1;
        }
        default:
            // Reached by tptRhomboid and by any unlisted number. The value rises away from the
            // centre, so the corners rank first here.
            return (0.9f * std::fabs(P) + std::fabs(Q)) / 2;
    }
}

bool makeToneGeometry(float cell, float deg, SToneGeometry& g) {
    // A cell far outside the accepted range cannot be realised into it: the realised cell
    // differs from the one asked for by less than a quarter pixel.
    if (!std::isfinite(cell) || !std::isfinite(deg)) return false;
    if (cell < CToneMaker::kMinCell - 0.5f || cell > CToneMaker::kMaxCell + 2) return false;
    // Work goes into a local copy, so g is untouched when the function returns false.
    SToneGeometry t;
    t.d = cell;
    t.degree = deg;
    // Brings the angle into 0..90 so that A and B cannot come out negative: -30 becomes 60. The
    // last test catches a tiny negative remainder that rounds to exactly 90 when 90 is added.
    double reduced = std::fmod(static_cast<double>(deg), 90.0);
    if (reduced < 0) reduced += 90;
    if (reduced >= 90) reduced -= 90;
    t.radian = static_cast<float>(reduced * std::numbers::pi / 180);
    t.sn = static_cast<float>(std::sin(static_cast<double>(t.radian)));
    t.cn = static_cast<float>(std::cos(static_cast<double>(t.radian)));
    t.fa = t.d * t.sn;
    t.fb = t.d * t.cn;
    t.n = repeatCount(t.fa, t.fb);
    const float nf = static_cast<float>(t.n);
    // The 0.15 lifts a product lying just under a whole number before truncation: 9.9 becomes 10,
    // while 9.8 stays 9.
    t.A = truncInt(nf * t.fa + 0.15f);
    t.B = truncInt(nf * t.fb + 0.15f);
    // Realise the angle on the integer lattice.
    t.U = static_cast<float>(std::sqrt(double(t.A) * t.A + double(t.B) * t.B));
    if (!(t.U > 0)) return false;
    // Everything is now recomputed from the integers so that the tile repeats exactly. With n 1, A
    // 3 and B 4, U is 5, the sine 0.6, the cosine 0.8 and the cell 5.
    t.sn = static_cast<float>(t.A) / t.U;
    t.cn = static_cast<float>(t.B) / t.U;
    t.d = t.U / nf;
    t.fa = static_cast<float>(t.A) / nf;
    t.fb = static_cast<float>(t.B) / nf;
    t.cp = {(t.fa + t.fb) / 2, (t.fb - t.fa) / 2};
    // The integer division leaves k whole (a difference of 7 gives 3), so getTone can subtract
    // exactly the row shift that makeToneValues adds.
    t.k = static_cast<float>((t.B - t.A) / 2);
    t.trueDeg = static_cast<float>(std::atan2(double(t.A), double(t.B)) * 180 / std::numbers::pi);
    // The range is tested on the realised cell, since rounding to the lattice may have moved it
    // across a limit.
    if (!(t.d >= CToneMaker::kMinCell && t.d <= CToneMaker::kMaxCell) || t.n <= 0) return false;
    g = t;
    return true;
}

namespace {

// The normalised spot values of shape pat over the tile of g, row 0 first.
void makeToneValues(const SToneGeometry& g, int32_t pat, int32_t w, int32_t h,
                    std::vector<float>& vals) {
    vals.resize(size_t(w) * size_t(h));
    size_t idx = 0;
    for (int32_t row = 0; row < h; ++row) {
        const float py = static_cast<float>(row) + g.k + 0.5f;
        for (int32_t col = 0; col < w; ++col) {
            const float px = static_cast<float>(col) + 0.5f;
            // s and t count cells along the turned axes from the pixel's centre. Their fractions,
            // stretched to -1..1, place the pixel within its cell.
            const float s = (g.cn * px - g.sn * py) / g.d;
            const float t = (g.sn * px + g.cn * py) / g.d;
            const float P = 2 * fracPart(s) - 1;
            const float Q = 2 * fracPart(t) - 1;
            // Negated so that the spot's highest points get the lowest values; those become 0 in
            // the tile and 255 from getTone.
            vals[idx++] = -toneSpot(pat, P, Q);
        }
    }
    normaliseToneValues(vals);
}

}  // namespace

void normaliseToneValues(std::vector<float>& vals) {
    // The largest (from 0) and the smallest (from 10000) in one pass; a value that raises the
    // largest is not compared with the smallest.
    float largest = 0;
    float smallest = 10000;
    for (float v : vals) {
        if (v > largest)
            largest = v;
        else if (v < smallest)
            smallest = v;
    }
    const float span = largest - smallest;
    // Values that are all the same have no spread: every one becomes 0.
    if (span == 0 || !std::isfinite(span)) {
        std::fill(vals.begin(), vals.end(), 0.0f);
        return;
    }
    for (float& v : vals) v = (v - smallest) / span;
}

void makeToneMap(const std::vector<float>& vals, std::array<SToneMapEntry, 101>& map) {
    map = {};
    if (vals.empty()) return;
    std::vector<float> sorted(vals);
    std::sort(sorted.begin(), sorted.end());
    const int64_t len = static_cast<int64_t>(sorted.size());
    for (int32_t i = 0; i <= 100; ++i) {
        // The index of the i-th percentile: of 200 values, 50 percent picks index 100, and 100
        // percent is held to the last one, 199.
        const int64_t f = std::min(len * i / 100, len - 1);
        const auto eq = std::equal_range(sorted.begin(), sorted.end(), sorted[size_t(f)]);
        map[size_t(i)] = SToneMapEntry{};
        map[size_t(i)].percent = i;
        map[size_t(i)].threshold = sorted[size_t(f)];
        map[size_t(i)].pixels = static_cast<int32_t>(eq.second - eq.first);
    }
    // Counts the neighbouring percentages sharing each threshold. Equal ones are adjacent because
    // the values were sorted: if 40, 41 and 42 share one, entry 40 gets numBelow 0 and numAbove 2.
    for (int32_t i = 0; i <= 100; ++i) {
        SToneMapEntry& e = map[size_t(i)];
        for (int32_t j = i - 1; j >= 0 && map[size_t(j)].threshold == e.threshold; --j) {
            ++e.numBelow;
            e.pixBelow += map[size_t(j)].pixels;
        }
        for (int32_t j = i + 1; j <= 100 && map[size_t(j)].threshold == e.threshold; ++j) {
            ++e.numAbove;
            e.pixAbove += map[size_t(j)].pixels;
        }
    }
}

bool CToneMaker::buildTone(eTonePatType pat, float _d, float deg, float per, int32_t ba) {
    if (!std::isfinite(_d) || !std::isfinite(deg) || !std::isfinite(per)) return false;
    // Changing just the percentage or band skips straight to applyLevels. The request is compared
    // with reqD, because d holds the realised cell, which may differ from it.
    const bool geometryRun = !hasTile() || _d != reqD || deg != degree;
    SToneGeometry g = *this;
    std::unique_ptr<TChannel> newTile;
    if (geometryRun) {
        if (!makeToneGeometry(_d, deg, g)) return false;
        newTile = std::make_unique<TChannel>();
        // The tile must hold at least one repeat square of area A x A + B x B: A 3 and B 4 give 7
        // x 4 = 28 pixels for an area of 25.
        if (!newTile->Resize(g.A + g.B, std::max(g.A, g.B)) || !newTile->isEnable()) return false;
    }
    const bool valuesRun = geometryRun || pat != patType;
    std::vector<float> vals;
    std::array<SToneMapEntry, 101> map{};
    if (valuesRun) {
        const TChannel& t = newTile ? *newTile : *tileCH;
        try {
            makeToneValues(g, pat, t.m_dwWidth, t.m_dwHeight, vals);
            makeToneMap(vals, map);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Everything needed is at hand: take it over.
    if (geometryRun) {
        static_cast<SToneGeometry&>(*this) = g;
        reqD = _d;
        tileCH = std::move(newTile);
    }
    if (valuesRun) {
        valAry = std::move(vals);
        mapTbl = map;
    }
    // The clamp keeps applyLevels' index within the 101 entries.
    percent = std::clamp(per, 0.0f, 100.0f);
    patType = pat;
    band = ba;
    // Has to come last, as it reads the tile, values, map, percentage and band set above.
    applyLevels();
    return true;
}

void CToneMaker::applyLevels() {
    const int32_t p = truncInt(percent);
    const SToneMapEntry& e = mapTbl[size_t(p)];
    // The limits sit band entries either side of p, or further where equal thresholds run on: p 50
    // with band 5 uses entries 45 and 55, while p 3 stops at entry 0. With band 0 both limits
    // share one threshold, giving a hard edge.
    const int32_t lo = std::max(e.numBelow, band);
    const int32_t hi = std::max(band, e.numAbove);
    limitL = mapTbl[size_t(p - std::min(lo, p))].threshold;
    limitR = mapTbl[size_t(p + std::min(hi, 100 - p))].threshold;
    range = limitR - limitL;
    TChannel& t = *tileCH;
    size_t idx = 0;
    for (int32_t row = 0; row < t.m_dwHeight; ++row) {
        uint8_t* dst = t.seek(0, row);
        for (int32_t col = 0; col < t.m_dwWidth; ++col) {
            const float v = valAry[idx++];
            uint8_t out;
            if (v <= limitL)
                out = 0;
            else if (v >= limitR)
                out = 255;
            else
                out = static_cast<uint8_t>(truncInt((v - limitL) * 255 / range));
            dst[col] = out;
        }
    }
}

uint32_t CToneMaker::getTone(int32_t x, int32_t y) const {
    if (!hasTile()) return 255;
    const float bx = static_cast<float>(x) + 0.5f;
    const float by = static_cast<float>(y) + 0.5f;
    const float e = (bx * cn - by * sn) / U;
    const float g = (bx * sn + by * cn) / U;
    // i and j number the repeat square holding the pixel; its origin is i steps of (B, -A) plus j
    // steps of (A, B). With A 3, B 4 and k 0, pixel (10, 0) is in square (1, 1), leaving a 3 and c
    // -1, which the first branch below moves to tile pixel (6, 3).
    const int64_t i = lowerInt(e);
    const int64_t j = lowerInt(g);
    int64_t a = int64_t(x) - (i * B + j * A);
    const int64_t b = int64_t(y) - (-i * A + j * B);
    int64_t c = b - static_cast<int64_t>(k);
    // The turned square sticks out of the upright tile, so its outlying parts are moved in. Each
    // adjustment is a sum of whole lattice steps, such as (A - B, A + B), and so lands on a pixel
    // of equal tone.
    if (c < 0) {
        if (a < B) {
            if (B < -c) {
                a += A - B;
                c += B + A;
            } else {
                a += A;
                c += B;
            }
        } else {
            if (A < -c) {
                a += A - B;
                c += B + A;
            } else {
                a -= B;
                c += A;
            }
        }
    } else if (a >= A) {
        if (c >= B) {
            a -= A;
            c -= B;
        }
    } else if (c >= A) {
        a += B;
        c -= A;
    }
    // Holding to one pixel beyond the edges before narrowing stops a distant position from
    // wrapping into a valid one.
    const int32_t ax = static_cast<int32_t>(std::clamp<int64_t>(a, -1, tileCH->m_dwWidth));
    const int32_t cy = static_cast<int32_t>(std::clamp<int64_t>(c, -1, tileCH->m_dwHeight));
    return 255u - tileCH->PixelGet(ax, cy);
}

bool CToneMaker::fill(TChannel& ch, int32_t dx, int32_t dy) const {
    if (!ch.isEnable()) return false;
    const int32_t w = ch.m_dwWidth;
    // Rows can run in parallel because getTone only reads and each row is written by a single
    // task.
    parallelFor(0, ch.m_dwHeight, rowGrain(w), [&](int32_t b, int32_t e) {
        for (int32_t j = b; j < e; ++j) {
            uint8_t* dst = ch.seek(0, j);
            // Unsigned addition lets an offset near the int32 limit wrap instead of overflowing.
            const int32_t y = static_cast<int32_t>(uint32_t(dy) + uint32_t(j));
            for (int32_t i = 0; i < w; ++i)
                dst[i] = static_cast<uint8_t>(
                    getTone(static_cast<int32_t>(uint32_t(dx) + uint32_t(i)), y));
        }
    });
    return true;
}
