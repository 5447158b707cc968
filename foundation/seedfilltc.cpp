#include "foundation/seedfilltc.h"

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
    uint8_t* row = maskTC->TChannel::seek(x, y);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t d = colorDiff(x + i, y);
        const uint32_t v = ((limitVal - d) * 255u) / limitVal;
        row[i] = v <= 1 ? 1 : uint8_t(v);
    }
    return n;
}

uint32_t CSeedFillTC::colorDiff(int32_t x, int32_t y) const {
    return colorDistance2(keyColor.word(), pixelAt(x, y));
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
    const uint32_t c = pixelAt(x, y);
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
    if (CSeedFillTCWithAlpha::isBlocked(x, y)) return true;
    if (selectTC == nullptr || !selectTC->isEnable()) return true;
    // Worked in 64 bits: an offset far out must not wrap round into the selection.
    const int64_t sx = int64_t(x) + selectOfs.X;
    const int64_t sy = int64_t(y) + selectOfs.Y;
    if (sx < 0 || sy < 0 || sx >= INT32_MAX || sy >= INT32_MAX) return true;
    return selectTC->pixelGet2(int32_t(sx), int32_t(sy)) == 0;
}
