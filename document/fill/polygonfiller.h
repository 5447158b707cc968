#pragma once

// The polygon filler (`CPolygonFiller`): rows sampled at their centres, the active edges of
// each row sorted by x and taken in pairs (even-odd), so a self-crossing polygon leaves the
// parts it covers twice empty.  Its points may come from event files: the count is checked
// before anything is allocated.

#include <cstdint>

#include "document/fill/figurefill.h"

// The most vertices a polygon may have.
inline constexpr int32_t kMaxPolygonPoints = 65536;

class CPolygonFiller : public CFillMngr {
  public:
    // As the base, with empty arrays.
    CPolygonFiller(const SStrokePutTarget& dst, TStroke& strk);
    ~CPolygonFiller() override;

    // Copies the n points of plist and computes the extent.  False for fewer than 3 or more
    // than kMaxPolygonPoints points, a point that is not finite, an extent that misses the clip
    // area or storage that cannot be had.
    bool initPolygonFill(const sFPos* plist, int32_t n);
    // Fills the polygon into tc; the number of pixels written (0 before a successful init).
    int32_t polygonFill(CDibCore& tc);

    // One active edge: x at the current row, x run per row, index of its first vertex.
    struct SActiveEdge {
        float x = 0;
        float run = 0;
        int32_t index = 0;
    };

    // ---- fields, in declaration order ----
    sRange xRng;
    int32_t nump = 0;
    int32_t nact = 0;
    SDynArray idxYArray;
    SDynArray fPosArray;
    SDynArray edgeArray;

  private:
    // The edge from vertex `from` to vertex `to` (index: the edge's first vertex) for row y:
    // removed when `to` lies at or above y - 0.5, added when it lies below y + 0.5.
    void updateEdge(int32_t from, int32_t to, int32_t index, int32_t y);
};
