// The outline trace: four scans of the channel, each recording where runs of selected pixels
// begin and where they end, first along the rows, then along the columns.

#include <new>
#include <vector>

#include "document/antpoints.h"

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

}  // namespace

// Each scan reports whether its last addPos succeeded: false when it found nothing to add, and
// false at once when a point could not be stored.

bool CAntPoints::scanRowsOn(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    const int32_t w = ch.m_dwWidth;
    const int32_t h = ch.m_dwHeight;
    bool ok = false;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = ch.seek(0, y);
        if (row[0] != 0) {
            ok = list.addPos({0, y});
            if (!ok) return false;
        }
        for (int32_t x = 1; x < w; ++x) {
            if (row[x] != 0 && row[x - 1] == 0) {
                ok = list.addPos({x, y});
                if (!ok) return false;
            }
        }
    }
    return ok;
}

bool CAntPoints::scanRowsOff(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    const int32_t w = ch.m_dwWidth;
    const int32_t h = ch.m_dwHeight;
    bool ok = false;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = ch.seek(0, y);
        for (int32_t x = 1; x < w; ++x) {
            if (row[x] == 0 && row[x - 1] != 0) {
                ok = list.addPos({x, y});
                if (!ok) return false;
            }
        }
        if (row[w - 1] != 0) {
            ok = list.addPos({w, y});
            if (!ok) return false;
        }
    }
    return ok;
}

bool CAntPoints::scanColumnsOn(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    const int32_t w = ch.m_dwWidth;
    const int32_t h = ch.m_dwHeight;
    std::vector<const uint8_t*> rows;
    if (!rowStarts(ch, rows)) return false;
    bool ok = false;
    for (int32_t x = 0; x < w; ++x) {
        bool prev = rows[0][x] != 0;
        if (prev) {
            ok = list.addPos({x, 0});
            if (!ok) return false;
        }
        for (int32_t y = 1; y < h; ++y) {
            const bool cur = rows[static_cast<size_t>(y)][x] != 0;
            if (cur && !prev) {
                ok = list.addPos({x, y});
                if (!ok) return false;
            }
            prev = cur;
        }
    }
    return ok;
}

bool CAntPoints::scanColumnsOff(const TChannel& ch, CPointList& list) {
    if (!canTrace(ch)) return false;
    const int32_t w = ch.m_dwWidth;
    const int32_t h = ch.m_dwHeight;
    std::vector<const uint8_t*> rows;
    if (!rowStarts(ch, rows)) return false;
    bool ok = false;
    for (int32_t x = 0; x < w; ++x) {
        bool prev = rows[0][x] != 0;
        for (int32_t y = 1; y < h; ++y) {
            const bool cur = rows[static_cast<size_t>(y)][x] != 0;
            if (!cur && prev) {
                ok = list.addPos({x, y});
                if (!ok) return false;
            }
            prev = cur;
        }
        if (prev) {
            ok = list.addPos({x, h});
            if (!ok) return false;
        }
    }
    return ok;
}

bool CAntPoints::findEdge(const TChannel& ch, bool add) {
    if (!add) rewindLists();
    viewOfs = {0, 0};
    // Each scan runs only when the ones before it succeeded: once a point could not be
    // stored, the later scans would fail on memory as well.
    return scanRowsOn(ch, *xonList) && scanRowsOff(ch, *xoffList) && scanColumnsOn(ch, *yonList) &&
           scanColumnsOff(ch, *yoffList);
}
