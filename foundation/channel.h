#pragma once

// The 8-bit image: masks, selections, alpha planes and coverage maps.  Rows are stored
// bottom-up, as in a bottom-up device-independent bitmap: m_pTable[y] = width x (height - 1 - y),
// so the last row starts the block.
//
// Operations that take a box clip it first and return false, changing nothing, when nothing is
// left.  Every operation leaves an empty channel (no pixel block) alone.

#include <cstdint>
#include <string>

#include "base/records.h"
#include "foundation/dibcore.h"
#include "foundation/pixelputfn.h"

class TChannel : public CDibCore {
  public:
    TChannel() = default;
    TChannel(int32_t x, int32_t y) { Resize(x, y); }
    explicit TChannel(const sSize& sz) { Resize(sz.x, sz.y); }
    // A copy of src: its size, then its pixels when the block could be allocated.
    explicit TChannel(const TChannel& src);
    ~TChannel() override = default;

    TChannel& operator=(const TChannel&) = delete;

    using CDibCore::Resize;
    // Frees the old image and makes one of x by y bytes (zero-filled).  Sides of 0 give true and
    // no block (isEnable false).  Negative sides, a block above kMaxImageBytes or a failed
    // allocation give false and leave the channel empty.
    bool Resize(int32_t x, int32_t y) override;
    uint32_t getImageDataBytes() const override;
    uint32_t getPixelBytes() const override { return 1; }
    int32_t getSkipLineSize() const override { return -m_dwWidth; }
    uint8_t* seek(int32_t x, int32_t y) const override { return getPixelAddr8(FTCDS(), x, y); }

    // ---- pixel access ----
    // blendByte of col at alpha a when (x, y) is inside; whether it was inside.
    bool setColor(int32_t x, int32_t y, uint32_t col, uint32_t a);
    // The half-delta put when (x, y) is inside.
    void pv11_PixelPut(int32_t x, int32_t y, uint32_t color, uint32_t alpha);
    // The byte at (x, y), unchecked.
    uint8_t getColor(int32_t x, int32_t y) const { return *seek(x, y); }
    // The byte at (x, y) clamped into the image; 0 for an empty channel.
    uint8_t PixelGet(int32_t x, int32_t y) const;

    // ---- fills and copies ----
    void PixelFill(uint8_t color);
    bool Blt(CDibCore* target, int32_t dx, int32_t dy) const;
    // Copies box of this channel to target at dpos.  The target must be an 8-bit image:
    // a target of another pixel size is refused (false), since copying bytes of this channel
    // into its wider rows would read past the source rows.
    bool BltPart(CDibCore* target, sPos dpos, sBox box) const;
    bool fillBox(const sBox& box, uint8_t alpha);
    bool fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha);
    // Bounding rectangle of the non-zero bytes; false, r unchanged, when every byte is 0.
    bool findRect(sRect& r) const;
    bool effectXor(const sBox& box, uint32_t mask);
    bool effectXorAll(uint32_t mask);
    // fnPut(this channel's byte, source byte) over the box of src placed at dpos.
    bool bltEx(const TChannel& src, sPos dpos, sBox box, fptrMixPixel1 fnPut);
    bool fillEx(const sBox& box, uint8_t a, fptrMixPixel1 fnPut);
    // fnModify(byte, edge) for every non-zero byte of the clipped box; edge is true on the
    // channel's first and last rows and columns and next to a zero byte (4-neighbourhood).
    bool modifyEdge(const sBox& box, fptrModifyPixel1 fnModify);
    // Grows the non-zero area by one pixel in all eight directions: the area becomes vIn,
    // the ring vEdge.
    void makeInflate(uint8_t vIn, uint8_t vEdge);
    // Every non-zero byte becomes vIn.
    void makeInflateNA(uint8_t vIn);
    // Grows by one pixel with graded ring values 42, 84, 126... (never above 255).
    void makeInflateAA(uint8_t vIn);
    // Writes the channel as an 8-bit grey BMP file; false when the channel is empty or the
    // file could not be written completely.
    bool save(const std::string& path, int32_t dpi) const;

    // ---- anti-aliased drawing (channel_draw.cpp) ----
    // Filled circle through channelExPut.
    void exDrawCircle8(float mx, float my, float r, uint8_t color, float alpha, bool antialias,
                       bool ifAboveOnly);
    // Filled circle through pv11_PixelPut, optionally with a radial fall-off.
    void pv11_DrawCircle(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly,
                         bool doSmooth);
    // Anti-aliased run on row y between x1 and x2 (column x between y1 and y2).
    void pv61DrawAntiXLine(float x1, float x2, int32_t y, uint8_t color, float alpha,
                           bool ifAboveOnly);
    void pv61DrawAntiYLine(float y1, float y2, int32_t x, uint8_t color, float alpha,
                           bool ifAboveOnly);
    // Filled polygon of value 255 from a closed point list (last point = first point).
    // Works on its own copy of the points; false when nothing was drawn because the list
    // had fewer than four points once consecutive repeats were dropped.
    bool DrawPolyRect(const sPos* p, int32_t num);
    // The polygon of num points closed by its first point.  False for a null list or fewer
    // than three points.  The caller's array is not written.
    bool DrawPolygon(const sPos* p, int32_t num);
    // A straight line of width n as a four-cornered polygon of value 255 (color not used).
    void DrawNLine(float x1, float y1, float x2, float y2, float n, uint8_t color);
    // A grid of anti-aliased dots of value 255 and radius r; false (nothing drawn) when a
    // pitch is not positive.
    bool drawPattern(float ofsX, float ofsY, float w, float h, float pitX, float pitY, float r);
    // A run of half-length r round (mx, my) along x (along y) through channelExPut, only
    // raising, its value from alpha alone (color and ifAboveOnly are not used).
    void exDrawAntiXLine(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly);
    void exDrawAntiYLine(float mx, float my, float r, uint8_t color, float alpha, bool ifAboveOnly);

  private:
    // The box clipped to the channel, or false when the channel is empty or nothing is left.
    bool clipToImage(sBox& box) const;
    // mark on both ends of every run of bytes satisfying inRun, inside the lines: along every
    // row, then along every column (makeInflate, makeInflateAA).
    template <typename InRun, typename Mark>
    void markRunEndsAll(InRun inRun, Mark mark);
};

// Sets an interior pixel (not on an edge) to 255; edge pixels are left alone.
void markInterior255(uint8_t* dst, bool edge);

// The put exDrawCircle8 and the exDrawAnti runs write every pixel through; the shape of
// TChannel::setColor.
using fptrChannelExPut = bool (*)(TChannel* ch, int32_t x, int32_t y, uint32_t col, uint32_t a);
// Calls ch->setColor (a blendByte of col at alpha a inside the channel).
bool channelExPutDefault(TChannel* ch, int32_t x, int32_t y, uint32_t col, uint32_t a);
// The installed put (channelExPutDefault until replaced); user-interface thread only.
fptrChannelExPut channelExPut();
// Installs fn (nullptr restores channelExPutDefault) and returns the routine it replaces.
fptrChannelExPut setChannelExPut(fptrChannelExPut fn);
