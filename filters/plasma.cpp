/*
 * Grows the field from coarse to fine. Generate checks the request, InitCorners prepares channels,
 * row pointers and seed points, and the loop halves FSkip and FHalf, restarting FRand before each
 * pass. EdgeMidpoints must follow SquareCenters at the same size, because it reads the centres
 * just written. Both passes go through forSquareRows, which deals out the rows of squares.
 */
#include "filters/plasma.h"

#include <algorithm>
#include <cmath>

#include "foundation/parallel.h"
#include "foundation/random.h"

namespace {

constexpr int32_t kMaxSide = 10000;
// Keeps the largest draw range inside int32: 65536 x 8192 / sqrt 2 is about 380 million.
constexpr float kMaxRandValue = 65536.0f;

// The smallest power of two not below n (1 for n <= 1): n - 1 halved until it is 0, counted.
int32_t workingSide(int32_t n) {
    int32_t side = 1;
    // For n = 5, v runs 4, 2, 1 and side becomes 8; for n = 8, v runs 7, 3, 1 and side stays 8.
    for (int32_t v = n - 1; v > 0; v >>= 1) side <<= 1;
    return side;
}

uint8_t hold(int32_t v) {
    return uint8_t(std::clamp(v, 0, 255));
}

}  // namespace

TPlasma::TPlasma() : TPlasma(1) {}

TPlasma::TPlasma(int32_t planes) : FPlanes(planes) {}

TPlasma::~TPlasma() = default;

TPlasma3::TPlasma3() : TPlasma(3) {}

bool TPlasma::InitCorners(int32_t AWidth, int32_t AHeight, int32_t Seed, float RandValue) {
    FSize = {workingSide(AWidth), workingSide(AHeight)};
    // Sides are powers of two, so an AND with side - 1 wraps a coordinate.
    FMask = {FSize.x - 1, FSize.y - 1};
    FSkip = std::max(FSize.x, FSize.y);
    FHalf = FSkip / 2;
    for (int32_t k = 0; k < FPlanes; ++k) {
        TChannel& ch = FChannel[size_t(k)];
        if (!ch.Resize(FSize.x, FSize.y) || !ch.isEnable()) return false;
        ch.PixelFill(128);
        std::vector<uint8_t*>& rows = FRows[size_t(k)];
        rows.resize(size_t(FSize.y));
        // The pointers belong to the channel memory just sized, so they are fetched anew for each
        // request.
        for (int32_t y = 0; y < FSize.y; ++y) rows[size_t(y)] = ch.seek(0, y);
    }
    FRandValue = int32_t(double(RandValue) + 0.5);
    initRand(FRand, uint32_t(Seed), -FRandValue, FRandValue);
    const TPoint seeds[4] = {
        {0, 0}, {FSize.x / 2, 0}, {0, FSize.y / 2}, {FSize.x / 2, FSize.y / 2}};
    for (const TPoint& s : seeds)
        for (int32_t k = 0; k < FPlanes; ++k) P(k, s.X, s.Y) = uint8_t(128 + nextRand(FRand));
    return true;
}

const TChannel* TPlasma::Generate(int32_t AWidth, int32_t AHeight, int32_t Seed, float RandValue) {
    if (AWidth < 1 || AHeight < 1 || AWidth > kMaxSide || AHeight > kMaxSide) return nullptr;
    if (std::max(AWidth, AHeight) == 1) return nullptr;
    if (!(RandValue >= 0.0f && RandValue <= kMaxRandValue)) return nullptr;
    if (!InitCorners(AWidth, AHeight, Seed, RandValue)) return nullptr;
    const double root2 = std::sqrt(2.0);
    do {
        FSkip /= 2;
        FHalf /= 2;
        // The range shrinks with the square, so coarse shapes vary more than detail: amplitude 1
        // at side 128 gives trunc(90.51 + 0.5) = 91, and the edge pass then trunc(64.35 + 0.5) =
        // 64.
        FRandValue = int32_t(double(RandValue) * FSkip / root2 + 0.5);
        initRand(FRand, uint32_t(Seed), -FRandValue, FRandValue);
        SquareCenters();
        FRandValue = int32_t(double(FRandValue) / root2 + 0.5);
        initRand(FRand, uint32_t(Seed), -FRandValue, FRandValue);
        EdgeMidpoints();
    } while (FSkip > 2);
    return &FChannel[0];
}

template <class F>
void TPlasma::forSquareRows(int32_t drawsPerSquare, F&& body) {
    // On an oblong field the first squares may be larger than the short side: 16 x 4 at side 8
    // gives 0 rows and the pass is skipped, until side 4 gives 4 columns and 1 row.
    const int32_t cols = FSize.x / FSkip, rows = FSize.y / FSkip;
    if (cols <= 0 || rows <= 0) return;
    const uint64_t drawsPerRow = uint64_t(cols) * uint64_t(drawsPerSquare);
    auto band = [&](int32_t rb, int32_t re) {
        SRand r = FRand;
        // FRand itself is not advanced; each band skips its own copy. With 4 columns and 3 draws
        // per square, row 5 starts after 60 draws, so drawsPerSquare must equal the draws body
        // makes.
        skipRand(r, uint64_t(rb) * drawsPerRow);
        body(rb, re, cols, r);
    };
    // With squares of side 1 a point is its own corner and reads the points written before it
    // in the same step: that step runs in one pass.
    if (FHalf == 0) {
        band(0, rows);
        return;
    }
    parallelFor(0, rows, rowGrain(cols * drawsPerSquare), band);
}

void TPlasma::SquareCenters() {
    const int32_t s = FSkip, h = FHalf;
    forSquareRows(FPlanes, [&](int32_t rb, int32_t re, int32_t cols, SRand& r) {
        for (int32_t row = rb; row < re; ++row) {
            const int32_t y0 = row * s, y1 = (y0 + s) & FMask.Y;
            for (int32_t col = 0; col < cols; ++col) {
                const int32_t x0 = col * s, x1 = (x0 + s) & FMask.X;
                for (int32_t k = 0; k < FPlanes; ++k) {
                    const int32_t sum = P(k, x0, y0) + P(k, x1, y0) + P(k, x0, y1) + P(k, x1, y1);
                    P(k, x0 + h, y0 + h) = hold(nextRand(r) + ((sum + 2) >> 2));
                }
            }
        }
    });
}

// Each square writes only its top and left midpoints, two draws per channel; its right and bottom
// ones belong to the neighbours.
void TPlasma::EdgeMidpoints() {
    const int32_t s = FSkip, h = FHalf;
    forSquareRows(2 * FPlanes, [&](int32_t rb, int32_t re, int32_t cols, SRand& r) {
        for (int32_t row = rb; row < re; ++row) {
            const int32_t y0 = row * s, y1 = (y0 + s) & FMask.Y, ym = y0 + h;
            // The first row has no centre above it and takes that of the last row, FSize.y - h.
            const int32_t yp = (row == 0 ? FSize.y - h : y0 - h) & FMask.Y;
            for (int32_t col = 0; col < cols; ++col) {
                const int32_t x0 = col * s, x1 = (x0 + s) & FMask.X, xm = x0 + h;
                const int32_t xl = (col == 0 ? FSize.x - h : x0 - h) & FMask.X;
                for (int32_t k = 0; k < FPlanes; ++k) {
                    const int32_t sum = P(k, x0, y0) + P(k, x1, y0) + P(k, xm, yp) + P(k, xm, ym);
                    P(k, xm, y0) = hold(nextRand(r) + ((sum + 2) >> 2));
                }
                // A separate loop, since merging it with the one above would change the order of
                // draws and so the field.
                for (int32_t k = 0; k < FPlanes; ++k) {
                    const int32_t sum = P(k, x0, y0) + P(k, xl, ym) + P(k, xm, ym) + P(k, x0, y1);
                    P(k, x0, ym) = hold(nextRand(r) + ((sum + 2) >> 2));
                }
            }
        }
    });
}
