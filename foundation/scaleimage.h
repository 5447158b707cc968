#pragma once

// The area-averaging resampler behind every scaling of an image.  Each destination pixel is
// the average of the source area it covers, partly covered source pixels weighted by their
// coverage.  Positions are 16.16 fixed point, the per-pixel sums floats.
//
// CScaleImage is the engine; its kinds bind it to pairs of image kinds.  Other units derive
// their own kinds (masks, layers, filter sources) by overriding the two address operations
// seekSrc and seekDst, and where their pixels differ the accumulate and put operations.
//
// The engine's own kinds scan by bands of destination rows on every core (foundation/parallel.h),
// with the same result as one pass; kinds derived elsewhere, whose address operations may keep
// state (commit blocks, note failures), and destinations that share the source's pixels scan
// on the calling thread, unless the kind says its operations may run on several threads at
// once (scansEveryCore).
//
// Positions are carried in 64 bits inside the engine, so images whose sides exceed 32767
// pixels, and reductions of more than 32767 to 1, scale correctly; inside the 32-bit range the
// results are those of 32-bit 16.16 arithmetic.

#include <cstdint>
#include <memory>

#include "base/records.h"

class CDibCore;
class TMTC;
class TChannel;

// The running sums of one destination pixel, in the byte order of the pixels.  The 32-bit
// kinds use all four; the 8-bit kinds keep their one sum in R.
struct sScaleAcc {
    float B = 0;
    float G = 0;
    float R = 0;
    float A = 0;
};

// A weighted value joins the sums as acc + w x v, the product and the sum formed in double and
// the result stored as a float.
float addWeighted(float acc, float w, double v);
// acc += w x (B x A, G x A, R x A, A) of the 32-bit pixel p, each channel by addWeighted.
void addAlphaWeighted(sScaleAcc& acc, const uint8_t* p, float w);
// acc += w x sum, each channel by addWeighted: a partly covered row joins the sums of its area
// as its own row sum times its coverage w.
void addWeightedSums(sScaleAcc& acc, float w, const sScaleAcc& sum);

// How one source rectangle splits along one axis, in 16.16 units: the first pixel `start`, the
// covered part `lead` of that pixel when the rectangle does not begin on a pixel border, the
// number `whole` of whole pixels after it (-1 when the rectangle lies inside one pixel), the
// covered part `tail` of the pixel after those, and the length `len`.
struct sScaleSpan {
    int64_t start = 0;
    int32_t lead = 0;
    int32_t tail = 0;
    int64_t whole = 0;
    int64_t len = 0;
};

class CScaleImage {
  public:
    CScaleImage();
    virtual ~CScaleImage() = default;
    CScaleImage(const CScaleImage&) = delete;
    CScaleImage& operator=(const CScaleImage&) = delete;

    // The source box scaled into the destination box with the plain operations.  Both boxes
    // are clipped to their images first; false when either is empty (also for boxes of zero or
    // negative size), when a step rate would be 0, when an image is missing, and on any
    // exception.
    bool scale(const sBox* src, const sBox* dst);
    bool scale(const sBox& src, const sBox& dst) { return scale(&src, &dst); }
    // The same with the alpha-weighted operations.
    bool scale2(const sBox* src, const sBox* dst);
    bool scale2(const sBox& src, const sBox& dst) { return scale2(&src, &dst); }

    // The area average of the 16.16 source rectangle r written to the address dst.  r is
    // clipped to the source (0, 0, srcSize.x x 65536, srcSize.y x 65536); false, nothing
    // written, when nothing is left.
    bool calcSrcRect(uint8_t* dst, const sRect* r);
    bool calcSrcRect(uint8_t* dst, const sRect& r) { return calcSrcRect(dst, &r); }
    // The same without the clip: only r's right and bottom edges are lowered to the source's.
    // A rectangle that begins left of or above the source, or that is empty after the
    // lowering, is refused (false, nothing written) instead of being read outside the source.
    bool calcSrcRectNC(uint8_t* dst, const sRect* r);
    bool calcSrcRectNC(uint8_t* dst, const sRect& r) { return calcSrcRectNC(dst, &r); }
    // The alpha-weighted forms.
    bool calcSrcRect2(uint8_t* dst, const sRect* r);
    bool calcSrcRect2(uint8_t* dst, const sRect& r) { return calcSrcRect2(dst, &r); }
    bool calcSrcRectNC2(uint8_t* dst, const sRect* r);
    bool calcSrcRectNC2(uint8_t* dst, const sRect& r) { return calcSrcRectNC2(dst, &r); }
    // calcSrcRect (alpha false) or calcSrcRect2 (alpha true) of the 16.16 rectangle
    // [x0, x1) x [y0, y1) given in 64 bits, for callers whose positions may leave the 32-bit
    // range.
    bool calcSrcArea(uint8_t* dst, int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool alpha);

    // ---- virtual operations, in slot order; p is the address of a source pixel ----
    // acc += (R, G, B, A) of p.
    virtual void addPixel(sScaleAcc& acc, const uint8_t* p) const;
    // acc += w x (R, G, B, A).
    virtual void addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const;
    // Each channel = trunc((acc + 0.01) / weight), limited to 0..255.  Below a weight of 1
    // (source areas smaller than a pixel, when enlarging) the bias is added after the
    // division, trunc(acc / weight + 0.01): before it, it would grow with 1 / weight and
    // brighten every such pixel.  A weight that is not above 0 writes nothing.
    virtual void putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const;
    // acc += (R x A, G x A, B x A, A).
    virtual void addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const;
    // acc += w x (R x A, G x A, B x A, A).
    virtual void addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const;
    // When the alpha sum is not 0: colour = trunc(acc.colour / acc.A + 0.01) and
    // A = trunc(acc.A / weight + 0.01), limited to 0..255; when it is 0 the pixel becomes
    // white with A = 0.  A weight that is not above 0 writes nothing.
    virtual void putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const;
    // Addresses of source and destination pixel (x, y).
    virtual uint8_t* seekSrc(int32_t x, int32_t y) const = 0;
    virtual uint8_t* seekDst(int32_t x, int32_t y) const = 0;

    // ---- fields ----
    sSize srcSize;
    sSize dstSize;
    sBox srcBox;
    sBox dstBox;
    // Source pixels per destination pixel, 16.16 (saturated when a reduction exceeds 32767
    // to 1; the scan itself uses the 64-bit value).
    sFXPos rate;

  protected:
    // Whether the images behind seekSrc (seekDst) are there and hold at least srcSize
    // (dstSize) pixels.  The engine reads or writes nothing when they are not.
    virtual bool sourceReady() const { return true; }
    virtual bool destReady() const { return true; }
    // Whether the scan of the virtual operations may cut the destination rows into bands on
    // every core: a kind answers true only while its seekSrc and seekDst change no shared state
    // and its destination shares no pixels with its source.
    virtual bool scansEveryCore() const { return false; }

    // The scan over the prepared boxes with 64-bit rates, and the average of one split
    // rectangle into dst.  The engine's own kinds replace them with copies in which their
    // pixel operations are called directly.
    virtual void scanBoxes(bool alpha, int64_t rateX, int64_t rateY);
    virtual void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha);
    // calcSrcArea without any clip, for kinds whose seekSrc answers for every position (an
    // undefined colour outside the image): every pixel the rectangle covers is asked for, and
    // the sums are divided by the whole area.  False, nothing written, when the rectangle is
    // empty or the source is not there.  The work grows with the rectangle's area.
    bool calcSrcAreaUnclipped(uint8_t* dst, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                              bool alpha);

  private:
    bool prepareAndScan(const sBox* src, const sBox* dst, bool alpha);
    bool srcRectClipped(uint8_t* dst, const sRect* r, bool alpha);
    bool srcRectNoClip(uint8_t* dst, const sRect* r, bool alpha);
};

// ---- kinds ----

// 32-bit image to 32-bit image.
class CScaleImageTMTC final : public CScaleImage {
  public:
    // A scaler made with no destination serves calcSrcRect, which writes through the address
    // it is given.
    explicit CScaleImageTMTC(const TMTC* src = nullptr, TMTC* dst = nullptr);
    // Stores the images, copies the source's size and the destination's (0 for none).
    void reset(const TMTC* src, TMTC* dst);

    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    const TMTC* srcImg = nullptr;
    TMTC* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;
    void scanBoxes(bool alpha, int64_t rateX, int64_t rateY) override;
    void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) override;
};

// 8-bit channel to 32-bit image as grey.  The channel has no alpha, so the alpha-weighted
// operations are the plain ones here (the 32-bit forms would read four bytes per byte).
class CScaleImageCH2TMTC final : public CScaleImage {
  public:
    explicit CScaleImageCH2TMTC(const TChannel* src = nullptr, TMTC* dst = nullptr);
    void reset(const TChannel* src, TMTC* dst);

    // One float sum of the byte.
    void addPixel(sScaleAcc& acc, const uint8_t* p) const override;
    void addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const override;
    // B = G = R = trunc(sum / weight) limited to 0..255, A = 255.
    void putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
    void addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const override;
    void addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const override;
    void putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    const TChannel* srcImg = nullptr;
    TMTC* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;
    void scanBoxes(bool alpha, int64_t rateX, int64_t rateY) override;
    void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) override;
};

// The 8-bit kinds: one sum per pixel.  As for the channel to grey kind, the alpha-weighted
// operations are the plain ones.
class CScaleImage8 : public CScaleImage {
  public:
    void addPixel(sScaleAcc& acc, const uint8_t* p) const override;
    void addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const override;
    // The byte = trunc(sum / weight), limited to 0..255.
    void putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
    void addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const override;
    void addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const override;
    void putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
};

// Channel to channel.
class CScaleImageCH : public CScaleImage8 {
  public:
    explicit CScaleImageCH(const TChannel* src = nullptr, TChannel* dst = nullptr);

    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    const TChannel* srcImg = nullptr;
    TChannel* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;
    void scanBoxes(bool alpha, int64_t rateX, int64_t rateY) override;
    void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) override;
};

// Channel to 16.16 coverage values: calcSrcRect writes one int32_t (0..0x10000) at the
// address it is given.  It has no destination image, so scale and scale2 refuse.
class CScaleImageCH_fixp final : public CScaleImageCH {
  public:
    explicit CScaleImageCH_fixp(const TChannel* src = nullptr);

    // The destination int32_t = floatToFix(sum / (weight x 255)) limited to 0..0x10000.
    void putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
    void putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;

  protected:
    bool destReady() const override { return false; }
    void scanBoxes(bool alpha, int64_t rateX, int64_t rateY) override;
    void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) override;
};

// Byte images given by address and size, rows packed top-down.
class CScaleImageBYTE final : public CScaleImage8 {
  public:
    CScaleImageBYTE(const uint8_t* src, uint8_t* dst, sSize srcSz, sSize dstSz);

    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    const uint8_t* srcImg = nullptr;
    uint8_t* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;
    void scanBoxes(bool alpha, int64_t rateX, int64_t rateY) override;
    void areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) override;
};

// ---- helpers ----

// dst filled with color, then the whole of src scaled into the whole of dst, or with fit into
// centreBox(dst size, src size).  False when either image is empty or the scale fails.
bool scaleImageToImage(TMTC& dst, const TMTC& src, bool fit, uint32_t color);
// The same from a channel as grey.
bool scaleChannelToImage(TMTC& dst, const TChannel& src, bool fit, uint32_t color);
// A new image filled with color receiving src scaled into the box fitBoxAspect(size, src size)
// (aspect set) or centreBox(size, src size); with shrink the image has the box's size and the
// box is moved to (0, 0), else it has size.  Null on any failure.
std::unique_ptr<TMTC> createScaledTMTC(sSize size, const TMTC& src, bool shrink, uint32_t color,
                                       bool aspect);

// ---- whole-image passes ----

// The least rows of a band, for parallelFor, of a pass whose destination rows each visit about
// perRow pixels: rowGrain of that count, so that small work stays on the calling thread.  With
// inOrder the whole pass is one band (a destination that shares its source's pixels must be
// walked in order).
int32_t passRowGrain(int64_t perRow, bool inOrder = false);
// Whether the byte blocks [a, a + aBytes) and [b, b + bBytes) meet.
bool bytesMeet(const void* a, uint64_t aBytes, const void* b, uint64_t bBytes);
// Whether the pixel blocks of two images meet (false when either is missing).
bool pixelsMeet(const CDibCore* a, const CDibCore* b);
