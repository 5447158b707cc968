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
    // what a size_t holds; a failed allocation leaves the walk asking pixel by pixel.  The taken
    // map starts empty.
    openBits.reset(new (std::nothrow) uint64_t[size_t(words * h)]);
    takenBits.reset(new (std::nothrow) uint64_t[size_t(words * h)]());
    bandBuilt.reset(new (std::nothrow) uint8_t[size_t(bands)]());
    if (!openBits || !takenBits || !bandBuilt) {
        freeToleranceMap();
        return false;
    }
    mapWords = int32_t(words);
    bandRows = int32_t(rows);
    takenY0 = clipRect.y1;
    takenY1 = clipRect.y0;
    return true;
}

void CSeedFillCore::freeToleranceMap() {
    openBits.reset();
    takenBits.reset();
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
        for (int32_t row = b; row < e; ++row)
            openRow(x0, row, w, openBits.get() + size_t(row - clipRect.y0) * size_t(mapWords));
    });
}

void CSeedFillCore::openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const {
    for (int32_t k = 0; k * 64 < n; ++k) {
        uint64_t word = 0;
        const int32_t m = std::min(64, n - k * 64);
        for (int32_t i = 0; i < m; ++i) {
            if (isOpen(x + k * 64 + i, y)) word |= uint64_t(1) << i;
        }
        bits[k] = word;
    }
}

uint64_t* CSeedFillCore::mapRow(const std::unique_ptr<uint64_t[]>& map, int32_t y) {
    ensureBand(y);
    return map.get() + size_t(y - clipRect.y0) * size_t(mapWords);
}

bool CSeedFillCore::isOpen(int32_t x, int32_t y) const {
    return !isBlocked(x, y) && withinLimit(x, y);
}

int32_t CSeedFillCore::expandSpan(TPoint& seed, SSeedSpan& span) {
    if (!isOpen(seed.X, seed.Y)) return 0;
    span = {seed.X, seed.X};
    while (span.x1 < clipRect.x1 - 1 && isOpen(span.x1 + 1, seed.Y)) ++span.x1;
    while (clipRect.x0 < span.x0 && isOpen(span.x0 - 1, seed.Y)) --span.x0;
    seed.X = span.x0;
    return span.x1 - span.x0 + 1;
}

void CSeedFillCore::scanLine(int32_t y, const SSeedSpan& span) {
    if (!rectContains(clipRect, span.x0, y)) return;
    bool open = false;
    TPoint runStart;
    for (int32_t x = span.x0; x <= span.x1; ++x) {
        if (isOpen(x, y)) {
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

namespace {

// Bits lo .. 63 of a word.
inline uint64_t bitsFrom(int32_t lo) {
    return ~uint64_t(0) << lo;
}
// Bits 0 .. hi of a word.
inline uint64_t bitsTo(int32_t hi) {
    return ~uint64_t(0) >> (63 - hi);
}

// The first clear bit of row at or after bit i (at most end); the row's bits past its pixels
// are clear.
int32_t nextClear(const uint64_t* row, int32_t i, int32_t end) {
    while (i < end) {
        const uint64_t open = row[i >> 6] | ~bitsFrom(i & 63);
        if (open != ~uint64_t(0)) return std::min(end, (i & ~63) + __builtin_ctzll(~open));
        i = (i & ~63) + 64;
    }
    return end;
}

// The first set bit of row at or after bit i, or end when there is none before it.
int32_t nextSet(const uint64_t* row, int32_t i, int32_t end) {
    while (i < end) {
        const uint64_t set = row[i >> 6] & bitsFrom(i & 63);
        if (set != 0) return std::min(end, (i & ~63) + __builtin_ctzll(set));
        i = (i & ~63) + 64;
    }
    return end;
}

// The last clear bit of row before bit i (at least -1).
int32_t prevClear(const uint64_t* row, int32_t i) {
    --i;
    while (i >= 0) {
        const uint64_t open = row[i >> 6] | ~bitsTo(i & 63);
        if (open != ~uint64_t(0)) return (i & ~63) + 63 - __builtin_clzll(~open);
        i = (i & ~63) - 1;
    }
    return -1;
}

// Bits a .. b (inclusive) of row set (on) or cleared.
void setBits(uint64_t* row, int32_t a, int32_t b, bool on) {
    for (int32_t k = a >> 6; k <= b >> 6; ++k) {
        uint64_t m = ~uint64_t(0);
        if (k == a >> 6) m &= bitsFrom(a & 63);
        if (k == b >> 6) m &= bitsTo(b & 63);
        row[k] = on ? row[k] | m : row[k] & ~m;
    }
}

}  // namespace

int32_t CSeedFillCore::expandOnMap(TPoint& seed, SSeedSpan& span) {
    const uint64_t* row = mapRow(openBits, seed.Y);
    const int32_t i = seed.X - clipRect.x0;
    if (((row[i >> 6] >> (i & 63)) & 1) == 0) return 0;
    const int32_t w = clipRect.x1 - clipRect.x0;
    span = {clipRect.x0 + prevClear(row, i) + 1, clipRect.x0 + nextClear(row, i, w) - 1};
    seed.X = span.x0;
    return span.x1 - span.x0 + 1;
}

void CSeedFillCore::scanOnMap(int32_t y, const SSeedSpan& span) {
    if (!rectContains(clipRect, span.x0, y)) return;
    const uint64_t* row = mapRow(openBits, y);
    const int32_t a = span.x0 - clipRect.x0;
    const int32_t b = span.x1 - clipRect.x0;
    // A run starts at a set bit whose left neighbour is clear, or at a when a is set.
    uint64_t carry = 0;
    for (int32_t k = a >> 6; k <= b >> 6; ++k) {
        uint64_t m = ~uint64_t(0);
        if (k == a >> 6) m &= bitsFrom(a & 63);
        if (k == b >> 6) m &= bitsTo(b & 63);
        const uint64_t open = row[k] & m;
        uint64_t starts = open & ~((open << 1) | carry);
        carry = open >> 63;
        while (starts != 0) {
            const TPoint runStart{clipRect.x0 + k * 64 + __builtin_ctzll(starts), y};
            push(&runStart);
            starts &= starts - 1;
        }
    }
}

void CSeedFillCore::walkByPixels() {
    TPoint seed;
    SSeedSpan span;
    while (!chkOverflow() && unshift(&seed)) {
        const int32_t n = expandSpan(seed, span);
        if (n < 1) continue;
        fillSpan(span.x0, seed.Y, n);
        scanLine(seed.Y - 1, span);
        scanLine(seed.Y + 1, span);
    }
}

void CSeedFillCore::walkOnMaps() {
    TPoint seed;
    SSeedSpan span;
    while (!chkOverflow() && unshift(&seed)) {
        const int32_t n = expandOnMap(seed, span);
        if (n < 1) continue;
        const int32_t a = span.x0 - clipRect.x0;
        const int32_t b = span.x1 - clipRect.x0;
        setBits(mapRow(openBits, seed.Y), a, b, false);
        setBits(mapRow(takenBits, seed.Y), a, b, true);
        takenY0 = std::min(takenY0, seed.Y);
        takenY1 = std::max(takenY1, seed.Y + 1);
        scanOnMap(seed.Y - 1, span);
        scanOnMap(seed.Y + 1, span);
    }
}

void CSeedFillCore::writeTakenRuns() {
    const int32_t w = clipRect.x1 - clipRect.x0;
    // Each range of rows writes its own rows only.
    parallelFor(takenY0, takenY1, rowGrain(w), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            const uint64_t* row = takenBits.get() + size_t(y - clipRect.y0) * size_t(mapWords);
            for (int32_t i = nextSet(row, 0, w); i < w;) {
                const int32_t j = nextClear(row, i, w);
                fillSpan(clipRect.x0 + i, y, j - i);
                i = nextSet(row, j, w);
            }
        }
    });
}

bool CSeedFillCore::start(const TPoint& pos, int32_t val) {
    if (val > 0) limitVal = uint32_t(val);
    if (!resetStack()) return false;
    if (!rectContains(clipRect, pos)) return false;
    if (!prepare(pos)) return false;
    const bool maps = allocToleranceMap();
    push(&pos);
    if (maps) {
        walkOnMaps();
        writeTakenRuns();
    } else {
        walkByPixels();
    }
    freeToleranceMap();
    if (chkOverflow()) return true;
    return finish();
}
