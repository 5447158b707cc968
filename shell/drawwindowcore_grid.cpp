// The grid drawn over the document window's view, snapping input positions to it and the
// highlight of the grid line nearest to the pointer.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/appprofile.h"
#include "document/paper.h"
#include "foundation/pixelword.h"
#include "foundation/toolkinds.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "shell/gridsnap.h"

namespace {

// Where grid lines may be drawn: the client area and, in it, the paper.  An upright view shows
// the paper as a rectangle; a rotated or mirrored one as the quadrilateral of its corners.
struct SGridClip {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool turned = false;
    std::array<sFPos, 4> quad{};

    bool inside(int32_t x, int32_t y) const {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        if (!turned) return true;
        // The pixel's centre on the inner side of every edge (or on it), whichever way round
        // the corners go.
        const double px = x + 0.5, py = y + 0.5;
        int sign = 0;
        for (size_t i = 0; i < quad.size(); ++i) {
            const sFPos& a = quad[i];
            const sFPos& b = quad[(i + 1) % quad.size()];
            const double cross =
                (double(b.x) - a.x) * (py - a.y) - (double(b.y) - a.y) * (px - a.x);
            if (cross == 0) continue;
            const int s = cross > 0 ? 1 : -1;
            if (sign == 0) sign = s;
            if (s != sign) return false;
        }
        return true;
    }
};

SGridClip gridClip(const TPaper& paper, const TMTC& dc) {
    SGridClip clip;
    const sSize cs = dc.size();
    clip.x1 = cs.x;
    clip.y1 = cs.y;
    const TTC* vram = paper.viewImage();
    if (vram == nullptr) {
        clip.x1 = clip.y1 = 0;
        return clip;
    }
    const sSize ps = vram->size();
    if (paper.view().m_vr == 0 && !paper.viewReversed()) {
        sPos a{0, 0};
        sPos b{ps.x, ps.y};
        paper.convToViewPos(a);
        paper.convToViewPos(b);
        clip.x0 = std::max(clip.x0, a.X);
        clip.y0 = std::max(clip.y0, a.Y);
        clip.x1 = std::min(clip.x1, b.X);
        clip.y1 = std::min(clip.y1, b.Y);
        return clip;
    }
    clip.turned = true;
    const sFPos corners[4] = {
        {0, 0}, {float(ps.x), 0}, {float(ps.x), float(ps.y)}, {0, float(ps.y)}};
    for (size_t i = 0; i < 4; ++i) {
        clip.quad[i] = corners[i];
        paper.convToViewPos(clip.quad[i]);
    }
    return clip;
}

// A one-pixel line from sp up to, not including, ep: pixel i of n (the longer axis' length)
// is i steps along the longer axis and round(i x d / n) (halves up) along the shorter one.
int64_t roundedShare(int64_t i, int64_t d, int64_t n) {
    // |d| <= n and i < n: whole numbers up to n = 2^30, beyond it (only for points far off
    // the client area) in long double.
    if (n > (int64_t(1) << 30)) return int64_t(std::floor((long double)i * d / n + 0.5L));
    const int64_t num = 2 * i * d + n;
    const int64_t den = 2 * n;
    int64_t q = num / den;
    if (num % den != 0 && num < 0) --q;  // floor
    return q;
}

sPos linePixel(sPos sp, sPos ep, int64_t i) {
    const int64_t dx = int64_t(ep.X) - sp.X, dy = int64_t(ep.Y) - sp.Y;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return sp;
    return sPos{int32_t(sp.X + roundedShare(i, dx, n)), int32_t(sp.Y + roundedShare(i, dy, n))};
}

// Only the part of the walk inside the clip's rectangle on the longer axis is visited.
void rasterLine(TMTC& dc, sPos sp, sPos ep, const SGridClip& clip, uint32_t word) {
    const int64_t dx = int64_t(ep.X) - sp.X, dy = int64_t(ep.Y) - sp.Y;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0 || clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t start = alongX ? sp.X : sp.Y;
    const int64_t dir = (alongX ? dx : dy) > 0 ? 1 : -1;
    const int64_t lo = alongX ? clip.x0 : clip.y0, hi = alongX ? clip.x1 : clip.y1;
    // start + dir x i within [lo, hi).
    const int64_t i0 = std::max<int64_t>(dir > 0 ? lo - start : start - hi + 1, 0);
    const int64_t i1 = std::min<int64_t>(dir > 0 ? hi - start : start - lo + 1, n);
    for (int64_t i = i0; i < i1; ++i) {
        const sPos q = linePixel(sp, ep, i);
        if (clip.inside(q.X, q.Y)) storeWord(dc.seek(q.X, q.Y), word);
    }
}

// The first multiple of s at or above v (s > 0).
int64_t firstMultipleFrom(int64_t v, int64_t s) {
    const int64_t q = v / s;
    const int64_t m = q * s;
    return m >= v ? m : m + s;
}

}  // namespace

// ---- drawing ----

void CDrawWindowCore::showGrid() {
    CHeadlessPaperOwner::showGrid();
    if (!m_backBuffer.isEnable() || !m_paper->visGrid()) return;
    showGrid(m_backBuffer);
    m_shell.invalidateClient(nullptr);
}

void CDrawWindowCore::showGrid(const sBox& box) {
    CHeadlessPaperOwner::showGrid(box);
    if (!m_backBuffer.isEnable() || !m_paper->visGrid()) return;
    showGrid(m_backBuffer, box);
    const TRect r = clientRectOf(box);
    if (r.Right > r.Left && r.Bottom > r.Top) m_shell.invalidateClient(&r);
}

void CDrawWindowCore::showGrid(TMTC& dc) {
    const TTC* vram = m_paper->viewImage();
    if (vram == nullptr) return;
    showGrid(dc, sBox{0, 0, vram->size().x, vram->size().y});
}

void CDrawWindowCore::showGrid(TMTC& dc, const sBox& box) {
    const TTC* vram = m_paper->viewImage();
    const sSize g = m_paper->view().m_gridSize;
    if (!m_paper->visGrid() || vram == nullptr || !dc.isEnable() || g.x <= 0 || g.y <= 0) return;
    const sSize ps = vram->size();
    // A part of a rotated view, or of a zoom the view is scaled for, shows more of the paper
    // than the box: the box is widened to all of it the window may show again.
    sBox b = box;
    const bool whole = box.x <= 0 && box.y <= 0 && int64_t(box.x) + box.w >= ps.x &&
                       int64_t(box.y) + box.h >= ps.y;
    const bool rotated = m_paper->view().m_vr != 0;
    if (((rotated || !m_paper->isZoomSimple()) && !whole) || m_paper->viewReversed())
        m_paper->calcViewBox(b, box);
    const int64_t left = std::max<int64_t>(b.x, 0);
    const int64_t top = std::max<int64_t>(b.y, 0);
    const int64_t right = std::min<int64_t>(int64_t(b.x) + b.w, ps.x);
    const int64_t bottom = std::min<int64_t>(int64_t(b.y) + b.h, ps.y);
    // The thinning follows the zoom alone, so that a part draws the lines the whole does and
    // snapping reaches only lines that are drawn.
    const float zoom = m_paper->GetZoomScale();
    m_FCroppingXCnt = gridCroppingCount(g.x, zoom);
    m_FCroppingYCnt = gridCroppingCount(g.y, zoom);
    if (right <= left || bottom <= top) return;
    const sBGRA c = gridLineColor(AppProfile().GridColor);
    const uint32_t word = gridPixelWord(c);
    const SGridClip clip = gridClip(*m_paper, dc);
    // The vertical lines from the box's top to its bottom, then the horizontal ones.
    for (const bool vertical : {true, false}) {
        const int64_t s =
            vertical ? gridDrawnStep(g.x, m_FCroppingXCnt) : gridDrawnStep(g.y, m_FCroppingYCnt);
        const int64_t from = vertical ? left : top, to = vertical ? right : bottom;
        for (int64_t v = firstMultipleFrom(from, s); v < to; v += s) {
            sPos sp = vertical ? sPos{int32_t(v), int32_t(top)} : sPos{int32_t(left), int32_t(v)};
            sPos ep =
                vertical ? sPos{int32_t(v), int32_t(bottom)} : sPos{int32_t(right), int32_t(v)};
            m_paper->convToViewPos(sp);
            m_paper->convToViewPos(ep);
            rasterLine(dc, sp, ep, clip, word);
        }
    }
}

void CDrawWindowCore::drawGrid(TMTC& dc, TPoint sp, TPoint ep, const sBGRA& c) {
    if (!dc.isEnable()) return;
    rasterLine(dc, sp, ep, gridClip(*m_paper, dc), gridPixelWord(c));
}

void CDrawWindowCore::drawSnapGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const sBGRA& c) {
    if (!m_backBuffer.isEnable()) return;
    sPos sp{x0, y0};
    sPos ep{x1, y1};
    m_paper->convToViewPos(sp);
    m_paper->convToViewPos(ep);
    drawGrid(m_backBuffer, sp, ep, c);
    const int64_t n = std::max(std::llabs(int64_t(ep.X) - sp.X), std::llabs(int64_t(ep.Y) - sp.Y));
    if (n == 0) return;
    // The pixels from sp to the last one before ep.
    const sPos last = linePixel(sp, ep, n - 1);
    const sSize cs = m_backBuffer.size();
    const TRect r{std::max(std::min(sp.X, last.X), 0), std::max(std::min(sp.Y, last.Y), 0),
                  std::min(std::max(sp.X, last.X) + 1, cs.x),
                  std::min(std::max(sp.Y, last.Y) + 1, cs.y)};
    if (r.Right > r.Left && r.Bottom > r.Top) m_shell.invalidateClient(&r);
}

void CDrawWindowCore::switchGrid() {
    const sSize g = AppProfile().gridSize;
    // The document invalidates its view, which composes the back buffer with the grid.
    m_paper->SetGrid(!m_paper->visGrid(), g.x, g.y, true);
    m_shell.paintNow();
}

// ---- snap ----

bool CDrawWindowCore::canSnap() const {
    return m_bSnap && m_paper->visGrid();
}

bool CDrawWindowCore::canSnapWithBrush() const {
    return m_palette != nullptr && toolSubKindClass(m_palette->FToolSubMode()) == 0 && canSnap() &&
           m_bSnapGrid;
}

bool CDrawWindowCore::canSnapWithTool() const {
    if (m_palette == nullptr) return false;
    const uint8_t cls = toolSubKindClass(m_palette->FToolSubMode());
    return cls >= 6 && cls <= 9 && canSnap() && m_bSnapGrid;
}

void CDrawWindowCore::changeSnap() {
    if (m_bSnap) resetGridColor();
    m_bSnap = !m_bSnap;
}

void CDrawWindowCore::getNearGrid(const sPos& pos) {
    if (!m_paper->visGrid()) return;
    sPos p;
    m_view->convToCanvasPos(p, pos);
    const SSnapLines lines = chooseSnapLines(p, m_paper->view().m_gridSize, m_FCroppingXCnt,
                                             m_FCroppingYCnt, canSnapWithBrush());
    m_FSnapX = lines.x;
    m_FSnapY = lines.y;
}

void CDrawWindowCore::getPosNearGrid(sPos& dpos, const sPos& spos) const {
    // With the grid hidden nothing snaps: the position stays.
    if (!m_paper->visGrid()) {
        dpos = spos;
        return;
    }
    snapToLines(dpos, spos, SSnapLines{m_FSnapX, m_FSnapY});
}

void CDrawWindowCore::setSnapPos(sPos& dpos, const sPos& srcpos) {
    sPos p;
    m_view->convToCanvasPos(p, srcpos);
    dpos = p;
    if (m_bSnapGrid) getPosNearGrid(dpos, p);
    // The tools work in client pixels; the brush takes the paper position as it is.
    if (!canSnapWithBrush()) m_paper->convToViewPos(dpos);
}

// ---- the highlight ----

namespace {

// Line idx of an axis drawn again in colour c over the whole image, when it is a line the
// grid draws at the zoom (any other was not drawn and has nothing to restore).
void redrawGridLine(CDrawWindowCore& w, bool vertical, int32_t idx, const sBGRA& c) {
    const TPaper& paper = w.paper();
    const TTC* vram = paper.viewImage();
    if (vram == nullptr) return;
    const sSize g = paper.view().m_gridSize;
    const sSize ps = vram->size();
    const int32_t step = vertical ? g.x : g.y;
    const int64_t pos = int64_t(idx) * step;
    if (!isDrawnGridLine(pos, step, vertical ? w.FCroppingXCnt() : w.FCroppingYCnt())) return;
    if (pos > (vertical ? ps.x : ps.y)) return;
    if (vertical) {
        w.drawSnapGrid(int32_t(pos), 0, int32_t(pos), ps.y, c);
    } else {
        w.drawSnapGrid(0, int32_t(pos), ps.x, int32_t(pos), c);
    }
}

}  // namespace

bool CDrawWindowCore::getScaleNearGrid(int32_t& zx, int32_t& zy, bool& gridX, bool& gridY,
                                       const sPos& pos) const {
    sPos p;
    m_view->convToCanvasPos(p, pos);
    return chooseGridHighlight(p, m_paper->view().m_gridSize, m_FCroppingXCnt, m_FCroppingYCnt,
                               m_FOldGridX, m_FOldGridY, zx, zy, gridX, gridY);
}

void CDrawWindowCore::drawNearGrid(const sPos& pos) {
    const TTC* vram = m_paper->viewImage();
    if (!m_paper->visGrid() || vram == nullptr) return;
    int32_t zx = 0, zy = 0;
    bool gridX = false, gridY = false;
    if (!getScaleNearGrid(zx, zy, gridX, gridY, pos)) return;
    const sSize g = m_paper->view().m_gridSize;
    const sSize ps = vram->size();
    if (zx < 0 || zx > ps.x / g.x || zy < 0 || zy > ps.y / g.y) return;
    const uint32_t col = AppProfile().GridColor;
    const sBGRA line = gridLineColor(col);
    const sBGRA high = gridHighlightColor(col);
    // One line is highlighted at a time: the axis not chosen loses its highlight.
    redrawGridLine(*this, true, m_FOldGridX, line);
    redrawGridLine(*this, false, m_FOldGridY, line);
    if (gridX) {
        redrawGridLine(*this, true, zx, high);
        m_FOldGridX = zx;
    }
    if (gridY) {
        redrawGridLine(*this, false, zy, high);
        m_FOldGridY = zy;
    }
}

void CDrawWindowCore::resetGridColor() {
    if (!m_paper->visGrid()) return;
    const sBGRA line = gridLineColor(AppProfile().GridColor);
    redrawGridLine(*this, true, m_FOldGridX, line);
    redrawGridLine(*this, false, m_FOldGridY, line);
}
