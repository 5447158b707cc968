#pragma once

// The scanline flood fill behind the magic wand and the bucket fill.  From a start point it
// takes the 4-connected area of pixels that are not blocked and whose colour distance to the
// start is within a limit; the descendants decide what the distance is, what counts as blocked
// and where the result goes.
//
// The work queue is the base CDynStack used first-in first-out: one TPoint seed per run of
// candidate pixels on a neighbour row, at the run's left end.  Its capacity is fixed at
// creation, so a fill never grows beyond it: a fill that needs more run starts pending at once
// stops, with the overflow mark set (chkOverflow), and start answers true without the edge
// step.  Nothing recurses.
//
// Whether a pixel is within the limit depends only on the pixel once the fill is prepared, so
// it is worked out ahead of the walk, for bands of rows as the walk first reaches them, over
// all cores (the tolerance map: one bit per pixel of the clip rectangle).  Without memory for
// the map the walk asks withinLimit pixel by pixel: the area is the same either way.

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "foundation/dynstack.h"

// One row's run: x0 to x1, both inclusive.
struct SSeedSpan {
    int32_t x0 = 0;
    int32_t x1 = 0;
};

class CSeedFillCore : public CDynStack {
  public:
    // A queue of max seeds; limitVal 10, no anti-aliasing.  A queue that cannot be had makes
    // every start false.
    explicit CSeedFillCore(int32_t max);
    ~CSeedFillCore() override;

    // Runs one fill from pos.  val > 0 becomes the limit.  False, the result untouched, when
    // the queue cannot be reset, pos lies outside clipRect or prepare refuses.  An overflowed
    // queue gives true at once (what was filled so far stays, without the edge step);
    // otherwise the result of finish.
    bool start(const TPoint& pos, int32_t val);

    bool getAntiAlias() const { return useAntiAlias; }
    void setAntiAlias(bool on) { useAntiAlias = on; }
    uint32_t getLimit() const { return limitVal; }
    const sRect& getClipRect() const { return clipRect; }

    // Whether the tolerance map is used when memory allows (true after creation); off, every
    // pixel is asked through withinLimit during the walk.  The area is the same.
    void setUseToleranceMap(bool on) { useMap = on; }

  protected:
    // ---- the descendants' part ----
    // The pixel is taken or closed to the fill (inside clipRect).
    virtual bool isBlocked(int32_t x, int32_t y) const = 0;
    // Writes the result of n pixels from (x, y) on one row; returns n.
    virtual int32_t fillSpan(int32_t x, int32_t y, int32_t n) = 0;
    // The distance of the pixel from the start colour.  Called from several threads at once
    // while the tolerance map is built: it only reads.
    virtual uint32_t colorDiff(int32_t x, int32_t y) const = 0;
    // The step after a complete walk; its result is start's.
    virtual bool finish() = 0;
    // colorDiff(x, y) <= limitVal (unsigned).  Called like colorDiff.
    virtual bool withinLimit(int32_t x, int32_t y) const;
    // Queues one seed per run of open pixels of row y under span; nothing when (span.x0, y)
    // lies outside clipRect.
    virtual void scanLine(int32_t y, const SSeedSpan& span);
    // The run of open pixels through seed, within clipRect: seed.x moves to its left end and
    // the result is its length; 0 when the seed itself is not open.
    virtual int32_t expandSpan(TPoint& seed, SSeedSpan& span);
    // Readies the fill for a start at pos; false refuses the start.
    virtual bool prepare(const TPoint& pos);

    // The tolerance map's row y, its band built first; nullptr without a map.
    const uint64_t* limitRow(int32_t y);
    // Not blocked and within the limit: a pixel the fill may take.  bits is limitRow(y).
    bool isOpen(const uint64_t* bits, int32_t x, int32_t y) const;

    sRect clipRect;
    uint32_t limitVal = 10;
    bool useAntiAlias = false;

  private:
    // The tolerance map for the current start; false (no map) when it cannot be had.
    bool allocToleranceMap();
    void freeToleranceMap();
    // Builds the band of the map holding row y unless it is built.
    void ensureBand(int32_t y);

    bool useMap = true;
    std::unique_ptr<uint64_t[]> mapBits;   // rows of mapWords words, bit x - clipRect.x0
    std::unique_ptr<uint8_t[]> bandBuilt;  // one flag per band
    int32_t mapWords = 0;
    int32_t bandRows = 1;
};
