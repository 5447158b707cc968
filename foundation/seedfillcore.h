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
// Whether a pixel is open to the fill (not blocked and within the limit) depends only on the
// pixel once the fill is prepared, until the fill takes it: so it is worked out ahead of the
// walk, for bands of rows as the walk first reaches them (before it takes any pixel there),
// over all cores (the open map: one bit per pixel of the clip rectangle).  The walk then runs
// on the map's bits alone, a word at a time, clearing the bits of each run it takes and
// marking them in a second map; the runs taken are written (fillSpan) after the walk, by rows
// over all cores.  The walk visits the runs, and the queue sees its seeds, in the same order as
// a walk that asks pixel by pixel, so an overflow stops it at the same point.  Without memory
// for the maps the walk asks isBlocked and withinLimit pixel by pixel and writes each run as
// it takes it: the area is the same either way.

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

    // Whether the maps are used when memory allows (true after creation); off, every pixel is
    // asked through isBlocked and withinLimit during the walk.  The area is the same.
    void setUseToleranceMap(bool on) { useMap = on; }

  protected:
    // ---- the descendants' part ----
    // The pixel is taken or closed to the fill (inside clipRect).  Apart from the pixels the
    // fill takes (fillSpan), it must not change during a fill.  Called like colorDiff.
    virtual bool isBlocked(int32_t x, int32_t y) const = 0;
    // Writes the result of n pixels from (x, y) on one row; returns n.  With the maps it is
    // called after the walk from several threads at once, for different rows, and must write
    // only that row's pixels; what it writes for a pixel must not depend on how the row's
    // pixels are cut into runs.
    virtual int32_t fillSpan(int32_t x, int32_t y, int32_t n) = 0;
    // The distance of the pixel from the start colour.  Called from several threads at once
    // while the open map is built: it only reads.
    virtual uint32_t colorDiff(int32_t x, int32_t y) const = 0;
    // The step after a complete walk; its result is start's.
    virtual bool finish() = 0;
    // colorDiff(x, y) <= limitVal (unsigned).  Called like colorDiff.
    virtual bool withinLimit(int32_t x, int32_t y) const;
    // The open map's bits of n pixels of row y from x: bit i of bits[i / 64] set when pixel
    // x + i is not blocked and within the limit; every word written whole, the bits past n
    // clear.  Called like colorDiff.  The base asks isBlocked and withinLimit pixel by pixel;
    // a descendant that changes either changes this with it.
    virtual void openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const;
    // Readies the fill for a start at pos; false refuses the start.
    virtual bool prepare(const TPoint& pos);

    // ---- the steps of the walk without the maps ----
    // Queues one seed per run of open pixels of row y under span; nothing when (span.x0, y)
    // lies outside clipRect.
    void scanLine(int32_t y, const SSeedSpan& span);
    // The run of open pixels through seed, within clipRect: seed.x moves to its left end and
    // the result is its length; 0 when the seed itself is not open.
    int32_t expandSpan(TPoint& seed, SSeedSpan& span);

    // Not blocked and within the limit: a pixel the fill may take, asked pixel by pixel.
    bool isOpen(int32_t x, int32_t y) const;

    sRect clipRect;
    uint32_t limitVal = 10;
    bool useAntiAlias = false;

  private:
    // The open and taken maps for the current start; false (no maps) when they cannot be had.
    bool allocToleranceMap();
    void freeToleranceMap();
    // Builds the band of the open map holding row y unless it is built.
    void ensureBand(int32_t y);
    // Row y of a map (openBits or takenBits), the open map's band built first.
    uint64_t* mapRow(const std::unique_ptr<uint64_t[]>& map, int32_t y);

    // The walk asking pixel by pixel, each run written as it is taken.
    void walkByPixels();
    // The walk on the maps; the runs taken are written afterwards.
    void walkOnMaps();
    // The run of open bits through seed (as expandSpan); 0 when the seed is not open.
    int32_t expandOnMap(TPoint& seed, SSeedSpan& span);
    // One seed per run of open bits of row y under span (as scanLine).
    void scanOnMap(int32_t y, const SSeedSpan& span);
    // fillSpan for every run of the taken map, by rows over all cores.
    void writeTakenRuns();

    bool useMap = true;
    std::unique_ptr<uint64_t[]> openBits;   // rows of mapWords words, bit x - clipRect.x0
    std::unique_ptr<uint64_t[]> takenBits;  // the same layout: the pixels the walk took
    std::unique_ptr<uint8_t[]> bandBuilt;   // one flag per band
    int32_t mapWords = 0;
    int32_t bandRows = 1;
    int32_t takenY0 = 0;  // the rows holding taken pixels: takenY0 .. takenY1 - 1
    int32_t takenY1 = 0;
};
