/*
 * Stores screen-tone patterns, reads single values from them and draws them into images of
 * four-byte pixels. A pattern is either a stored 8-bit image repeated across the paper or a
 * halftone computed per pixel by a tone maker, with a stored image for the preview. A tone gets
 * its maker from build or from the tone it is copied from. memCH is the typed pointer to the
 * channel that the base class owns as imgObj, so the two must change together.
 */
#include "paint/patternobj.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/parallel.h"
#include "foundation/tmtc.h"

const float kPatSqrt2 = static_cast<float>(std::sqrt(2.0));

namespace {

// One counter for the ids of all patterns, starting at 1.
int32_t nextPatternId = 1;

int32_t takePatternId() {
    return nextPatternId++;
}

// The remainder of v by m (m > 0), made non-negative.
int32_t wrapInto(int64_t v, int32_t m) {
    int64_t r = v % m;
    // C++ remainders take the sign of v: -3 by 8 gives -3, which becomes 5.
    if (r < 0) r += m;
    return static_cast<int32_t>(r);
}

// x - o without overflow (wrapping round the 32-bit range).
int32_t wrapSub(int32_t x, int32_t o) {
    // Unsigned subtraction is defined on overflow where signed is not: INT32_MIN - 1 comes out as
    // INT32_MAX.
    return static_cast<int32_t>(uint32_t(x) - uint32_t(o));
}

// v truncated toward zero, saturated into the 32-bit range.
int32_t truncSaturated(double v) {
    // Casting a double outside the range is undefined, so the limits are tested first. The negated
    // test also sends NaN to INT32_MIN.
    if (!(v > double(INT32_MIN))) return INT32_MIN;
    if (!(v < double(INT32_MAX))) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// fn(tile box) over box (already clipped), in rows of the tile's height from its top and,
// in each row, tiles of its width from its left; the last ones cut to what is left.
template <class F>
void forEachTile(const sBox& box, sSize tile, F&& fn) {
    // A zero step would never end the loops.
    if (tile.x <= 0 || tile.y <= 0) return;
    for (int32_t y = 0; y < box.h; y += tile.y) {
        // A box 100 high with tiles of 64 gives rows of 64 and 36.
        const int32_t h = std::min(tile.y, box.h - y);
        for (int32_t x = 0; x < box.w; x += tile.x)
            fn(sBox{box.x + x, box.y + y, std::min(tile.x, box.w - x), h});
    }
}

// Blue, green and red of the pixel at d become v; alpha stays.
void putGreyKeepAlpha(uint8_t* d, uint8_t v) {
    d[0] = v;
    d[1] = v;
    d[2] = v;
}

// box clipped against tc; false when nothing is left or tc is empty.
bool clipToImage(const TMTC& tc, const sBox& reqBox, sBox& box) {
    box = reqBox;
    return tc.isEnable() && tc.clipping(box);
}

}  // namespace

int32_t clampPatternZoom(int64_t zoom) {
    return static_cast<int32_t>(std::clamp<int64_t>(zoom, kMinPatternZoom, kMaxPatternZoom));
}

// ---- CPatObj --------------------------------------------------------------------------------

CPatObj::CPatObj(int32_t x, int32_t y, int32_t f) : Fid(takePatternId()), size{x, y}, flags(f) {}

// The image is left to the derived class, which knows its concrete type; CPat8's copy constructor
// creates it. A fresh Fid keeps copy and source apart.
CPatObj::CPatObj(const CPatObj& src)
    : enable(src.enable),
      Fid(takePatternId()),
      objType(src.objType),
      ofs(src.ofs),
      size(src.size),
      zoom(src.zoom),
      flags(src.flags),
      Fname(src.Fname) {}

void CPatObj::getZoomRange(sRange& rng) const {
    const int32_t side =
        isValidImage(imgObj.get()) ? std::min(imgObj->m_dwWidth, imgObj->m_dwHeight) : 0;
    // An empty image has nothing to scale: its one zoom is 100.
    if (side <= 0) {
        rng = {100, 100};
        return;
    }
    rng = {1000 / side, 200};
}

bool CPatObj::copyImage(const TChannel&) {
    return false;
}

void CPatObj::drawImage(TMTC&, const sBox&) const {}

void CPatObj::drawImageRepeat(TMTC& tc, const sBox& reqBox) const {
    sBox box;
    if (!isValidImage(imgObj.get()) || !clipToImage(tc, reqBox, box)) return;
    forEachTile(box, imgObj->size(), [&](const sBox& t) { drawImage(tc, t); });
}

int32_t CPatObj::setNewID() {
    const int32_t old = Fid;
    Fid = takePatternId();
    return old;
}

bool CPatObj::setEnable(bool sw) {
    const bool has = isValidImage(imgObj.get());
    if (has) enable = sw;
    return has;
}

uint8_t* CPatObj::seekPattern(int32_t x, int32_t y) const {
    if (!isValidImage(imgObj.get())) return nullptr;
    // Adding in 64 bits keeps a large offset from overflowing before the wrap. With width 64 and
    // offset 0, x = -1 reads column 63.
    return seek(wrapInto(int64_t(x) + ofs.X, imgObj->m_dwWidth),
                wrapInto(int64_t(y) + ofs.Y, imgObj->m_dwHeight));
}

void CPatObj::nextScreenTone(uint8_t*& dat, int32_t& x) const {
    const int32_t w = isValidImage(imgObj.get()) ? imgObj->m_dwWidth : 0;
    ++dat;
    ++x;
    if (x >= w) {
        // dat has to point at pixel x of its row on entry. From x = 63 in a row of 64 both step
        // on, and taking 64 off dat lands on the row's first byte.
        dat -= x;
        x = 0;
    }
}

bool CPatObj::getZoomedSize(sSize& sz) const {
    if (!isValidImage(imgObj.get())) return false;
    // The product is formed in 64 bits and rounded down: 64 pixels at 33 percent give 21. On
    // failure sz keeps its old value.
    const int64_t w = int64_t(zoom) * imgObj->m_dwWidth / 100;
    const int64_t h = int64_t(zoom) * imgObj->m_dwHeight / 100;
    if (w < 1 || h < 1 || w > TMTC::kMaxBmpSide || h > TMTC::kMaxBmpSide) return false;
    sz = {static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

// ---- CPat8 ----------------------------------------------------------------------------------

CPat8::CPat8(int32_t x, int32_t y, int32_t f) : CPatObj(x, y, f) {
    auto ch = std::make_unique<TChannel>();
    ch->Resize(x, y);
    // Taken before the move, which leaves ch null.
    memCH = ch.get();
    imgObj = std::move(ch);
}

CPat8::CPat8(const CPat8& src) : CPatObj(src), Fnega(src.Fnega) {
    auto ch = std::make_unique<TChannel>();
    // Sized from the image, not from size, because update can resize the channel without touching
    // size.
    if (src.memCH != nullptr) ch->Resize(src.memCH->m_dwWidth, src.memCH->m_dwHeight);
    memCH = ch.get();
    imgObj = std::move(ch);
    if (src.memCH != nullptr) copyImage(*src.memCH);
}

uint8_t* CPat8::seek(int32_t x, int32_t y) const {
    if (!memCH->isEnable() || x < 0 || y < 0 || x >= memCH->m_dwWidth || y >= memCH->m_dwHeight)
        return nullptr;
    return memCH->seek(x, y);
}

uint8_t CPat8::getValue(int32_t x, int32_t y) const {
    const uint8_t* p = seekPattern(x, y);
    const uint8_t v = p != nullptr ? *p : 0;
    return Fnega ? static_cast<uint8_t>(255 - v) : v;
}

bool CPat8::copyImage(const TChannel& ch) {
    ch.Blt(memCH, 0, 0);
    return true;
}

void CPat8::drawImage(TMTC& tc, const sBox& reqBox) const {
    if (!tc.isEnable() || !memCH->isEnable()) return;
    sPos dpos = reqBox._pos();
    sBox src{0, 0, reqBox.w, reqBox.h};
    if (!clipBltArea(tc.size(), memCH->size(), dpos, src)) return;
    for (int32_t j = 0; j < src.h; ++j) {
        uint8_t* d = tc.seek(dpos.X, dpos.Y + j);
        const uint8_t* s = memCH->seek(src.x, src.y + j);
        for (int32_t i = 0; i < src.w; ++i, d += 4)
            putGreyKeepAlpha(d, static_cast<uint8_t>(255 - s[i]));
    }
}

void CPat8::copy(const CPat8& src) {
    if (src.memCH != nullptr) src.memCH->Blt(memCH, 0, 0);
}

bool CPat8::update(const TChannel& ch) {
    if (!memCH->Resize(ch.m_dwWidth, ch.m_dwHeight)) return false;
    ch.Blt(memCH, 0, 0);
    return true;
}

// ---- CPat8Tone ------------------------------------------------------------------------------

CPat8Tone::CPat8Tone() : CPat8(64, 64, 18) {
    objType = potTone;
    initToneAttr(toneAttr);
}

CPat8Tone::CPat8Tone(const CPat8Tone& src) : CPat8(src), toneAttr(src.toneAttr) {
    // An owned maker dies with src, so sharing its pointer could leave it dangling; a shared maker
    // has its owner elsewhere and is just pointed at.
    if (src.ownMaker) {
        ownedMaker = std::make_unique<CToneMaker>();
        toneMaker = ownedMaker.get();
        ownMaker = true;
    } else {
        toneMaker = src.toneMaker;
    }
}

uint8_t CPat8Tone::getValue(int32_t x, int32_t y) const {
    // The offset is subtracted here, while seekPattern adds it.
    const uint32_t v =
        toneMaker != nullptr ? toneMaker->getTone(wrapSub(x, ofs.X), wrapSub(y, ofs.Y)) : 255;
    return static_cast<uint8_t>(Fnega ? 255 - v : v);
}

void CPat8Tone::getOfsSize(sSize& sz) const {
    if (enable)
        sz = {100, 100};
    else
        sz = size;
}

void CPat8Tone::getZoomRange(sRange& rng) const {
    float cell = 0;
    if (!toneCellSize(toneAttr, cell)) {
        rng = {100, 100};
        return;
    }
    const double line = toneAttr.line;
    const double dpi = toneAttr.dpi;
    rng = {truncSaturated(line * 3.5 * 100 / dpi), truncSaturated(line * 127.5 * 100 / dpi)};
}

void CPat8Tone::setName(const std::string& str) {
    Fname = str;
    toneAttr.name = str;
}

void CPat8Tone::drawPreview(TMTC& tc, const sBox& reqBox) const {
    sBox box;
    if (!clipToImage(tc, reqBox, box)) return;
    if (memCH->isEnable()) {
        forEachTile(box, memCH->size(), [&](const sBox& t) {
            tc.copyArea(*memCH, t._pos(), sBox{0, 0, t.w, t.h});
        });
    }
    tc.effectXor(box, 0x00FFFFFF);
}

void CPat8Tone::releaseMaker() {
    ownedMaker.reset();
    toneMaker = nullptr;
    ownMaker = false;
}

// A maker passed in is held as a raw pointer and has to outlive its use here. When the cell or
// buildTone is refused, the old maker is already gone, while toneAttr, enable and the image still
// hold their former values.
bool CPat8Tone::build(const SToneAttr* attr, CToneMaker* maker, bool mk, const TChannel* ch) {
    if (attr == nullptr) return false;
    releaseMaker();
    if (maker != nullptr) {
        toneMaker = maker;
    } else {
        ownedMaker = std::make_unique<CToneMaker>();
        toneMaker = ownedMaker.get();
        ownMaker = true;
    }
    // An image with mk false skips buildTone, leaving the maker in the state it came in.
    if (ch == nullptr || mk) {
        float cell = 0;
        if (!toneCellSize(*attr, cell)) return false;
        // The range is checked before the cast; a pattern number outside it falls back to
        // tptRhomboid.
        const eTonePatType pat = attr->pattern >= 0 && attr->pattern < tptMaxNum
                                     ? static_cast<eTonePatType>(attr->pattern)
                                     : tptRhomboid;
        if (!toneMaker->buildTone(pat, cell, attr->degree, attr->percent, attr->band)) return false;
    }
    toneAttr = *attr;
    setEnable(true);
    if (ch != nullptr) return update(*ch);
    toneMaker->fill(*memCH, 0, 0);
    return true;
}

// Works from the maker, not from the stored image, and applies neither ofs nor Fnega, unlike
// getValue. The maker is read through a const reference shared by the parallel calls, and each
// call of the lambda writes just the rows b to e - 1 it is given.
void CPat8Tone::drawImageWithOffset(TMTC& tc, const sBox& reqBox, int32_t dx, int32_t dy) const {
    sBox box;
    if (!enable || toneMaker == nullptr || !clipToImage(tc, reqBox, box)) return;
    const CToneMaker& mk = *toneMaker;
    parallelFor(box.y, box.y + box.h, rowGrain(box.w), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            uint8_t* d = tc.seek(box.x, y);
            const int32_t ty = static_cast<int32_t>(uint32_t(y) + uint32_t(dy));
            for (int32_t i = 0; i < box.w; ++i, d += 4) {
                const int32_t tx = static_cast<int32_t>(uint32_t(box.x + i) + uint32_t(dx));
                putGreyKeepAlpha(d, static_cast<uint8_t>(255 - mk.getTone(tx, ty)));
            }
        }
    });
}
