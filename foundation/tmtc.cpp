/*
 * Implements a 32-bit image held as one pixel block with a table of row offsets: sizing,
 * single-pixel access, fills, masks, copies and blits. Resize sets up the block, the table and the
 * sides together, and the other methods rely on the three agreeing. The rectangle methods mostly
 * follow one path: refuse an empty image, clip the box, then walk the rows in a loop that does no
 * clipping itself, often an NC method. Blending variants differ in the put function handed to that
 * loop, so a new mode usually needs just another put.
 */
#include "foundation/tmtc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "base/bmpinfo.h"
#include "foundation/channel.h"
#include "foundation/colormath.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "platform/bitmapsurface.h"
#include "platform/debugout.h"

// Accepts the header sizes 40, 108 and 124 (the plain, V4 and V5 info headers) and gives 0 for
// others, so a caller must take 0 as an unknown resolution.
int32_t dpiFromInfoHeader(const sBitmapInfoHeader& info) {
    if (info.biSize != 40 && info.biSize != 108 && info.biSize != 124) return 0;
    // Pixels per metre become pixels per inch, and adding 0.41 before the cut to an integer lifts
    // values just below a whole number: 11811 per metre is 299.9994 and gives 300, while 3780 is
    // 96.012 and gives 96.
    return static_cast<int32_t>(double(info.biXPelsPerMeter) * 2.54 / 100.0 + 0.41);
}

// ---- construction and display -------------------------------------------------------------

TMTC::TMTC(int32_t x, int32_t y) {
    Resize(x, y);
}

TMTC::TMTC(const sSize& sz) {
    Resize(sz.x, sz.y);
}

// The base starts from its default constructor and not from src, so the new image gets its own
// block in Resize. If that fails the image stays empty and nothing is copied.
TMTC::TMTC(const TMTC& src) : CDibCore() {
    if (Resize(src.m_dwWidth, src.m_dwHeight)) copyBuffer(src);
}

TMTC::TMTC(platform::BitmapSurface& src) {
    if (!Resize(src.width(), src.height())) return;
    copyArea(src, sPos{0, 0}, sBox{0, 0, src.width(), src.height()});
    // copyArea brings over whole words, so the fourth byte is whatever the surface held there;
    // setting it to 255 makes the image opaque.
    setAlphaAll(255);
}

bool TMTC::Resize(int32_t x, int32_t y) {
    // An unchanged size returns before anything is released, so the pixels survive; callers that
    // need a blank image must clear it themselves.
    if (isEnable() && m_dwWidth == x && m_dwHeight == y) return true;
    uint64_t bytes = 0;
    if (!imageBytesFor(x, y, 4, bytes)) {
        // Negative sides or a block too large for the row offsets: refused, and the image is
        // left empty so that no caller goes on with the old size.
        freeMembers();
        return false;
    }
    // A block of exactly the asked size is reused; its content stays, read with the new width.
    ZeroedBlock kept;
    // The block counts for reuse just when this image owns it and is using it. It is moved out
    // here so that freeMembers below cannot release it. Going from 100 x 50 to 50 x 100 keeps the
    // block, as both take 20000 bytes.
    if (bytes > 0 && m_ownBuffer && m_pBuffer == m_ownBuffer.get() &&
        uint64_t(getImageDataBytes()) == bytes) {
        kept = std::move(m_ownBuffer);
    }
    freeMembers();
    if (bytes == 0) {
        // Nothing to hold: true, but the image is not enabled.
        m_dwWidth = x;
        m_dwHeight = y;
        return true;
    }
    bool ok;
    if (kept) {
        m_ownBuffer = std::move(kept);
        m_pBuffer = m_ownBuffer.get();
        ok = true;
    } else {
        ok = allocBuffer(bytes);
    }
    // The table is needed for a reused block too, since the number and length of the rows may have
    // changed while the byte count did not.
    ok = ok && allocTable(y);
    if (!ok) {
        freeMembers();
        debugOut("TMTC::Resize: caught an exception!\\n");
        return false;
    }
    // The sides are set after both allocations have succeeded, so a failure cannot leave a size
    // without pixels behind it.
    m_dwWidth = x;
    m_dwHeight = y;
    // Offsets are in bytes and rows run top-down: with x = 10, row 3 starts at byte 120. The size
    // check at the top keeps these products within the table's range.
    for (int32_t i = 0; i < y; ++i) m_pTable[i] = 4 * x * i;
    return true;
}

// A negative side counts as 0, because cast directly to unsigned it would become a huge factor.
// The product is formed in 64 bits before it is narrowed.
uint32_t TMTC::getImageDataBytes() const {
    return static_cast<uint32_t>(uint64_t(uint32_t(std::max(0, m_dwWidth))) *
                                 uint64_t(uint32_t(std::max(0, m_dwHeight))) * 4);
}

int32_t TMTC::bltDIB(platform::DeviceContext& dc, int32_t x, int32_t y) const {
    if (!isEnable()) return 0;
    // The block is handed over in its own row order: top-down for this kind, bottom-up for the
    // kinds that store rows the other way.
    return dc.drawBits32(x, y, m_dwWidth, m_dwHeight, m_pBuffer, isTopDown());
}

// ---- pixel access -------------------------------------------------------------------------

bool TMTC::setColor(int32_t x, int32_t y, uint32_t col, uint32_t a) {
    if (!inside(x, y) || !isEnable()) return false;
    pixelPutBlend(pixelAt(x, y), col, a);
    return true;
}

// Same checks as setColor but a different put, and a position outside the image is dropped without
// any report to the caller.
void TMTC::pv11_PixelPut(int32_t x, int32_t y, uint32_t color, uint32_t alpha) {
    if (!inside(x, y) || !isEnable()) return;
    pixelPutHalfDelta(pixelAt(x, y), color, alpha);
}

// Tests neither the position nor the image, so the caller must already know that (x, y) lies
// inside an enabled image; PixelGet is the reader for other cases.
uint32_t TMTC::getColor(int32_t x, int32_t y) const {
    return loadWord(pixelAt(x, y));
}

uint32_t TMTC::PixelGet(int32_t x, int32_t y) const {
    // The grey and summing readers below go through this method, so for an image without pixels
    // they work with a word of 0: no colour and alpha 0.
    if (!isEnable()) return 0;
    return loadWord(seekInside(x, y));
}

uint8_t TMTC::PixelGetY(int32_t x, int32_t y) const {
    return static_cast<uint8_t>(calcGray(sBGRA::fromWord(PixelGet(x, y))));
}

void TMTC::PixelGetAdd(int32_t x, int32_t y, int32_t& R, int32_t& G, int32_t& B) const {
    const sBGRA p = sBGRA::fromWord(PixelGet(x, y));
    R += p.R;
    G += p.G;
    B += p.B;
}

void TMTC::sumPixel(int32_t x, int32_t y, sdRGBA& col) const {
    const sBGRA p = sBGRA::fromWord(PixelGet(x, y));
    col.r += p.R;
    col.g += p.G;
    col.b += p.B;
}

// Adds the pixel laid over blendcol by the pixel's own alpha. An image without pixels reads as
// alpha 0 and so adds blendcol itself.
void TMTC::sumAlphaPixel(int32_t x, int32_t y, const sBGRA* blendcol, sdRGBA& sumcol) const {
    if (blendcol == nullptr) return;
    const sBGRA p = sBGRA::fromWord(PixelGet(x, y));
    const uint32_t a = p.A;
    // Each term is cut to an integer before it is added: blendcol 100, pixel 200 and alpha 51 give
    // (20400 + 10200) / 255 = 120.
    sumcol.r += (uint32_t(blendcol->R) * (255 - a) + uint32_t(p.R) * a) / 255;
    sumcol.g += (uint32_t(blendcol->G) * (255 - a) + uint32_t(p.G) * a) / 255;
    sumcol.b += (uint32_t(blendcol->B) * (255 - a) + uint32_t(p.B) * a) / 255;
}

// ---- fills --------------------------------------------------------------------------------

void TMTC::PixelFill(uint32_t color) {
    fillAll(color);
}

void TMTC::fillAll(uint32_t color) {
    if (!isEnable()) return;
    for (int32_t y = 0; y < m_dwHeight; ++y) fillWords(seek(0, y), m_dwWidth, color);
}

void TMTC::fillAllRGBA(uint32_t color) {
    // Swaps the lowest and third bytes to turn red-first order into the image's own, leaving green
    // and alpha in place: 0x11223344 becomes 0x11443322.
    fillAll((color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu));
}

void TMTC::fillImageAll(uint32_t color) {
    // The mask leaves out the top byte, so every pixel keeps its alpha and just the colour
    // changes, unlike fillAll.
    maskImage(sBox{0, 0, m_dwWidth, m_dwHeight}, 0x00FFFFFFu, color);
}

void TMTC::AlphaClear() {
    maskImage(sBox{0, 0, m_dwWidth, m_dwHeight}, 0xFF000000u, 0);
}

// Bits set in mask are taken from data and the others stay as they are: mask 0xFF000000 with data
// 0x80000000 turns 0x10ABCDEF into 0x80ABCDEF. The box is a copy, so clipping it does not reach
// the caller.
bool TMTC::maskImage(sBox box, uint32_t mask, uint32_t data) {
    if (!isEnable() || !clipping(box)) return false;
    const uint32_t keep = ~mask;
    const uint32_t put = data & mask;
    for (int32_t j = 0; j < box.h; ++j) {
        uint8_t* p = seek(box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i, p += 4) storeWord(p, put | (loadWord(p) & keep));
    }
    return true;
}

bool TMTC::setAlphaPart(const sBox& box, uint8_t val) {
    return maskImage(box, 0xFF000000u, uint32_t(val) << 24);
}

void TMTC::setAlphaAll(uint8_t val) {
    maskImage(sBox{0, 0, m_dwWidth, m_dwHeight}, 0xFF000000u, uint32_t(val) << 24);
}

bool TMTC::fillBox(sBox& box, uint32_t col, uint32_t a) {
    return fillBox(box, col, a, pixelPutBlend);
}

bool TMTC::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col, uint32_t a) {
    sBox b{x, y, w, h};
    return fillBox(b, col, a);
}

// Clipping works on the caller's box, which therefore comes back as the area really filled; the
// overloads taking x, y, w and h clip a local box instead.
bool TMTC::fillBox(sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut) {
    if (!isEnable() || !clipping(box)) return false;
    return fillBoxNC(box, col, a, fnPut);
}

// Does no clipping, so the box must already lie inside an enabled image; a null fnPut is the one
// case refused here.
bool TMTC::fillBoxNC(const sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut) {
    if (fnPut == nullptr) return false;
    for (int32_t j = 0; j < box.h; ++j) {
        psBGRA p = pixelAt(box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i) fnPut(p + i, col, a);
    }
    return true;
}

// Without an alpha argument the colour is stored and not mixed: each pixel word is replaced, its
// alpha byte included.
bool TMTC::fillBox(sBox& box, uint32_t col) {
    if (!isEnable() || !clipping(box)) return false;
    fillBoxNC(box, col);
    return true;
}

bool TMTC::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col) {
    sBox b{x, y, w, h};
    return fillBox(b, col);
}

bool TMTC::fillBoxC(const sBox& box, uint32_t col) {
    // Clipping a local copy leaves the caller's box untouched, as the const parameter promises.
    sBox b = box;
    return fillBox(b, col);
}

void TMTC::fillBoxNC(const sBox& box, uint32_t col) {
    for (int32_t j = 0; j < box.h; ++j) fillWords(seek(box.x, box.y + j), box.w, col);
}

bool TMTC::pv11_BltFill(sBox& box, uint32_t color, uint32_t alpha) {
    return fillBox(box, color, alpha, pixelPutHalfDelta);
}

bool TMTC::pv11_BltFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color,
                        uint32_t alpha) {
    sBox b{x, y, w, h};
    return pv11_BltFill(b, color, alpha);
}

// ---- copies -------------------------------------------------------------------------------

bool TMTC::copyArea(int32_t dx, int32_t dy, const TMTC& src) {
    return copyArea(src, sPos{dx, dy}, sBox{0, 0, src.m_dwWidth, src.m_dwHeight});
}

bool TMTC::copyArea(const TMTC& src, sPos dpos, sBox sbox) {
    if (!isEnable() || !src.isEnable()) return false;
    // Position and box are clipped together against both images, so that source and destination
    // stay aligned; both are local copies here.
    if (!clipBltArea(size(), src.size(), dpos, sbox)) return false;
    copyAreaNC(src, dpos, sbox);
    return true;
}

bool TMTC::copyArea(platform::BitmapSurface& src, sPos dpos, sBox sbox) {
    // The surface is switched to 32 bits before its size and lines are read, because the row copy
    // below counts 4 bytes per pixel.
    if (!isEnable() || !src.switchTo32()) return false;
    if (!clipBltArea(size(), sSize{src.width(), src.height()}, dpos, sbox)) return false;
    for (int32_t j = 0; j < sbox.h; ++j) {
        const uint8_t* line = src.scanLine32(sbox.y + j);
        // A missing line ends the copy with false, but rows already copied stay in the image.
        if (line == nullptr) return false;
        std::memcpy(seek(dpos.X, dpos.Y + j), line + 4 * size_t(sbox.x), 4 * size_t(sbox.w));
    }
    return true;
}

bool TMTC::copyArea(const TChannel& ch, sPos dpos, sBox sbox) {
    if (!isEnable() || !ch.isEnable()) return false;
    if (!clipBltArea(size(), ch.size(), dpos, sbox)) return false;
    for (int32_t j = 0; j < sbox.h; ++j) {
        uint8_t* d = seek(dpos.X, dpos.Y + j);
        const uint8_t* s = ch.seek(sbox.x, sbox.y + j);
        for (int32_t i = 0; i < sbox.w; ++i) {
            const uint32_t v = s[i];
            // A channel value of 0 becomes a wholly transparent pixel and any other an opaque
            // grey: 128 gives 0xFF808080, and even 1 gives alpha 255.
            storeWord(d + 4 * size_t(i), v > 0 ? (0xFF000000u | (v << 16) | (v << 8) | v) : 0);
        }
    }
    return true;
}

bool TMTC::copyArea(const TChannel& ch, sPos dpos, sBox sbox, uint32_t col,
                    fptrPixelPut4core fnPut) {
    if (!isEnable() || !ch.isEnable() || fnPut == nullptr) return false;
    if (!clipBltArea(size(), ch.size(), dpos, sbox)) return false;
    for (int32_t j = 0; j < sbox.h; ++j) {
        psBGRA d = pixelAt(dpos.X, dpos.Y + j);
        const uint8_t* s = ch.seek(sbox.x, sbox.y + j);
        // The channel acts as a mask here: its value is the alpha at which col is put, so one
        // colour is drawn in the channel's shape.
        for (int32_t i = 0; i < sbox.w; ++i) fnPut(d + i, col, s[i]);
    }
    return true;
}

void TMTC::copyAreaNC(const TMTC& src, const sBox& box) {
    copyAreaNC(src, box._pos(), box);
}

void TMTC::copyAreaNC(const TMTC& src, const sPos& dpos, const sBox& box) {
    // A negative width would turn into a huge byte count in the size_t cast below.
    if (box.w <= 0) return;
    for (int32_t j = 0; j < box.h; ++j) {
        // memmove: a copy inside one image may overlap within a row.
        std::memmove(seek(dpos.X, dpos.Y + j), src.seek(box.x, box.y + j), 4 * size_t(box.w));
    }
}

// Copies raw bytes from the start of the block, as many as the smaller image holds. Rows are not
// realigned, so the picture keeps its shape just when both widths are equal. Copying onto itself
// is skipped, since memcpy must not be given overlapping ranges.
void TMTC::copyBuffer(const TMTC& src) {
    if (!isEnable() || !src.isEnable() || &src == this) return;
    const size_t n = std::min(getImageDataBytes(), src.getImageDataBytes());
    std::memcpy(m_pBuffer, src.m_pBuffer, n);
}

bool TMTC::copyToChannel(TChannel& ch, sPos point, fptrCopyToChannel fn, sBox box) const {
    if (!isEnable() || !ch.isEnable() || fn == nullptr) return false;
    // The channel is the destination, so its size comes first and point is the position clipped
    // against it.
    if (!clipBltArea(ch.size(), size(), point, box)) return false;
    for (int32_t j = 0; j < box.h; ++j) {
        uint8_t* d = ch.seek(point.X, point.Y + j);
        const sBGRA* s = pixelAt(box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i) fn(d + i, s + i);
    }
    return true;
}

namespace {

void storeGray(uint8_t* dst, const sBGRA* src) {
    *dst = static_cast<uint8_t>(calcGray(*src));
}

}  // namespace

bool TMTC::toGrayChannelPart(TChannel& ch, sPos point, sBox box) const {
    return copyToChannel(ch, point, storeGray, box);
}

bool TMTC::toGrayChannel(TChannel& ch) const {
    return toGrayChannelPart(ch, sPos{0, 0}, sBox{0, 0, m_dwWidth, m_dwHeight});
}

// ---- blits --------------------------------------------------------------------------------

namespace {

// box of src to dpos in dst at opacity a: a copy at 255, nothing (false) at 0, else fnPut at a.
bool bltAtOpacity(const TMTC& src, TMTC& dst, sPos dpos, sBox box, uint32_t a,
                  fptrPixelPut4core fnPut) {
    // At 255 fnPut is not called: source words replace the destination with their alpha, so a
    // half-transparent source pixel is stored as it is and not blended.
    if (a == 255) return dst.copyArea(src, dpos, box);
    if (a == 0) return false;
    return src.bltPartEx2(dst, dpos, box, a, fnPut);
}

}  // namespace

bool TMTC::pv11_Blt(TMTC& dst, int32_t x, int32_t y, uint32_t alpha) const {
    return pv11_BltPart(dst, sPos{x, y}, sBox{0, 0, m_dwWidth, m_dwHeight}, alpha);
}

bool TMTC::pv11_BltPart(TMTC& dst, sPos dpos, sBox box, uint32_t alpha) const {
    return bltAtOpacity(*this, dst, dpos, box, alpha, pixelPutHalfDelta);
}

bool TMTC::pv11_BltPart(TMTC& dst, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                        int32_t y, uint32_t alpha) const {
    return pv11_BltPart(dst, sPos{x, y}, sBox{sx, sy, w, h}, alpha);
}

bool TMTC::bltEx(TMTC& dst, int32_t x, int32_t y, uint32_t a) const {
    return bltEx(dst, sPos{x, y}, sBox{0, 0, m_dwWidth, m_dwHeight}, a);
}

bool TMTC::bltEx(TMTC& dst, sPos dp, sBox sbx, uint32_t a) const {
    return bltAtOpacity(*this, dst, dp, sbx, a, pixelPutBlend);
}

bool TMTC::bltPartEx2(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, uint32_t alpha, fptrPixelPut4core fnPut) const {
    return bltPartEx2(target, sPos{x, y}, sBox{sx, sy, w, h}, alpha, fnPut);
}

bool TMTC::bltPartEx2(TMTC& target, sPos dpos, sBox box, uint32_t alpha,
                      fptrPixelPut4core fnPut) const {
    if (!isEnable() || !target.isEnable() || fnPut == nullptr) return false;
    if (!clipBltArea(target.size(), size(), dpos, box)) return false;
    // The result tells that the areas overlap, not that pixels changed: with alpha 0 the NC method
    // draws nothing and this still returns true.
    bltPartEx2NC(target, dpos, box, alpha, fnPut);
    return true;
}

void TMTC::bltPartEx2NC(TMTC& target, const sPos& dpos, const sBox& box, uint32_t alpha,
                        fptrPixelPut4core fnPut) const {
    if (alpha == 0 || fnPut == nullptr) return;
    for (int32_t j = 0; j < box.h; ++j) {
        psBGRA d = target.pixelAt(dpos.X, dpos.Y + j);
        const uint8_t* s = seek(box.x, box.y + j);
        // The source word is passed whole, so its own alpha byte reaches fnPut beside the alpha of
        // the blit.
        for (int32_t i = 0; i < box.w; ++i) fnPut(d + i, loadWord(s + 4 * size_t(i)), alpha);
    }
}

bool TMTC::BltMulPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, uint32_t alpha) const {
    // Goes straight to bltPartEx2 and not through bltAtOpacity, because full opacity must still
    // multiply and not turn into a copy; the add and subtract variants do the same.
    return bltPartEx2(target, sx, sy, w, h, x, y, alpha, pixelPutMultiply);
}

bool TMTC::BltAddPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, uint32_t alpha) const {
    return bltPartEx2(target, sx, sy, w, h, x, y, alpha, pixelPutAdd);
}

bool TMTC::BltSubPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, uint32_t alpha) const {
    return bltPartEx2(target, sx, sy, w, h, x, y, alpha, pixelPutSub);
}

bool TMTC::BltMul(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const {
    return BltMulPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::BltAdd(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const {
    return BltAddPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::BltSub(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const {
    return BltSubPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::bltPartEx(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                     int32_t y, uint32_t alpha, fptrBltLine fnLine) const {
    // Here an alpha of 0 gives false, unlike bltPartEx2. The line function receives a whole
    // clipped row at once and must itself stay within box.w pixels.
    if (alpha == 0 || fnLine == nullptr) return false;
    if (!isEnable() || !target.isEnable()) return false;
    sPos dpos{x, y};
    sBox box{sx, sy, w, h};
    if (!clipBltArea(target.size(), size(), dpos, box)) return false;
    for (int32_t j = 0; j < box.h; ++j)
        fnLine(target.pixelAt(dpos.X, dpos.Y + j), pixelAt(box.x, box.y + j), box.w, alpha);
    return true;
}

bool TMTC::bltWithKey(const TMTC& src, const sPos& pos, uint32_t key, uint32_t alpha) {
    if (!isEnable() || !src.isEnable()) return false;
    sPos dpos = pos;
    sBox box{0, 0, src.m_dwWidth, src.m_dwHeight};
    if (!clipBltArea(size(), src.size(), dpos, box)) return false;
    // The key is compared by colour alone: key 0x00FF00FF skips 0x80FF00FF as well as 0xFFFF00FF.
    // Pixels that differ are blended at alpha.
    const uint32_t keyColour = key & 0x00FFFFFFu;
    for (int32_t j = 0; j < box.h; ++j) {
        psBGRA d = pixelAt(dpos.X, dpos.Y + j);
        const uint8_t* s = src.seek(box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i) {
            const uint32_t w = loadWord(s + 4 * size_t(i));
            if ((w & 0x00FFFFFFu) != keyColour) pixelPutBlend(d + i, w, alpha);
        }
    }
    return true;
}

bool TMTC::bltWithKey(const TMTC& src, int32_t x, int32_t y, uint32_t key, uint32_t alpha) {
    return bltWithKey(src, sPos{x, y}, key, alpha);
}

// Lays n pixels over an opaque background and makes them opaque; the top byte of bgCol is ignored.
// Each pixel is read into a local before it is stored, so dst and src may be the same row.
void flattenPixels(sBGRA* dst, const sBGRA* src, int32_t n, uint32_t bgCol) {
    const int32_t bgB = int32_t(bgCol & 0xFF);
    const int32_t bgG = int32_t((bgCol >> 8) & 0xFF);
    const int32_t bgR = int32_t((bgCol >> 16) & 0xFF);
    auto flatten = [](int32_t bg, int32_t c, int32_t a) {
        // The arithmetic is signed because c may be darker than bg: bg 255, c 0 and a 128 give 255
        // - 32640 / 255 = 127. Alpha 0 gives bg exactly.
        return static_cast<uint8_t>(bg + (c - bg) * a / 255);
    };
    for (int32_t x = 0; x < n; ++x) {
        sBGRA p = src[x];
        if (p.A != 255) {
            const int32_t a = p.A;
            p.B = flatten(bgB, p.B, a);
            p.G = flatten(bgG, p.G, a);
            p.R = flatten(bgR, p.R, a);
            p.A = 255;
        }
        dst[x] = p;
    }
}

// Works in place and keeps 4 bytes per pixel: what goes is the transparency, as each pixel ends
// with alpha 255 over bgCol.
void TMTC::convert32to24(uint32_t bgCol) {
    if (!isEnable()) return;
    for (int32_t y = 0; y < m_dwHeight; ++y)
        flattenPixels(pixelAt(0, y), pixelAt(0, y), m_dwWidth, bgCol);
}
