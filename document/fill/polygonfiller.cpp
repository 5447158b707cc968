/*
 * Paints a polygon row by row from a list of active edges. initPolygonFill must succeed first: it
 * checks and copies the points and fixes the extent. polygonFill then sorts the corners by y, lets
 * updateEdge take edges in and out of the list as the rows pass them, and hands pairs of crossings
 * to the base class as spans. The base's scan fields carry each span to the writer, so one filler
 * fills one row at a time.
 */
#include "document/fill/polygonfiller.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry.h"
#include "foundation/sortarray.h"

CPolygonFiller::CPolygonFiller(const SStrokePutTarget& dst, TStroke& strk) : CFillMngr(dst, strk) {}

CPolygonFiller::~CPolygonFiller() = default;

bool CPolygonFiller::initPolygonFill(const sFPos* plist, int32_t n) {
    initOk = false;
    nump = 0;
    nact = 0;
    if (plist == nullptr || n < 3 || n > kMaxPolygonPoints) return false;
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(plist[i].x) || !std::isfinite(plist[i].y)) return false;
    if (!allocDynArray(fPosArray, int32_t(sizeof(sFPos)), n) ||
        !allocDynArray(idxYArray, int32_t(sizeof(int32_t)), n) ||
        !allocDynArray(edgeArray, int32_t(sizeof(SActiveEdge)), n))
        return false;
    sFPos* pts = fPosArray.items<sFPos>();
    for (int32_t i = 0; i < n; ++i) pts[i] = plist[i];
    // Set only once the points are stored, so an init that fails earlier leaves no corners behind.
    nump = n;

    sFRect r = pointsToFRect(pts[0], pts[1]);
    for (int32_t i = 2; i < n; ++i) {
        const sFPos p = pts[i];
        if (p.x < r.x0)
            r.x0 = p.x;
        else if (p.x >= r.x1)
            r.x1 = p.x + 1.0f;
        if (p.y < r.y0)
            r.y0 = p.y;
        else if (p.y >= r.y1)
            r.y1 = p.y + 1.0f;
    }
    fillFRect = r;
    xRng = {saturateToInt32(std::floor(double(r.x0))), saturateToInt32(std::ceil(double(r.x1)))};
    initOk = setFillExtent();
    return initOk;
}

// Both ends of an edge pass the same index, so the entry added at its upper corner is found again
// at the lower one. A corner exactly on a row centre counts as passed: in row 5, a long edge
// ending at y 5.5 is already gone.
void CPolygonFiller::updateEdge(int32_t from, int32_t to, int32_t index, int32_t y) {
    const sFPos* pts = fPosArray.items<sFPos>();
    SActiveEdge* edges = edgeArray.items<SActiveEdge>();
    const sFPos a = pts[from];
    const sFPos b = pts[to];
    if (b.y <= float(y) - 0.5f) {
        for (int32_t i = 0; i < nact; ++i) {
            if (edges[i].index != index) continue;
            for (int32_t j = i + 1; j < nact; ++j) edges[j - 1] = edges[j];
            --nact;
            break;
        }
    } else if (b.y > float(y) + 0.5f) {
        if (nact >= nump) return;
        // The divisor is above zero: `from` lies at or above this row's centre and `to` below it,
        // so level edges do not get here.
        const double run = (double(b.x) - a.x) / (double(b.y) - a.y);
        const double x = a.x + (double(y) + 0.5 - a.y) * run;
        edges[nact++] = {float(x), float(run), index};
    }
}

int32_t CPolygonFiller::polygonFill(CDibCore& tc) {
    if (!initOk || nump < 3) return 0;
    imageTC = &tc;
    const sFPos* pts = fPosArray.items<sFPos>();
    int32_t* idxY = idxYArray.items<int32_t>();
    for (int32_t i = 0; i < nump; ++i) idxY[i] = i;
    sortArray(idxY, size_t(nump), sizeof(int32_t), [pts](const void* p, const void* q) {
        const float a = pts[*static_cast<const int32_t*>(p)].y;
        const float b = pts[*static_cast<const int32_t*>(q)].y;
        return a < b ? -1 : (a > b ? 1 : 0);
    });
    const float ymin = pts[idxY[0]].y;
    const float ymax = pts[idxY[nump - 1]].y;
    // The rows whose centres lie within the polygon: y from 2.3 to 5.4 gives ceil(1.8) = 2 and
    // floor(4.9) = 4. When the clip area cuts off the top, the first row takes in all the corners
    // above it at once.
    const int32_t y0 = std::max(saturateToInt32(std::ceil(double(ymin) - 0.5)), clipRect.y0);
    const int32_t y1 = std::min(saturateToInt32(std::floor(double(ymax) - 0.5)), clipRect.y1 - 1);

    SActiveEdge* edges = edgeArray.items<SActiveEdge>();
    nact = 0;
    int32_t next = 0;
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        while (next < nump && pts[idxY[next]].y <= float(y) + 0.5f) {
            const int32_t v = idxY[next++];
            const int32_t prev = v == 0 ? nump - 1 : v - 1;
            const int32_t succ = v == nump - 1 ? 0 : v + 1;
            updateEdge(v, prev, prev, y);
            updateEdge(v, succ, v, y);
        }
        sortArray(edges, size_t(nact), sizeof(SActiveEdge), [](const void* p, const void* q) {
            const float a = static_cast<const SActiveEdge*>(p)->x;
            const float b = static_cast<const SActiveEdge*>(q)->x;
            return a < b ? -1 : (a > b ? 1 : 0);
        });
        for (int32_t i = 0; i + 1 < nact; i += 2) {
            // Skips pairs of no width, such as two edges meeting in a corner.
            if (!(edges[i].x < edges[i + 1].x)) continue;
            scanIY = y;
            scanFX0 = edges[i].x;
            scanFX1 = edges[i + 1].x;
            // Full vertical coverage, since a row is in or out by its centre alone.
            scanFA = 1.0f;
            scanDY0 = edges[i].run;
            scanDY1 = edges[i + 1].run;
            n += fillSpan();
        }
        for (int32_t i = 0; i < nact; ++i) edges[i].x = edges[i].x + edges[i].run;
    }
    return n;
}
