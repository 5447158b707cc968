#include "foundation/pentipimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/fixedpoint.h"
#include "foundation/pixelword.h"

namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Ceil of a 16.16 value as a whole number, in 64 bits (the shift rounds toward minus
// infinity, so negative values round up as well).
inline int64_t fixCeil64(int64_t v) {
    return (v + 0xFFFF) >> 16;
}

// Whether a 16.16 half-size fits a grab radius: the value rounded up to a whole number and
// read as unsigned, so that a negative size wraps to a huge one and never fits.
inline bool fixSizeFits(int32_t f, int32_t R) {
    const uint32_t up = (uint32_t(f) + 0xFFFFu) >> 16;
    return int64_t(up) <= int64_t(R);
}

}  // namespace

CPenTC::CPenTC() {
    imgBox = sBox{0, 0, 0, 0};
    clear();
}

void CPenTC::clear() {
    center = sFPos{0, 0};
    iszR = sSize{0, 0};
    fszR = sFSize{0, 0};
}

bool CPenTC::init(const TMTC& tc, float x, float y, float r) {
    fszR = sFSize{r, r};
    center = sFPos{x, y};

    // Worked in doubles and 64 bits first, so that a wild radius or centre is refused instead
    // of overflowing the box.
    bool ok = std::isfinite(x) && std::isfinite(y) && std::isfinite(r);
    int64_t R = 0, bx = 0, by = 0, w = 0;
    if (ok) {
        const double dR = std::ceil(double(r)) + 3.0;
        const double tx = std::trunc(double(x)), ty = std::trunc(double(y));
        ok = dR >= 0 && dR <= double(kInt32Max / 2) && std::fabs(tx) <= double(kInt32Max) &&
             std::fabs(ty) <= double(kInt32Max);
        if (ok) {
            R = int64_t(dR);
            w = 2 * R + 1;
            bx = int64_t(tx) - R;
            by = int64_t(ty) - R;
            // The box's far edges must fit as well, so that x + w never overflows later.
            ok = bx >= kInt32Min && by >= kInt32Min && bx + w <= kInt32Max && by + w <= kInt32Max;
        }
    }
    if (!ok) {
        iszR = sSize{0, 0};
        imgBox = sBox{0, 0, 0, 0};
        fracOfs = sFPos{0, 0};
        Resize(0, 0);
        return false;
    }

    iszR = sSize{int32_t(R), int32_t(R)};
    // The box is placed by truncation and the fraction taken from Floor: left of or above the
    // origin the two differ by one pixel, and the offsets below account for it.
    imgBox = sBox{int32_t(bx), int32_t(by), int32_t(w), int32_t(w)};
    fracOfs = sFPos{x - std::floor(x), y - std::floor(y)};
    return grabArea(tc);
}

bool CPenTC::grabArea(const TMTC& tc) {
    // Resizing would destroy the very pixels to be copied.
    if (&tc == static_cast<const TMTC*>(this)) return false;
    const int32_t w = imgBox.w, h = imgBox.h;
    if (!Resize(w, h)) return false;
    if (!isEnable()) return true;  // a square without pixels: nothing to copy

    const int64_t W = tc.m_dwWidth, H = tc.m_dwHeight;
    if (!tc.isEnable() || W <= 0 || H <= 0) {
        // No pixel to repeat: the square holds no valid pixels, so it is cleared.
        for (int32_t j = 0; j < h; ++j) fillWords(seek(0, j), w, 0);
        return false;
    }

    // The overhangs left and right of tc and the part of each row inside it.
    const int64_t bx = imgBox.x, by = imgBox.y;
    const int64_t lx = bx < 0 ? std::min<int64_t>(-bx, w) : 0;
    const int64_t rx = std::clamp<int64_t>(bx + w - W, 0, w);
    const int64_t sx = std::max<int64_t>(bx, 0);
    const int64_t sw = w - lx - rx;

    // Rows above tc repeat its row 0, rows below its row H - 1; in every row the left
    // overhang repeats the row's first pixel inside tc and the right one its last pixel.
    for (int32_t j = 0; j < h; ++j) {
        const int32_t syj = int32_t(std::clamp<int64_t>(by + j, 0, H - 1));
        const uint8_t* src = tc.seek(0, syj);
        uint8_t* dst = seek(0, j);
        if (lx > 0) fillWords(dst, lx, loadWord(src));
        if (sw > 0) std::memcpy(dst + 4 * lx, src + 4 * sx, size_t(4 * sw));
        if (rx > 0) fillWords(dst + 4 * (lx + sw), rx, loadWord(src + 4 * (W - 1)));
    }
    return true;
}

bool CPenTC::getOffset(sSize& ofs, float r) const {
    if (!isEnable()) return false;
    const double cr = std::ceil(double(r));
    // Written so that a not-a-number fails the test too.
    if (!(cr <= double(iszR.x) && cr <= double(iszR.y))) return false;
    if (cr < 0) return false;
    const int64_t ox = int64_t(iszR.x) - int64_t(std::ceil(double(r) - double(fracOfs.x)));
    const int64_t oy = int64_t(iszR.y) - int64_t(std::ceil(double(r) - double(fracOfs.y)));
    ofs.x = int32_t(std::max<int64_t>(0, ox));
    ofs.y = int32_t(std::max<int64_t>(0, oy));
    return true;
}

bool CPenTC::getOffset(sSize& ofs, const sFXSize* fsz) const {
    if (fsz == nullptr || !isEnable()) return false;
    if (!fixSizeFits(fsz->x, iszR.x) || !fixSizeFits(fsz->y, iszR.y)) return false;
    const int64_t ox = int64_t(iszR.x) - fixCeil64(int64_t(fsz->x) - floatToFix(fracOfs.x));
    const int64_t oy = int64_t(iszR.y) - fixCeil64(int64_t(fsz->y) - floatToFix(fracOfs.y));
    ofs.x = int32_t(std::max<int64_t>(0, ox));
    ofs.y = int32_t(std::max<int64_t>(0, oy));
    return true;
}
