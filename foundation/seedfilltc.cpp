#include "foundation/seedfilltc.h"

#include <algorithm>

#include "foundation/blockvch.h"
#include "foundation/channel.h"
#include "foundation/colormath.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// Beyond the largest colour distance 3 x 255 x 255: a transparent pixel never joins an area
// started on a visible one.
constexpr uint32_t kTransparentDiff = 0x30000;

// rect cut to both images; empty when either is missing or has no pixels.
sRect clipToImages(sRect rect, const TMTC* tc, const TChannel* ch) {
    if (tc == nullptr || ch == nullptr || !tc->isEnable() || !ch->isEnable()) return {};
    if (!clipRectToSize(rect, tc->FPSZ()) || !clipRectToSize(rect, ch->FPSZ())) return {};
    return rect;
}

// c blended over bg by alpha a (blue, green and red; bg's alpha kept).
uint32_t blendOver(sBGRA bg, uint32_t c, uint32_t a) {
    pixelPutBlend(&bg, c, a);
    return bg.word();
}

// diff of pixel colours, worked out once for a run of one colour.
template <class Diff>
class CLastDiff {
  public:
    explicit CLastDiff(Diff& diff) : m_diff(diff) {}
    uint32_t operator()(uint32_t c) {
        if (!m_have || c != m_c) {
            m_c = c;
            m_d = m_diff(c);
            m_have = true;
        }
        return m_d;
    }

  private:
    Diff& m_diff;
    bool m_have = false;
    uint32_t m_c = 0;
    uint32_t m_d = 0;
};

// The coverage of n pixels px (4 bytes each) into row: v = ((limit - d) x 255) div limit in
// unsigned 32-bit arithmetic, d = diff(pixel), 1 where v is 0 or 1.
template <class Diff>
void writeCoverage(uint8_t* row, const uint8_t* px, int32_t n, uint32_t limit, Diff&& diff) {
    CLastDiff<Diff> last(diff);
    uint32_t lastD = 0;
    uint8_t lastV = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t d = last(loadWord(px + 4 * size_t(i)));
        if (i == 0 || d != lastD) {
            const uint32_t v = ((limit - d) * 255u) / limit;
            lastV = v <= 1 ? 1 : uint8_t(v);
            lastD = d;
        }
        row[i] = lastV;
    }
}

// The open bits of n pixels px (4 bytes each) whose coverage bytes are taken: the byte 0 and
// diff(pixel) <= limit.
template <class Diff>
void openBitsOf(uint64_t* bits, const uint8_t* px, const uint8_t* taken, int32_t n, uint32_t limit,
                Diff&& diff) {
    CLastDiff<Diff> last(diff);
    for (int32_t k = 0; k * 64 < n; ++k) {
        uint64_t word = 0;
        const int32_t m = std::min(64, n - k * 64);
        for (int32_t i = 0; i < m; ++i) {
            const int32_t at = k * 64 + i;
            if (taken[at] == 0 && last(loadWord(px + 4 * size_t(at))) <= limit)
                word |= uint64_t(1) << i;
        }
        bits[k] = word;
    }
}

}  // namespace

// ---- CSeedFillTC ----

CSeedFillTC::CSeedFillTC(int32_t max, const TMTC* tc, TChannel* ch, const sRect& rect)
    : CSeedFillCore(max), imageTC(tc), maskTC(ch) {
    clipRect = clipToImages(rect, tc, ch);
}

// The walk asks for every pixel several times: the images are addressed through their own
// kinds' row tables, without a virtual call.
uint32_t CSeedFillTC::pixelAt(int32_t x, int32_t y) const {
    return loadWord(imageTC->TMTC::seek(x, y));
}

bool CSeedFillTC::isBlocked(int32_t x, int32_t y) const {
    return *maskTC->TChannel::seek(x, y) != 0;
}

int32_t CSeedFillTC::fillSpan(int32_t x, int32_t y, int32_t n) {
    const uint32_t key = keyColor.word();
    writeCoverage(maskTC->TChannel::seek(x, y), imageTC->TMTC::seek(x, y), n, limitVal,
                  [key](uint32_t c) { return colorDistance2(key, c); });
    return n;
}

uint32_t CSeedFillTC::colorDiff(int32_t x, int32_t y) const {
    return colorDistance2(keyColor.word(), pixelAt(x, y));
}

void CSeedFillTC::openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const {
    const uint32_t key = keyColor.word();
    openBitsOf(bits, imageTC->TMTC::seek(x, y), maskTC->TChannel::seek(x, y), n, limitVal,
               [key](uint32_t c) { return colorDistance2(key, c); });
}

bool CSeedFillTC::finish() {
    if (useAntiAlias) {
        maskTC->makeInflateAA(255);
    } else {
        maskTC->makeInflateNA(255);
    }
    sRect r;
    return maskTC->findRect(r);
}

bool CSeedFillTC::prepare(const TPoint& pos) {
    keyColor = sBGRA::fromWord(pixelAt(pos.X, pos.Y));
    return true;
}

// ---- CSeedFillTCWithAlpha ----

CSeedFillTCWithAlpha::CSeedFillTCWithAlpha(int32_t max, const TMTC* tc, TChannel* ch,
                                           const sRect& rect)
    : CSeedFillTC(max, tc, ch, rect), bgColor(sBGRA::fromWord(0xFFFFFF)) {}

bool CSeedFillTCWithAlpha::prepare(const TPoint& pos) {
    const sBGRA seed = sBGRA::fromWord(pixelAt(pos.X, pos.Y));
    keyColor = seed;
    bAlpha = seed.A == 0;
    if (!bAlpha) {
        if (calcGray(seed) > 128) bgColor = sBGRA::fromWord(0);
        keyColor = sBGRA::fromWord(blendOver(bgColor, seed.word(), seed.A));
    }
    return true;
}

uint32_t CSeedFillTCWithAlpha::colorDiff(int32_t x, int32_t y) const {
    return diffOf(pixelAt(x, y));
}

int32_t CSeedFillTCWithAlpha::fillSpan(int32_t x, int32_t y, int32_t n) {
    writeCoverage(maskTC->TChannel::seek(x, y), imageTC->TMTC::seek(x, y), n, limitVal,
                  [this](uint32_t c) { return diffOf(c); });
    return n;
}

void CSeedFillTCWithAlpha::openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const {
    openBitsOf(bits, imageTC->TMTC::seek(x, y), maskTC->TChannel::seek(x, y), n, limitVal,
               [this](uint32_t c) { return diffOf(c); });
}

uint32_t CSeedFillTCWithAlpha::diffOf(uint32_t c) const {
    const uint32_t a = c >> 24;
    if (bAlpha) return 2 * a * a;
    if (a == 0) return kTransparentDiff;
    if (a == 255) return colorDistance2(keyColor.word(), c);
    return colorDistance2(keyColor.word(), blendOver(bgColor, c, a));
}

// ---- CSeedFillTCWithMask ----

CSeedFillTCWithMask::CSeedFillTCWithMask(int32_t max, const TMTC* tc, TChannel* ch,
                                         const sRect& rect, const TPoint& ofs, const CBlockVCH* sel)
    : CSeedFillTCWithAlpha(max, tc, ch, rect), selectOfs(ofs), selectTC(sel) {}

bool CSeedFillTCWithMask::isBlocked(int32_t x, int32_t y) const {
    return CSeedFillTCWithAlpha::isBlocked(x, y) || outsideSelection(x, y);
}

void CSeedFillTCWithMask::openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const {
    CSeedFillTCWithAlpha::openRow(x, y, n, bits);
    for (int32_t k = 0; k * 64 < n; ++k) {
        for (uint64_t open = bits[k]; open != 0; open &= open - 1) {
            const int32_t i = __builtin_ctzll(open);
            if (outsideSelection(x + k * 64 + i, y)) bits[k] &= ~(uint64_t(1) << i);
        }
    }
}

bool CSeedFillTCWithMask::outsideSelection(int32_t x, int32_t y) const {
    if (selectTC == nullptr || !selectTC->isEnable()) return true;
    // Worked in 64 bits: an offset far out must not wrap round into the selection.
    const int64_t sx = int64_t(x) + selectOfs.X;
    const int64_t sy = int64_t(y) + selectOfs.Y;
    if (sx < 0 || sy < 0 || sx >= INT32_MAX || sy >= INT32_MAX) return true;
    return selectTC->pixelGet2(int32_t(sx), int32_t(sy)) == 0;
}
