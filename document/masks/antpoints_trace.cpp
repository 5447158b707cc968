// The outline trace: four scans of the channel, each recording where runs of selected pixels
// begin and where they end, first along the rows, then along the columns.

#include <new>
#include <vector>

#include "document/masks/antpoints.h"
#include "foundation/channel.h"

namespace {

// Whether the channel can be read at all: a pixel block, a row table, one byte per pixel and
// both sides positive.  Only then do the scans touch it, and only at pixels inside its size.
bool canTrace(const TChannel& ch) {
    return ch.isEnable() && ch.getPixelBytes() == 1 && ch.m_dwWidth > 0 && ch.m_dwHeight > 0;
}

// The first pixel of every row, so the column scans step down a column without asking the
// channel for each pixel.  False when the table cannot be had.
bool rowStarts(const TChannel& ch, std::vector<const uint8_t*>& rows) {
    try {
        rows.resize(static_cast<size_t>(ch.m_dwHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) rows[static_cast<size_t>(y)] = ch.seek(0, y);
    return true;
}

// The run edges of one line of n pixels read by at(k), passed to add(k) in order: with On each
// k where a run of non-zero pixels begins (0 when the line starts in one), else each k where
// one ends (n when the line ends in one).  False as soon as an add fails.
template <bool On, class At, class Add>
bool lineEdges(int32_t n, At&& at, Add&& add) {
    bool prev = false;
    for (int32_t k = 0; k < n; ++k) {
        const bool cur = at(k) != 0;
        if (On ? (cur && !prev) : (!cur && prev)) {
            if (!add(k)) return false;
        }
        prev = cur;
    }
    return On || !prev || add(n);
}

// Each scan reports whether its last addPos succeeded: false when it found nothing to add, and
// false at once when a point could not be stored.

template <bool On>
bool scanRows(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    bool ok = false;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) {
        const uint8_t* row = ch.seek(0, y);
        if (!lineEdges<On>(
                ch.m_dwWidth, [row](int32_t x) { return row[x]; },
                [&](int32_t x) {
                    return ok = list.addPos({x, y});
                }))
            return false;
    }
    return ok;
}

template <bool On>
bool scanColumns(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    std::vector<const uint8_t*> rows;
    if (!rowStarts(ch, rows)) return false;
    bool ok = false;
    for (int32_t x = 0; x < ch.m_dwWidth; ++x) {
        if (!lineEdges<On>(
                ch.m_dwHeight, [&](int32_t y) { return rows[static_cast<size_t>(y)][x]; },
                [&](int32_t y) {
                    return ok = list.addPos({x, y});
                }))
            return false;
    }
    return ok;
}

}  // namespace

bool CAntPoints::scanRowsOn(const TChannel& ch, CPointList& list) {
    return scanRows<true>(ch, list);
}

bool CAntPoints::scanRowsOff(const TChannel& ch, CPointList& list) {
    return scanRows<false>(ch, list);
}

bool CAntPoints::scanColumnsOn(const TChannel& ch, CPointList& list) {
    return scanColumns<true>(ch, list);
}

bool CAntPoints::scanColumnsOff(const TChannel& ch, CPointList& list) {
    return scanColumns<false>(ch, list);
}

bool CAntPoints::findEdge(const TChannel& ch, bool add) {
    if (!add) rewindLists();
    viewOfs = {0, 0};
    // Each scan runs only when the ones before it succeeded: once a point could not be
    // stored, the later scans would fail on memory as well.
    return scanRowsOn(ch, *xonList) && scanRowsOff(ch, *xoffList) && scanColumnsOn(ch, *yonList) &&
           scanColumnsOff(ch, *yoffList);
}
