#include "foundation/seedfillcore.h"

#include <algorithm>
#include <new>

#include "foundation/geometry.h"
#include "foundation/parallel.h"

namespace {

// A band of the tolerance map holds about this many pixels, so that building one is worth
// cutting over the cores while a small fill builds little beyond what it touches.
constexpr int64_t kBandPixels = int64_t(1) << 20;

}  // namespace

CSeedFillCore::CSeedFillCore(int32_t max) : CDynStack(int32_t(sizeof(TPoint)), max) {}

CSeedFillCore::~CSeedFillCore() = default;

bool CSeedFillCore::withinLimit(int32_t x, int32_t y) const {
    return colorDiff(x, y) <= limitVal;
}

bool CSeedFillCore::prepare(const TPoint&) {
    return true;
}

bool CSeedFillCore::allocToleranceMap() {
    freeToleranceMap();
    if (!useMap) return false;
    const int64_t w = int64_t(clipRect.x1) - clipRect.x0;
    const int64_t h = int64_t(clipRect.y1) - clipRect.y0;
    if (w < 1 || h < 1) return false;
    const int64_t words = (w + 63) / 64;
    const int64_t rows = std::clamp<int64_t>((kBandPixels + w - 1) / w, 1, h);
    const int64_t bands = (h + rows - 1) / rows;
    // The clip rectangle lies inside images of at most 2^31 bytes, so this stays far below
    // what a size_t holds; a failed allocation leaves the walk asking pixel by pixel.
    mapBits.reset(new (std::nothrow) uint64_t[size_t(words * h)]);
    bandBuilt.reset(new (std::nothrow) uint8_t[size_t(bands)]());
    if (!mapBits || !bandBuilt) {
        freeToleranceMap();
        return false;
    }
    mapWords = int32_t(words);
    bandRows = int32_t(rows);
    return true;
}

void CSeedFillCore::freeToleranceMap() {
    mapBits.reset();
    bandBuilt.reset();
    mapWords = 0;
    bandRows = 1;
}

void CSeedFillCore::ensureBand(int32_t y) {
    const int32_t band = (y - clipRect.y0) / bandRows;
    if (bandBuilt[size_t(band)] != 0) return;
    bandBuilt[size_t(band)] = 1;
    const int32_t y0 = clipRect.y0 + band * bandRows;
    const int32_t y1 = std::min(clipRect.y1, y0 + bandRows);
    const int32_t x0 = clipRect.x0;
    const int32_t w = clipRect.x1 - x0;
    // Each range of rows writes the words of its own rows only.
    parallelFor(y0, y1, rowGrain(w), [&](int32_t b, int32_t e) {
        for (int32_t row = b; row < e; ++row) {
            uint64_t* bits = mapBits.get() + size_t(row - clipRect.y0) * size_t(mapWords);
            for (int32_t k = 0; k < mapWords; ++k) {
                uint64_t word = 0;
                const int32_t n = std::min(64, w - k * 64);
                for (int32_t i = 0; i < n; ++i) {
                    if (withinLimit(x0 + k * 64 + i, row)) word |= uint64_t(1) << i;
                }
                bits[k] = word;
            }
        }
    });
}

const uint64_t* CSeedFillCore::limitRow(int32_t y) {
    if (!mapBits) return nullptr;
    ensureBand(y);
    return mapBits.get() + size_t(y - clipRect.y0) * size_t(mapWords);
}

bool CSeedFillCore::isOpen(const uint64_t* bits, int32_t x, int32_t y) const {
    if (isBlocked(x, y)) return false;
    if (bits == nullptr) return withinLimit(x, y);
    const int32_t i = x - clipRect.x0;
    return ((bits[i >> 6] >> (i & 63)) & 1) != 0;
}

int32_t CSeedFillCore::expandSpan(TPoint& seed, SSeedSpan& span) {
    const uint64_t* bits = limitRow(seed.Y);
    if (!isOpen(bits, seed.X, seed.Y)) return 0;
    span = {seed.X, seed.X};
    while (span.x1 < clipRect.x1 - 1 && isOpen(bits, span.x1 + 1, seed.Y)) ++span.x1;
    while (clipRect.x0 < span.x0 && isOpen(bits, span.x0 - 1, seed.Y)) --span.x0;
    seed.X = span.x0;
    return span.x1 - span.x0 + 1;
}

void CSeedFillCore::scanLine(int32_t y, const SSeedSpan& span) {
    if (!rectContains(clipRect, span.x0, y)) return;
    const uint64_t* bits = limitRow(y);
    bool open = false;
    TPoint runStart;
    for (int32_t x = span.x0; x <= span.x1; ++x) {
        if (isOpen(bits, x, y)) {
            if (!open) {
                runStart = {x, y};
                open = true;
            }
        } else if (open) {
            push(&runStart);
            open = false;
        }
    }
    if (open) push(&runStart);
}

bool CSeedFillCore::start(const TPoint& pos, int32_t val) {
    if (val > 0) limitVal = uint32_t(val);
    if (!resetStack()) return false;
    if (!rectContains(clipRect, pos)) return false;
    if (!prepare(pos)) return false;
    allocToleranceMap();

    push(&pos);
    TPoint seed;
    SSeedSpan span;
    while (!chkOverflow() && unshift(&seed)) {
        const int32_t n = expandSpan(seed, span);
        if (n < 1) continue;
        fillSpan(span.x0, seed.Y, n);
        scanLine(seed.Y - 1, span);
        scanLine(seed.Y + 1, span);
    }
    freeToleranceMap();
    if (chkOverflow()) return true;
    return finish();
}
