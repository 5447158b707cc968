#pragma once

// The plain 32-bit image: views, flow images, previews, thumbnails, pen tips, decoded files
// and the scratch images of every engine.  Pixels are sBGRA (B, G, R, A bytes in memory,
// readable as one word 0xAARRGGBB); rows are stored top-down, row 0 first, so
// m_pTable[y] = 4 x width x y.  Routines that step from row to row do it through each image's
// own row table or getSkipLineSize, so they work as well on the kinds that store rows
// bottom-up.
//
// Operations that take a box clip it first and return false, changing nothing, when nothing is
// left.  The routines named ...NC do not clip: their caller guarantees the area lies inside.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"
#include "foundation/dibcore.h"
#include "foundation/pixelputfn.h"

class ByteReader;
class TChannel;
class TStream;
struct sBitmapInfoHeader;
struct sTCMixParam;
namespace platform {
class BitmapSurface;
class DeviceContext;
}  // namespace platform

// Stores something of the 32-bit pixel src into the channel byte dst (copyToChannel).
using fptrCopyToChannel = void (*)(uint8_t* dst, const sBGRA* src);

// The resolution a bitmap information header gives: for a header size of 40, 108 or 124,
// trunc(biXPelsPerMeter x 2.54 / 100 + 0.41) (2834 gives 72, 3779 gives 96); else 0.
int32_t dpiFromInfoHeader(const sBitmapInfoHeader& info);

// n pixels of src into dst (which may be src), each with A not 255 flattened onto bgCol
// (0x00RRGGBB) and made opaque: per colour byte c, bg + (c - bg) x A / 255, truncated toward
// zero.
void flattenPixels(sBGRA* dst, const sBGRA* src, int32_t n, uint32_t bgCol);

class TMTC : public CDibCore {
  public:
    // The largest side a BMP file may give.
    static constexpr int32_t kMaxBmpSide = 10000;
    // The largest BMP file the file form of loadBitmap reads.
    static constexpr uint64_t kMaxBmpFileBytes = 512ull << 20;

    // ---- construction and display (tmtc.cpp) ----
    TMTC() = default;
    // Of the given size (through Resize); empty when that fails.
    TMTC(int32_t x, int32_t y);
    explicit TMTC(const sSize& sz);
    // A copy of src: Resize to its size, then copyBuffer when that succeeded.
    explicit TMTC(const TMTC& src);
    // A copy of a window-system bitmap: Resize to its size, copyArea of the whole bitmap to
    // (0, 0), then every alpha byte 255.
    explicit TMTC(platform::BitmapSurface& src);
    ~TMTC() override = default;

    TMTC& operator=(const TMTC&) = delete;

    using CDibCore::Resize;
    // Keeps the content when the size is already x by y, and reuses the block when it has
    // exactly x x y x 4 bytes.  Refuses negative sides and blocks whose byte offsets would not
    // fit the row table's 32-bit values.  A side of 0 gives true and no block.
    bool Resize(int32_t x, int32_t y) override;
    uint32_t getImageDataBytes() const override;
    uint32_t getPixelBytes() const override { return 4; }
    int32_t getSkipLineSize() const override { return m_dwWidth; }
    uint8_t* seek(int32_t x, int32_t y) const override { return getPixelAddr32(FTCDS(), x, y); }

    // Draws the whole image into dc at (x, y); the result of the device context's call.
    int32_t bltDIB(platform::DeviceContext& dc, int32_t x, int32_t y) const;

    // ---- pixel access (inside means 0 <= x < width and 0 <= y < height) ----
    // pixelPutBlend of col at alpha a when inside; whether inside.
    bool setColor(int32_t x, int32_t y, uint32_t col, uint32_t a);
    // pixelPutHalfDelta when inside.
    void pv11_PixelPut(int32_t x, int32_t y, uint32_t color, uint32_t alpha);
    // The pixel word, unchecked.
    uint32_t getColor(int32_t x, int32_t y) const;
    // The pixel word at the point clamped into the image.
    uint32_t PixelGet(int32_t x, int32_t y) const;
    // The grey value (calcGray) of the clamped pixel.
    uint8_t PixelGetY(int32_t x, int32_t y) const;
    // Adds the clamped pixel's R, G, B to three counters.
    void PixelGetAdd(int32_t x, int32_t y, int32_t& R, int32_t& G, int32_t& B) const;
    // Adds the clamped pixel's R, G, B to col.r, col.g, col.b (col.a untouched).
    void sumPixel(int32_t x, int32_t y, sdRGBA& col) const;
    // The clamped pixel (alpha A) over blendcol: sumcol.r += (blendcol.R x (255 - A) + R x A)
    // div 255, the same for g and b.
    void sumAlphaPixel(int32_t x, int32_t y, const sBGRA* blendcol, sdRGBA& sumcol) const;

    // ---- fills ----
    void PixelFill(uint32_t color);
    void fillAll(uint32_t color);
    // A platform colour 0x00BBGGRR becomes 0x00RRGGBB (bytes 0 and 2 exchanged, byte 3 kept).
    void fillAllRGBA(uint32_t color);
    // Colour set, alpha kept.
    void fillImageAll(uint32_t color);
    // Alpha 0, colour kept.
    void AlphaClear();
    // Each pixel of the clipped box = (data and mask) or (pixel and not mask).
    bool maskImage(sBox box, uint32_t mask, uint32_t data);
    bool setAlphaPart(const sBox& box, uint8_t val);
    void setAlphaAll(uint8_t val);
    // pixelPutBlend of col at alpha a over the box (clipped in place).
    bool fillBox(sBox& box, uint32_t col, uint32_t a);
    bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col, uint32_t a);
    // fnPut of col at alpha a over the box (clipped in place).
    bool fillBox(sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut);
    // Unclipped: fnPut(pixel, col, a) for every pixel of the box; true.
    bool fillBoxNC(const sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut);
    // Every pixel of the box (clipped in place) replaced by col.
    bool fillBox(sBox& box, uint32_t col);
    bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col);
    // The same on a clipped copy: the caller's box is not changed.
    bool fillBoxC(const sBox& box, uint32_t col);
    // Unclipped replacement.
    void fillBoxNC(const sBox& box, uint32_t col);
    // pixelPutHalfDelta over the box (clipped in place).
    bool pv11_BltFill(sBox& box, uint32_t color, uint32_t alpha);
    bool pv11_BltFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, uint32_t alpha);

    // ---- copies into this image (clipped by clipBltArea; false when nothing remained) ----
    bool copyArea(int32_t dx, int32_t dy, const TMTC& src);
    bool copyArea(const TMTC& src, sPos dpos, sBox sbox);
    // The bitmap is switched to 32 bits per pixel first (it stays so).
    bool copyArea(platform::BitmapSurface& src, sPos dpos, sBox sbox);
    // Grey: a channel value v > 0 gives (v, v, v, 255), v = 0 the word 0.
    bool copyArea(const TChannel& ch, sPos dpos, sBox sbox);
    // fnPut(pixel, col, v) for each channel value v.
    bool copyArea(const TChannel& ch, sPos dpos, sBox sbox, uint32_t col, fptrPixelPut4core fnPut);
    // The same box of src into this image, unclipped.
    void copyAreaNC(const TMTC& src, const sBox& box);
    // The box of src to dpos, unclipped.
    void copyAreaNC(const TMTC& src, const sPos& dpos, const sBox& box);
    // The whole pixel block of src into this block.  Meant for images of the same size; only
    // as many bytes as both blocks hold are copied.
    void copyBuffer(const TMTC& src);
    // fn(channel byte, pixel) for each pixel of this image's box placed at point in ch.
    bool copyToChannel(TChannel& ch, sPos point, fptrCopyToChannel fn, sBox box) const;
    // copyToChannel storing calcGray of each pixel.
    bool toGrayChannelPart(TChannel& ch, sPos point, sBox box) const;
    bool toGrayChannel(TChannel& ch) const;

    // ---- blits from this image into dst / target ----
    bool pv11_Blt(TMTC& dst, int32_t x, int32_t y, uint32_t alpha) const;
    // Alpha 255: dst.copyArea(this, ...); alpha 0: nothing; else bltPartEx2 with
    // pixelPutHalfDelta.
    bool pv11_BltPart(TMTC& dst, sPos dpos, sBox box, uint32_t alpha) const;
    bool pv11_BltPart(TMTC& dst, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                      uint32_t alpha) const;
    // The same rule with pixelPutBlend.
    bool bltEx(TMTC& dst, int32_t x, int32_t y, uint32_t a) const;
    bool bltEx(TMTC& dst, sPos dp, sBox sbx, uint32_t a) const;
    bool bltPartEx2(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                    int32_t y, uint32_t alpha, fptrPixelPut4core fnPut) const;
    bool bltPartEx2(TMTC& target, sPos dpos, sBox box, uint32_t alpha,
                    fptrPixelPut4core fnPut) const;
    // Unclipped; nothing when alpha is 0.
    void bltPartEx2NC(TMTC& target, const sPos& dpos, const sBox& box, uint32_t alpha,
                      fptrPixelPut4core fnPut) const;
    bool BltMulPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                    int32_t y, uint32_t alpha) const;
    bool BltAddPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                    int32_t y, uint32_t alpha) const;
    bool BltSubPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                    int32_t y, uint32_t alpha) const;
    bool BltMul(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const;
    bool BltAdd(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const;
    bool BltSub(TMTC& target, int32_t x, int32_t y, uint32_t alpha) const;
    // fnLine(target row start, source row start, w, alpha) once per row of the clipped area.
    bool bltPartEx(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                   uint32_t alpha, fptrBltLine fnLine) const;

    // The whole of src blitted INTO this image at the position with pixelPutBlend at alpha,
    // skipping the source pixels whose colour (low 24 bits) is that of key.
    bool bltWithKey(const TMTC& src, const sPos& pos, uint32_t key, uint32_t alpha);
    bool bltWithKey(const TMTC& src, int32_t x, int32_t y, uint32_t key, uint32_t alpha);

    // Every pixel with A not 255 flattened onto bgCol (0x00RRGGBB) and made opaque
    // (flattenPixels over each row).
    void convert32to24(uint32_t bgCol);

    // ---- BMP files (tmtc_bmp.cpp) ----
    // Reads a BMP from the reader's position: 24-bit and 32-bit files, plain or with bit fields
    // (three masks, which must be R 0x00FF0000, G 0x0000FF00, B 0x000000FF: the plain byte order;
    // other masks are refused), and 8-bit palette files, bottom-up or top-down.  File rows are
    // stored as they come, so a bottom-up file comes out upside down (callers that show it follow
    // with flipTB); a top-down file is stored in the same order a bottom-up one would be.  dpi,
    // when given, receives dpiFromInfoHeader even when the load fails after the header.  False,
    // the image unchanged, for a file that is not such a BMP or is cut short; the reader is then
    // put back where it started, and after a success it stands after the pixel data.
    bool loadBitmap(ByteReader& fio, int32_t* dpi);
    // The same from a stream's position: only the bytes the headers ask for are read, and only
    // when the stream holds them (its Size from the position; for a file stream the rest of the
    // file), so nothing is allocated for sizes a short stream cannot have; after a failure the
    // stream is put back where it started.
    bool loadBitmap(TStream& fio, int32_t* dpi);
    bool loadBitmap(const std::string& path, int32_t* dpi);
    bool loadBitmap(const void* ptr, size_t len, int32_t* dpi);
    // A 24-bit (32-bit) BMP of the whole image; false, the file that was there untouched, when
    // the image is empty or any write fails.
    bool saveBitmap(const std::string& path, int32_t dpi) const;
    bool saveBitmap32(const std::string& path, int32_t dpi) const;
    // The bytes of those files.
    bool makeBitmapFile24(int32_t dpi, std::vector<uint8_t>& out) const;
    bool makeBitmapFile32(int32_t dpi, std::vector<uint8_t>& out) const;
    // A 24-bit bottom-up pixel block of the whole image (rows padded with zeros to 4 bytes)
    // and its header; ptr is emptied first.
    bool makeBMP24(int32_t dpi, sBitmapInfoHeader& info, std::vector<uint8_t>& ptr) const;
    // A 32-bit bottom-up pixel block of the box (clipped; false when empty) and its header.
    bool makeBMP32(int32_t dpi, sBox box, sBitmapInfoHeader& info, std::vector<uint8_t>& ptr) const;

    // ---- drawing, mixing and effects (tmtc_draw*.cpp) ----
    // Lines and frames.  Colours are pixel words, alphas 0..255.
    // Integer line from (x0, y0) to (x1, y1), both ends drawn, alpha going from a0 to a1;
    // fnPut only for the points inside.
    void drawLine(int32_t x0, int32_t y0, int32_t a0, int32_t x1, int32_t y1, int32_t a1,
                  uint32_t col, fptrPixelPut4core fnPut);
    // One-pixel frame, every pixel put once: top and left in colTL, right and bottom in colBR.
    // A box without width or height draws nothing.
    void frameBox(const sBox& box, uint32_t colTL, uint32_t colBR, uint32_t a,
                  fptrPixelPut4core fnPut);
    void frameBox(const sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut);
    // frameBox with pixelPutBlend.
    void drawBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col, uint32_t a);
    void drawBox(const sBox& box, uint32_t col, uint32_t a);
    void drawBox(const sBox& box, uint32_t colTL, uint32_t colBR, uint32_t a);
    // The frame of the whole image.
    void drawEdge(uint32_t colTL, uint32_t colBR, uint32_t a);
    // The clipped box filled with bg, then framed with edge at alpha a.
    void drawTextBox(const sBox& box, uint32_t bg, uint32_t edge, uint32_t a);
    // Sub-pixel line of one colour (through setColor), walked along its longer axis.
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t color, bool antialias);
    // The same walk with an alpha (0..1) going from a1 toward a2.
    void DrawALine(float x1, float y1, float a1, float x2, float y2, float a2, uint32_t color,
                   bool antialias);

    // Checkerboards and backdrops.  A cell size without width or height gives false.
    // Cells anchored at the clipped box's top-left corner: cell (i, j) is c1 when i + j is odd.
    bool fillCheckBoard(const sBox& box, const sSize& sz, uint32_t c0, uint32_t c1);
    // Cells anchored at the image origin.
    bool fillCheckBoardEx(const sBox& box, const sSize& sz, uint32_t c0, uint32_t c1);
    // Every pixel of the clipped r whose A is not 255 laid over the checkerboard anchored at
    // cp (cell numbers truncated toward zero); the pixel takes the cell colour's whole word.
    bool mixInvCheckBoard(const sRect& r, const sPos& cp, const sSize& sz, uint32_t c0,
                          uint32_t c1);
    // The same over the flat colour col.
    bool mixInvFill(const sRect& r, uint32_t col);

    // Bitwise effects, flips and turns.  Box forms clip a copy of the box; false when empty.
    bool effectOr(const sBox& box, uint32_t mask);
    bool effectAnd(const sBox& box, uint32_t mask);
    bool effectXor(const sBox& box, uint32_t mask);
    void effectXorAll(uint32_t mask);
    void FilterAnd(uint32_t mask);
    void FilterOr(uint32_t mask);
    void FilterXor(uint32_t mask);
    // Colours inverted, alpha kept.
    void FilterNot();
    bool flipTB(const sBox& box);
    void flipTB();
    void FilterUpsideDown();
    bool flipLR(const sBox& box);
    void flipLR();
    void FilterMirror();
    bool rot180(const sBox& box);
    void rot180();
    // dst(x, y) = this(w - 1 - x, h - 1 - y); dst at least this image's size (dst may be this
    // image).  False when it is smaller.
    bool FilterRotate180(TMTC& dst) const;
    // Clockwise: dest row i, column k = this pixel (i, h - 1 - k).  dest at least h x w and
    // not this image; false otherwise.
    bool FilterRotateRight(TMTC& dest) const;
    // Anticlockwise: dest row i, column k = this pixel (w - 1 - i, k).
    bool FilterRotateLeft(TMTC& dest) const;
    // Bounding rectangle of the pixels whose A is not 0; false, r unchanged, when none.
    bool findRect(sRect& r) const;

    // Reductions and stretching (tmtc_scale.cpp).  The destination's size sets the scale;
    // false when either image is empty.
    // 4 x 4 samples per destination pixel, summed and shifted right by 4.
    bool FilterSmallenHQ(TMTC& dest) const;
    // Box average of (sw div dw + 1) x (sh div dh + 1) source pixels per destination pixel.
    bool FilterSmallen(TMTC& dest) const;
    // FilterSmallen for the rectangle (dx, dy, dx + dw, dy + dh) of dest only (clipped; false
    // when empty); the scale still comes from the two whole images.
    bool FilterSmallenPart(TMTC& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh) const;
    // Nearest-neighbour copy of sbx of srcTC into dbx of this image.  The two whole boxes set
    // the scale and the place of every pixel; the destination pixels that fall off this image,
    // or whose source pixel falls off srcTC, are left as they are.  False when a box is empty or
    // no pixel is left to copy.
    bool stretchImage(const TMTC& srcTC, const sBox& dbx, const sBox& sbx);

    // Rotated blits from this image into dest around cp, rot in radians, zoom in source pixels
    // per destination pixel; pixels outside the source take rotateBackColor().  False for an
    // empty box, a zero or non-finite zoom, a non-finite angle or dest being this image.
    bool BltRotationPart(TMTC& dest, const sPos& cp, const sBox& box, float rot, float zoom) const;
    bool BltRotation(TMTC& dest, const sPos& cp, float rot, float zoom) const;
    // The same with the destination mirrored left to right.
    bool BltReversePart(TMTC& dest, const sPos& cp, const sBox& box, float rot, float zoom) const;
    bool BltReverse(TMTC& dest, const sPos& cp, float rot, float zoom) const;

    // Mixing (tmtc_mix.cpp); this image is the destination.  Per pixel the destination's A
    // becomes mulTable[A][dA], then the put runs with sA.  False, nothing changed, when sA is
    // 0, dA is above 255, the put is nullptr or nothing is left after clipping.
    bool mixWith(const TMTC& srcTC, sPos dpos, sBox box, uint32_t dA, uint32_t sA,
                 fptrPixelPut4core fnPut);
    bool mixFill(const sBox& box, uint32_t col, uint32_t dA, uint32_t sA, fptrPixelPut4core fnPut);
    // The same with mixPixelParam(pixel, source colour, sA, mix) as the put.
    bool mixWithEx(const TMTC& srcTC, sPos dpos, sBox box, uint32_t dA, uint32_t sA,
                   const sTCMixParam& mix);
    bool mixFillEx(const sBox& box, uint32_t col, uint32_t dA, uint32_t sA, const sTCMixParam& mix);

    // Anti-aliased filled circles in quarter-pixel units; alpha 0..1.  exDrawCircle puts
    // through tmtcExPut() (tmtcglobals.h), pv11_DrawCircle through pv11_PixelPut.
    void exDrawCircle(float mx, float my, float r, uint32_t color, float alpha, bool antialias,
                      bool doSmooth);
    void pv11_DrawCircle(float mx, float my, float r, uint32_t color, float alpha, bool antialias,
                         bool doSmooth);
    // ---- end of drawing, mixing and effects ----

  protected:
    psBGRA pixelAt(int32_t x, int32_t y) const {
        return reinterpret_cast<psBGRA>(getPixelAddr32(FTCDS(), x, y));
    }
    // Whether (x, y) lies inside, tested as unsigned.
    bool inside(int32_t x, int32_t y) const {
        return uint32_t(x) < uint32_t(m_dwWidth) && uint32_t(y) < uint32_t(m_dwHeight);
    }
};
