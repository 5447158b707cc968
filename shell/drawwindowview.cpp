/*
 * Keeps the zoom, scroll position, rotation and mirroring of a document window in step between the
 * paper, two scroll bars and the host. An upright view takes its position from the bars, which
 * applyScrollPos turns into the paper's draw and view points; a turned or mirrored view takes it
 * from the paper's rotation point and has its bars hidden. Scroll, zoom and turn requests change
 * the paper or the bars first, then reach UpdateView or updateViewNow, which derive the positions
 * before the repaint. Ranges have to be set before positions, since a position is kept inside its
 * bar's range. The visible paper rectangle is a cached result, recomputed after such changes.
 */
#include "shell/drawwindowview.h"

#include <algorithm>
#include <cmath>

#include "base/appprofile.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/geometry.h"
#include "foundation/helpers.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

const char* const kTextSmoothZoom = "アンチエイリアス表示";
const char* const kTextOn = "有効";
const char* const kTextOff = "無効";

// int(a x b / c), truncated toward zero, worked in 128 bits (0 for c = 0).
int64_t mulDivTrunc(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    // The product of two 64-bit values fits in 128 bits, so the quotient alone can leave the
    // 64-bit range; it then saturates instead of wrapping.
    const __int128 q = __int128(a) * b / c;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return int64_t(q);
}

// int(v x zoom) and int(v / zoom) on the fraction itself.
int32_t mulZoom(int64_t v, const TFraction& f) {
    return clampToInt32(mulDivTrunc(v, f.Numerator, f.Denominator));
}
// At zoom 3/2, mulZoom turns 7 into 10 and divZoom turns 7 into 4. A zero numerator gives 0 here
// rather than a division by zero.
int32_t divZoom(int64_t v, const TFraction& f) {
    return clampToInt32(mulDivTrunc(v, f.Denominator, f.Numerator));
}

// int(zoom x c - client / 2 + 0.5) = int((2 n c - client d + d) / (2 d)).
int32_t centredPosition(int32_t c, int32_t client, const TFraction& f) {
    const __int128 n = f.Numerator, d = f.Denominator;
    if (d == 0) return 0;
    // With c = 100, client = 50 and zoom 3/2 this is (600 - 100 + 2) / 4 = 125. Working on one
    // fraction truncates once, where separate steps would each lose a part.
    const __int128 q = (2 * n * c - __int128(client) * d + d) / (2 * d);
    return clampToInt32(int64_t(std::clamp<__int128>(q, INT64_MIN, INT64_MAX)));
}

// The line and page steps of a bar are at least 1, as the platform's bars take them.
int32_t barStep(int32_t v) {
    return std::clamp(v, 1, 32767);
}

}  // namespace

// ---- scroll bar ----

int32_t SViewScrollBar::clampPosition(int32_t p) const {
    // The last position leaves a full page in view: max 1000 and page 300 give 701. A page longer
    // than the range gives 0, and a page below 1 counts as 1.
    const int64_t top = std::max<int64_t>(0, int64_t(max) - std::max(page, 1) + 1);
    return int32_t(std::clamp<int64_t>(p, 0, top));
}

// Proposes a position without storing it. The limit is max, not the last full page, so scBottom
// can exceed what clampPosition allows; scrollBarScroll cuts that back. The 64-bit sum keeps a
// step near the integer limits from overflowing.
int32_t SViewScrollBar::scrollTarget(EScrollCode code, int32_t trackPos) const {
    int64_t p = position;
    switch (code) {
        case scLineUp:
            p -= smallChange;
            break;
        case scLineDown:
            p += smallChange;
            break;
        case scPageUp:
            p -= largeChange;
            break;
        case scPageDown:
            p += largeChange;
            break;
        case scPosition:
        case scTrack:
            p = trackPos;
            break;
        case scTop:
            p = 0;
            break;
        case scBottom:
            p = max;
            break;
        case scEndScroll:
            break;
    }
    return int32_t(std::clamp<int64_t>(p, 0, std::max(max, 0)));
}

// ---- the view ----

TDrawWindowView::TDrawWindowView(TPaper& paper, IDrawWindowViewHost& host)
    : m_paper(paper), m_host(host) {
    const int32_t half = platform::screen().primaryScreenSize().x / 2;
    // The screen's half width serves both axes. At scroll position 0 the paper starts this many
    // client pixels in from the left and top edges.
    m_marginSize = sSize{half, half};
    // The master flag holds the chosen setting, the other one the state in force. They can differ
    // while a scroll thumb is dragged, and restoreSmoothZoom copies the master back.
    m_bMasterSmoothZoom = AppProfile().useZoomAntialias;
    m_bSmoothZoom = m_bMasterSmoothZoom;
    // Just the thickness of the bars is fixed here; setupScrollBars derives their lengths and
    // places from it, so it has to be set before the first layout.
    m_bar1.height = kScrollBarSize;
    m_bar2.width = kScrollBarSize;
}

TFraction TDrawWindowView::zoom() const {
    return m_paper.viewState().FDisplayFraction;
}

sSize TDrawWindowView::paperSize() const {
    return m_paper.maskPaperSize();
}

sPos TDrawWindowView::viewCenter() const {
    sPos c;
    m_paper.GetViewCenter(m_clnSize.x, m_clnSize.y, c.X, c.Y);
    return c;
}

void TDrawWindowView::tellPaletteCenter() {
    m_host.paletteDisplayCenter(viewCenter());
}

// The result has bit 1 set when the vertical bar takes width and bit 2 when the horizontal bar
// takes height, so 3 means both. Hidden bars take nothing, which makes the visibility flags part
// of the input of updateViewRect.
int32_t TDrawWindowView::getTrueClientSize(int32_t& w, int32_t& h) const {
    w = m_clnSize.x;
    h = m_clnSize.y;
    int32_t bits = 0;
    if (m_bar2.visible) {
        w -= m_bar2.width;
        bits |= 1;
    }
    if (m_bar1.visible) {
        h -= m_bar1.height;
        bits |= 2;
    }
    return bits;
}

// Mirroring alone is enough to leave the upright state, even at rotation 0. Bar ranges and the
// whole-fraction scroll arithmetic apply to upright views.
bool TDrawWindowView::isUpright() const {
    const SPaperViewState vs = m_paper.viewState();
    return vs.m_vr == 0 && !vs.bVisReverse;
}

// Callers pass the result on as mk, which makes updateViewNow rebuild the rotated picture. An
// upright view at a simple zoom with a visible canvas does without it.
bool TDrawWindowView::isNeedToUpdateRotVram() const {
    return !m_paper.getVisCanvasCol() || !m_paper.isZoomSimple() || !isUpright();
}

// ---- scroll bars and positions ----

void TDrawWindowView::resetScrollBars(const sPos* barpos) {
    // The bars say nothing about a turned or mirrored view, so their positions must not overwrite
    // its draw and view points.
    if (!isUpright()) {
        updateViewRect();
        return;
    }
    setupScrollBars();
    // Explicit positions win over the bars' own, which setupScrollBars may just have pulled into a
    // new range.
    if (barpos != nullptr) {
        applyScrollPos(barpos->X, barpos->Y);
    } else {
        applyScrollPos(m_bar1.position, m_bar2.position);
    }
}

void TDrawWindowView::initScrollPos() {
    setupScrollBars();
    const TFraction f = zoom();
    const sSize ps = paperSize();
    // The maximum less the scaled side is twice the margin, so half of it is the margin itself.
    // Taking off 32 starts the paper 32 client pixels inside the edge, if the range allows: margin
    // 960 gives position 928.
    m_bar1.setPosition((m_bar1.max - mulZoom(ps.x, f)) / 2 - 32);
    m_bar2.setPosition((m_bar2.max - mulZoom(ps.y, f)) / 2 - 32);
}

namespace {

// A bar's range, page and steps for one axis of an upright view: the strip int(side x zoom)
// + 2 x margin, the page the client size; the position kept inside.
void setBarRange(SViewScrollBar& bar, int32_t side, int32_t margin, int32_t client,
                 const TFraction& f) {
    bar.largeChange = barStep(divZoom(int64_t(client) - 16, f));
    bar.max = clampToInt32(int64_t(mulZoom(side, f)) + 2 * int64_t(margin));
    bar.page = client;
    // Ten canvas pixels a step: 20 client pixels at zoom 2, while at 1/20 the product truncates to
    // 0 and barStep lifts it to 1.
    bar.smallChange = barStep(mulZoom(10, f));
    // Setting the bar to its own position again pulls it into the new range, since zooming out can
    // leave it past the end.
    bar.setPosition(bar.position);
}

}  // namespace

void TDrawWindowView::setupScrollBars() {
    // Ranges and positions stay as they were when the bars are hidden; toUpright therefore sets
    // them itself for a view that remains turned.
    if (!isUpright()) {
        m_bar1.visible = false;
        m_bar2.visible = false;
        return;
    }
    const TFraction f = zoom();
    const sSize ps = paperSize();
    const bool show = AppProfile().showScrollBar;
    // Each bar stops short of the other's thickness, so they do not overlap in the bottom right
    // corner. The sizes are kept up even when the setting hides the bars.
    m_bar1.top = m_clnSize.y - m_bar1.height;
    m_bar1.left = 0;
    m_bar1.width = m_clnSize.x - m_bar2.width;
    setBarRange(m_bar1, ps.x, m_marginSize.x, m_clnSize.x, f);
    m_bar2.left = m_clnSize.x - m_bar2.width;
    m_bar2.top = 0;
    m_bar2.height = m_clnSize.y - m_bar1.height;
    setBarRange(m_bar2, ps.y, m_marginSize.y, m_clnSize.y, f);
    m_bar1.visible = show;
    m_bar2.visible = show;
}

namespace {

// One axis of an upright view at scroll position a.
struct SAxisView {
    int32_t draw = 0;       // client position of the paper's first visible pixel
    int32_t view = 0;       // first visible paper column (row)
    bool lowEdge = false;   // the paper's left (top) edge is in view
    bool highEdge = false;  // the paper's right (bottom) edge is in view
    int32_t highStart = 0;  // client position just past the paper's right (bottom) edge
};

SAxisView axisView(int32_t& a, int32_t side, int32_t margin, int32_t client, SViewScrollBar& bar,
                   const TFraction& f) {
    const int64_t strip = int64_t(mulZoom(side, f)) + 2 * int64_t(margin);
    SAxisView v;
    // clampPosition allows one position more than this limit, so the last step is brought back
    // here, in the caller's value and in the bar. A client larger than the strip makes the limit
    // negative: strip 900 and client 1000 give -100, and with margin 400 the paper then starts at
    // 500.
    if (a > strip - client) {
        a = clampToInt32(strip - client);
        bar.setPosition(a);
    }
    // With margin 400, position 150 is still inside the margin and draws the paper from client
    // pixel 250. Position 1000 at zoom 2 starts at the client's edge with paper column (1000 -
    // 400) / 2 = 300.
    if (a < margin) {
        v.draw = margin - a;
        v.view = 0;
        v.lowEdge = true;
    } else {
        v.draw = 0;
        v.view = divZoom(int64_t(a) - margin, f);
    }
    // The far edge lies at strip - a - margin in the client, so it is in view when that is no more
    // than the client size. Equality counts as well and gives an empty background strip.
    v.highEdge = int64_t(a) + margin + client >= strip;
    v.highStart = clampToInt32(strip - a - margin);
    return v;
}

}  // namespace

void TDrawWindowView::applyScrollPos(int32_t a, int32_t b) {
    const TFraction f = zoom();
    const sSize ps = paperSize();
    const SAxisView h = axisView(a, ps.x, m_marginSize.x, m_clnSize.x, m_bar1, f);
    const SAxisView v = axisView(b, ps.y, m_marginSize.y, m_clnSize.y, m_bar2, f);
    // Cleared first so that no strip of an earlier position survives. Strips are filled in at zoom
    // 1 and above, and stay empty below it. Side strips run the full height and top and bottom
    // strips the full width, so they may overlap in the corners.
    m_bgRects = {};
    if (isFractionAtLeastOne(f)) {
        if (h.lowEdge) m_bgRects[0] = TRect{0, 0, h.draw, m_clnSize.y};
        if (h.highEdge) m_bgRects[1] = TRect{h.highStart, 0, m_clnSize.x, m_clnSize.y};
        if (v.lowEdge) m_bgRects[2] = TRect{0, 0, m_clnSize.x, v.draw};
        if (v.highEdge) m_bgRects[3] = TRect{0, v.highStart, m_clnSize.x, m_clnSize.y};
    }
    m_paper.SetDrawPoint(h.draw, v.draw);
    m_paper.SetViewPoint(h.view, v.view);
    m_paper.SetViewRot(0);
    // Asked for after the new draw point, view point and zero rotation are in the paper, so the
    // rotation point follows the scrolling of an upright view.
    const sPos c = viewCenter();
    m_paper.SetViewRotPoint(float(c.X), float(c.Y));
    updateViewRect();
}

void TDrawWindowView::scrollBarScroll(SViewScrollBar& bar, int32_t& stored, EScrollCode code,
                                      int32_t& pos, bool horizontal) {
    // The clamped value goes back to the caller through the reference, and the same value feeds
    // the shift, the stored position and the bar.
    pos = bar.clampPosition(pos);
    // Shapes move against the bar: going from 300 to 340 shifts them by -40, along with the paper
    // beneath them.
    const int32_t shift = clampToInt32(int64_t(stored) - pos);
    if (horizontal) {
        m_host.moveShapePoints(shift, 0);
    } else {
        m_host.moveShapePoints(0, shift);
    }
    stored = pos;
    bar.setPosition(pos);
    // Smoothing is off while the thumb is being dragged; releasing it brings the master setting
    // back.
    if (code == scTrack) {
        disableSmoothZoom();
    } else if (code == scPosition) {
        restoreSmoothZoom();
        return;
    }
    m_host.paletteRefreshNavigator();
    // Both axes are passed on, since resetScrollBars places the two together even when one bar has
    // moved.
    const sPos both{m_bar1.position, m_bar2.position};
    updateViewNow(isNeedToUpdateRotVram(), &both);
    // Rebuilt for the new positions, so the overlays stay clipped to the paper.
    if (m_hasViewRgn) makeViewRgn();
}

void TDrawWindowView::ScrollBar1Scroll(EScrollCode code, int32_t& pos) {
    scrollBarScroll(m_bar1, m_scrPos.X, code, pos, true);
}

void TDrawWindowView::ScrollBar2Scroll(EScrollCode code, int32_t& pos) {
    scrollBarScroll(m_bar2, m_scrPos.Y, code, pos, false);
}

void TDrawWindowView::scrollViewBy(int32_t a, int32_t b) {
    if (m_paper.viewReversed()) a = -a;
    // The amounts are client pixels. A turned view divides them by the zoom to move its rotation
    // point in canvas units, so 30 at zoom 2 becomes 15; an upright view takes them off the bar
    // positions, 100 becoming 70.
    if (!isUpright()) {
        const double z = m_paper.GetZoomScale();
        m_paper.AddViewRotPoint(float(double(a) / z), float(double(b) / z));
    } else {
        // Brings the ranges up to the present zoom and client size before positions are set
        // against them.
        setupScrollBars();
        m_bar1.setPosition(clampToInt32(int64_t(m_bar1.position) - a));
        m_bar2.setPosition(clampToInt32(int64_t(m_bar2.position) - b));
    }
    updateViewNow(isNeedToUpdateRotVram(), nullptr);
    updateViewRect();
    if (m_hasViewRgn) makeViewRgn();
    tellPaletteCenter();
    m_host.setDirty();
}

void TDrawWindowView::SetDisplayCenter(int32_t dx, int32_t dy) {
    // Decides the centre of a turned or mirrored view. In an upright view applyScrollPos later
    // replaces it with the centre the bars really reach.
    m_paper.SetViewRotPoint(float(dx), float(dy));
    if (isUpright()) {
        const TFraction f = zoom();
        const sSize ps = paperSize();
        setupScrollBars();
        dx = std::clamp(dx, 0, std::max(0, ps.x - 1));
        dy = std::clamp(dy, 0, std::max(0, ps.y - 1));
        // Centre 200 at zoom 2, margin 400 and client 600 give 400 + 400 - 300 = 500. From there
        // applyScrollPos shows the paper from column 50, and half the client, 150 columns, leads
        // back to 200.
        m_bar1.setPosition(
            clampToInt32(int64_t(mulZoom(dx, f)) + m_marginSize.x - m_clnSize.x / 2));
        m_bar2.setPosition(
            clampToInt32(int64_t(mulZoom(dy, f)) + m_marginSize.y - m_clnSize.y / 2));
    }
    updateViewNow(isNeedToUpdateRotVram(), nullptr);
    updateViewRect();
    if (m_hasViewRgn) makeViewRgn();
    m_host.setDirty();
}

// ---- refreshes ----

void TDrawWindowView::UpdateView(bool mk) {
    // The draw and view points must be in the paper before it refreshes its picture, and the
    // picture must be ready before the repaint.
    resetScrollBars(nullptr);
    m_paper.UpdateView(mk);
    m_host.repaintNow();
}

// Lighter than UpdateView: the paper's own update is left out, and the rotated picture is rebuilt
// only when mk asks for it.
void TDrawWindowView::updateViewNow(bool mk, const sPos* barpos) {
    resetScrollBars(barpos);
    if (mk) m_paper.makeRotVRAM2();
    m_host.repaintNow();
}

// ---- zoom ----

void TDrawWindowView::applyZoom(bool alt, int32_t cx, int32_t cy) {
    // Comes first because a corrected window size would change the client size on which the
    // centring below depends.
    if (alt && m_host.isNormalWindow()) m_host.formSizeCorrect(false);
    const sSize ps = paperSize();
    // The inner maximum keeps the upper limit at 0 for an empty paper; std::clamp requires limits
    // in order.
    cx = std::clamp(cx, 0, std::max(0, ps.x - 1));
    cy = std::clamp(cy, 0, std::max(0, ps.y - 1));
    setupScrollBars();
    const TFraction f = zoom();
    int64_t a = int64_t(centredPosition(cx, m_clnSize.x, f)) + m_marginSize.x;
    int64_t b = int64_t(centredPosition(cy, m_clnSize.y, f)) + m_marginSize.y;
    // Half a bar's thickness puts the point in the middle of the area the bars leave free. Testing
    // one bar is enough, as setupScrollBars shows or hides both together.
    if (m_bar1.visible) {
        a += m_bar2.width / 2;
        b += m_bar1.height / 2;
    }
    m_bar1.setPosition(clampToInt32(a));
    m_bar2.setPosition(clampToInt32(b));
    m_host.updateCaption(false);
    // The brush ghost is taken away around the repaint and put back only if hiding it reported
    // one.
    const bool ghost = m_host.hideBrushGhost();
    UpdateView(isNeedToUpdateRotVram());
    tellPaletteCenter();
    m_host.paletteDisplayScale(m_paper.GetZoomScale());
    if (ghost) m_host.showBrushGhost();
}

void TDrawWindowView::zoomStep(bool in, bool alt, int32_t cx, int32_t cy) {
    const TFraction z0 = zoom();
    // The old centre has to be read before the paper changes its zoom. The new centre keeps the
    // point (cx, cy) where it is on screen: going from zoom 1 to 2 with c = 100 and centre 300
    // gives 100 + 200 / 2 = 200, and the point stays 200 client pixels left of the centre.
    const sPos m = viewCenter();
    if (in) {
        m_paper.ZoomIn();
    } else {
        m_paper.ZoomOut();
    }
    const TFraction z1 = zoom();
    // (m - c) x z0 / z1 on the fractions: (m - c) x n0 x d1 / (d0 x n1).
    const int64_t num = int64_t(z0.Numerator) * z1.Denominator;
    const int64_t den = int64_t(z0.Denominator) * z1.Numerator;
    const int64_t nx = int64_t(cx) + mulDivTrunc(int64_t(m.X) - cx, num, den);
    const int64_t ny = int64_t(cy) + mulDivTrunc(int64_t(m.Y) - cy, num, den);
    applyZoom(alt, clampToInt32(nx), clampToInt32(ny));
}

void TDrawWindowView::ZoomIn(bool alt, int32_t cx, int32_t cy) {
    zoomStep(true, alt, cx, cy);
}

void TDrawWindowView::ZoomOut(bool alt, int32_t cx, int32_t cy) {
    zoomStep(false, alt, cx, cy);
}

void TDrawWindowView::ZoomReset(bool alt, int32_t cx, int32_t cy) {
    m_paper.ZoomReset();
    // Here (cx, cy) itself becomes the centre, where zoomStep holds it at its place on screen.
    applyZoom(alt, cx, cy);
}

void TDrawWindowView::ZoomReset(bool alt) {
    const sSize ps = paperSize();
    ZoomReset(alt, ps.x / 2, ps.y / 2);
}

float TDrawWindowView::changeZoom(int32_t Numerator, int32_t Denominator, bool alt,
                                  const sPos& pos) {
    m_paper.SetZoomFraction(Numerator, Denominator);
    applyZoom(alt, pos.X, pos.Y);
    // Reports the scale the paper holds after the change, not the fraction that was asked for.
    return m_paper.GetZoomScale();
}

float TDrawWindowView::changeZoom(int32_t Numerator, int32_t Denominator, bool alt) {
    const sSize ps = paperSize();
    return changeZoom(Numerator, Denominator, alt, sPos{ps.x / 2, ps.y / 2});
}

void TDrawWindowView::doZoom(const sPos& pos, bool zin) {
    if (!m_host.canChangeView()) return;
    const SPaperViewState vs = m_paper.viewState();
    const TFraction& f = vs.FDisplayFraction;
    // The paper point under pos by the upright relation: pos / z + v, or (pos - d) / z.
    const auto under = [&f](int32_t p, int32_t d, int32_t v) {
        // A positive d means the paper starts inside the client: p = 250, d = 50 at zoom 2 is
        // column 100. Otherwise both terms share one division, so truncation happens once: p = 5,
        // v = 10 at zoom 2 is 25 / 2 = 12.
        if (d <= 0) {
            return clampToInt32(
                mulDivTrunc(1, int64_t(p) * f.Denominator + int64_t(v) * f.Numerator, f.Numerator));
        }
        return divZoom(int64_t(p) - d, f);
    };
    const int32_t x = under(pos.X, vs.m_dx, vs.m_vx);
    const int32_t y = under(pos.Y, vs.m_dy, vs.m_vy);
    // Alt reaches applyZoom, where it lets a normal window correct its size; held together with
    // Space it does not count.
    const bool alt = isKeyPressed(platform::VK_MENU) && !isKeyPressed(platform::VK_SPACE);
    if (zin && m_paper.CanZoomIn()) {
        ZoomIn(alt, x, y);
    } else if (!zin && m_paper.CanZoomOut()) {
        ZoomOut(alt, x, y);
    }
    updateViewRect();
}

void TDrawWindowView::doZoom(bool zin) {
    doZoom(sPos{m_clnSize.x / 2, m_clnSize.y / 2}, zin);
}

int32_t TDrawWindowView::mouseWheel(int32_t delta, int32_t shiftBits) {
    // One call is one zoom step, whatever the size of delta. Turning towards the user, such as
    // -120, zooms in, and holding the left button reverses that. Other key states leave the view
    // alone, yet the result is still 1.
    if (shiftBits == 0 || shiftBits == SHIFT_BIT_LBUTTON) {
        const bool towardsUser = delta < 0;
        doZoom(shiftBits == 0 ? towardsUser : !towardsUser);
        m_host.paletteDisplayScale(m_paper.GetZoomScale());
    }
    return 1;
}

// ---- fitting ----

TFraction TDrawWindowView::fittedFraction() const {
    const int32_t uw = m_clnSize.x - 80;
    const int32_t uh = m_clnSize.y - 80;
    const sSize ps = paperSize();
    const double s = std::fabs(double(m_paper.viewSin()));
    const double c = std::fabs(double(m_paper.viewCos()));
    // Width and height of the upright box around the turned paper; the absolute sine and cosine
    // make it hold for any angle.
    const double w = double(ps.x) * c + double(ps.y) * s;
    const double h = double(ps.x) * s + double(ps.y) * c;
    // Cross products find the tighter axis without dividing. A client of 1080 x 880 leaves 1000 x
    // 800; an upright paper of 2000 x 1000 gives 1600000 > 1000000, so the width decides and the
    // zoom is 1000/2000.
    if (double(uh) * w > double(uw) * h) return TFraction{uw, saturateToInt32(w + 0.5)};
    return TFraction{uh, saturateToInt32(h + 0.5)};
}

float TDrawWindowView::GetZoomAutoSingle() const {
    const sSize ps = paperSize();
    if (ps.x <= 0 || ps.y <= 0) return 1.0f;
    const TFraction f = fittedFraction();
    if (f.Denominator <= 0) return 1.0f;
    return fractionToFloat(f);
}

bool TDrawWindowView::CheckZoomAuto() const {
    // Bit 1 switches automatic fitting on and bit 2 limits it to event playback: 1 fits at all
    // times, 3 only during playback, and 0 or 2 not at all.
    const int32_t bits = AppProfile().EnbAutoSize;
    if ((bits & 1) == 0) return false;
    if ((bits & 2) != 0) return m_host.eventPlaying();
    return true;
}

bool TDrawWindowView::CanZoomAuto() const {
    if (!m_host.canChangeView()) return false;
    const TFraction f = fittedFraction();
    const TFraction cur = zoom();
    // Cross multiplication compares the values, so 1/2 and 2/4 count as equal and no fit is
    // offered when it would change nothing.
    return int64_t(f.Numerator) * cur.Denominator != int64_t(cur.Numerator) * f.Denominator;
}

bool TDrawWindowView::ZoomAuto(bool alt, int32_t cx, int32_t cy, bool zin) {
    const sSize ps = paperSize();
    if (ps.x <= 0 || ps.y <= 0) return false;
    TFraction f = fittedFraction();
    // Without zin a small paper is not enlarged: a fit of 1500/1000 becomes 1/1, while reductions
    // pass through unchanged.
    if (!zin && f.Numerator > f.Denominator) f = TFraction{1, 1};
    changeZoom(f.Numerator, f.Denominator, alt, sPos{cx, cy});
    return true;
}

bool TDrawWindowView::ZoomAuto(bool alt, bool zin) {
    const sSize ps = paperSize();
    return ZoomAuto(alt, ps.x / 2, ps.y / 2, zin);
}

// ---- smooth zoom ----

bool TDrawWindowView::switchSmoothZoom(bool sw) {
    const bool previous = m_bSmoothZoom;
    // Both flags have to match. Switching off during a thumb drag finds the active flag already
    // false, but must still clear the master, or restoreSmoothZoom would turn smoothing on again.
    if (sw == m_bSmoothZoom && sw == m_bMasterSmoothZoom) return previous;
    m_bSmoothZoom = sw;
    m_bMasterSmoothZoom = sw;
    // Both ways repaint at once, so the view shows the state the status bar names.
    updateViewNow(isNeedToUpdateRotVram(), nullptr);
    m_host.statusHint(std::string(kTextSmoothZoom) + " " + (sw ? kTextOn : kTextOff));
    return previous;
}

bool TDrawWindowView::restoreSmoothZoom() {
    // Changes the flag without repainting, and returns the state that was in force before.
    const bool previous = m_bSmoothZoom;
    m_bSmoothZoom = m_bMasterSmoothZoom;
    return previous;
}

// ---- rotation and mirror ----

void TDrawWindowView::holdRotationPoint() {
    // Fixes the pivot at the centre now on screen, so the following turn or mirroring does not
    // shift the picture away from it.
    const sPos c = viewCenter();
    m_paper.SetViewRotPoint(float(c.X), float(c.Y));
    m_host.paletteDisplayCenter(c);
}

void TDrawWindowView::toUpright(bool keepRotation) {
    m_paper.RefreshFlow(m_paper.getActiveFlow(), m_paper.ActiveLayer(), false);
    // Taken before the rotation is cleared, so the bars can be set to the centre the turned view
    // was showing.
    const sPos c = viewCenter();
    m_paper.SetViewRotPoint(float(c.X), float(c.Y));
    // setupScrollBars hides both bars while the view is not upright; a caller that keeps the
    // rotation gets their visibility back from these copies.
    const bool shown1 = m_bar1.visible, shown2 = m_bar2.visible;
    if (!keepRotation) m_paper.SetViewRot(0);
    setupScrollBars();
    if (keepRotation) {
        m_bar1.visible = shown1;
        m_bar2.visible = shown2;
    }
    // The ranges as an upright view has them, also while the view stays turned.
    const TFraction f = zoom();
    const sSize ps = paperSize();
    setBarRange(m_bar1, ps.x, m_marginSize.x, m_clnSize.x, f);
    setBarRange(m_bar2, ps.y, m_marginSize.y, m_clnSize.y, f);
    // The same relation as in SetDisplayCenter puts paper point c in the middle of the client.
    m_bar1.setPosition(clampToInt32(int64_t(mulZoom(c.X, f)) + m_marginSize.x - m_clnSize.x / 2));
    m_bar2.setPosition(clampToInt32(int64_t(mulZoom(c.Y, f)) + m_marginSize.y - m_clnSize.y / 2));
    updateViewRect();
}

void TDrawWindowView::RotToNormal() {
    if (isUpright()) return;
    toUpright(false);
    m_host.paletteDisplayRotation(0);
    m_host.statusRotation(m_paper.viewState().m_degree);
}

// Prepares the bars for the present centre but leaves angle and mirror flag alone; dispatchReverse
// flips the flag afterwards.
void TDrawWindowView::RevToNomal() {
    if (isUpright()) return;
    toUpright(true);
}

void TDrawWindowView::dispatchRotate(float deg, bool first) {
    m_host.statusRotation(deg);
    // Exactly 0 and 360 take the upright path below; other angles keep the view turned.
    if (deg != 0 && deg != 360) {
        // The pivot is set on the first step from an upright view. Later steps reuse it, so a
        // continued turn does not drift with a recomputed centre.
        if (first && isUpright()) holdRotationPoint();
        // Hidden before updateViewRect, which would otherwise subtract their thickness from the
        // visible area.
        m_bar1.visible = false;
        m_bar2.visible = false;
        m_paper.SetViewDegree(deg);
        updateViewRect();
        updateViewNow(true, nullptr);
        m_host.paletteDisplayRotation(deg);
        return;
    }
    // Asked while the view may still be turned; after RotToNormal the answer could be false
    // although the picture was made for the old angle.
    const bool mk = isNeedToUpdateRotVram();
    RotToNormal();
    UpdateView(mk);
    m_host.paletteDisplayRotation(deg);
}

void TDrawWindowView::dispatchReverse(bool first) {
    // Has to run before the flag flips. If dropping the mirror makes the view upright,
    // updateViewNow reads its position from the bars set here, and its setupScrollBars decides
    // again whether they show.
    if (m_paper.viewReversed()) RevToNomal();
    if (first) holdRotationPoint();
    m_bar1.visible = false;
    m_bar2.visible = false;
    // The document has no setter of its mirror flag.
    m_paper.setViewReversed(!m_paper.viewReversed());
    updateViewRect();
    updateViewNow(true, nullptr);
    m_host.paletteDisplayRotation(m_paper.viewState().m_degree);
    m_host.paletteReverse(m_paper.viewReversed());
}

// ---- conversions ----

void TDrawWindowView::convToCanvasPos(sFPos& dst, const sPos& src) const {
    float x = float(src.X), y = float(src.Y);
    m_paper.CursorCorrection(m_clnSize.x, m_clnSize.y, x, y);
    dst = sFPos{x, y};
}

void TDrawWindowView::convToCanvasPos(sPos& dst, const sPos& src) const {
    sFPos f;
    convToCanvasPos(f, src);
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    dst = sPos{saturateToInt32(std::nearbyint(double(f.x))),
               saturateToInt32(std::nearbyint(double(f.y)))};
}

void TDrawWindowView::convToCanvasPosEx(sFPos& dst, const sPos& src) const {
    convToCanvasPos(dst, src);
    // Adds the active layer's own offset; with no active layer the plain canvas position stands.
    if (const CLayerData* layer = m_paper.getActiveLayerData(); layer != nullptr) {
        dst.x += float(layer->viewPos.X);
        dst.y += float(layer->viewPos.Y);
    }
}

void TDrawWindowView::convToCanvasPosEx(sPos& dst, const sPos& src) const {
    convToCanvasPos(dst, src);
    if (const CLayerData* layer = m_paper.getActiveLayerData(); layer != nullptr) {
        dst.X = clampToInt32(int64_t(dst.X) + layer->viewPos.X);
        dst.Y = clampToInt32(int64_t(dst.Y) + layer->viewPos.Y);
    }
}

void TDrawWindowView::convFromCanvasScale(sPos& dst, const sPos& src) const {
    // Takes a distance, not a position, so no scroll offset enters. It divides by the zoom: 30 at
    // zoom 2 becomes 15.
    if (isUpright()) {
        const TFraction f = zoom();
        dst = sPos{divZoom(src.X, f), divZoom(src.Y, f)};
        return;
    }
    const double z = m_paper.GetZoomScale();
    const double s = m_paper.viewSin(), c = m_paper.viewCos();
    // The mirror is applied before the rotation here, so convToCanvasScale has to undo the
    // rotation first and negate X last.
    const double x = m_paper.viewReversed() ? -double(src.X) : double(src.X);
    const double y = src.Y;
    dst = sPos{saturateToInt32((c * x - s * y) / z), saturateToInt32((s * x + c * y) / z)};
}

void TDrawWindowView::convToCanvasScale(sPos& dst, const sPos& src) const {
    if (isUpright()) {
        const TFraction f = zoom();
        dst = sPos{mulZoom(src.X, f), mulZoom(src.Y, f)};
        return;
    }
    const double z = m_paper.GetZoomScale();
    const double s = m_paper.viewSin(), c = m_paper.viewCos();
    const double x = src.X, y = src.Y;
    // The inverse rotation times the zoom, with X negated for a mirrored view; Y is the same in
    // both branches.
    if (m_paper.viewReversed()) {
        dst = sPos{saturateToInt32(z * (c * -x - s * y)), saturateToInt32(z * (s * -x + c * y))};
    } else {
        dst = sPos{saturateToInt32(z * (c * x + s * y)), saturateToInt32(z * (-s * x + c * y))};
    }
}

void TDrawWindowView::calcViewBound(sPos& pos, bool /*left*/) const {
    const TFraction f = zoom();
    int64_t z = 1;
    if (f.Denominator != 0) {
        // Snaps to multiples of the whole part of the zoom, towards zero: at 7/2 the step is 3, so
        // 11 becomes 9 and -5 becomes -3. Below zoom 2 the step is 1 and nothing changes.
        z = std::max<int64_t>(1, int64_t(std::floor(double(f.Numerator) / double(f.Denominator))));
    }
    pos.X = clampToInt32(z * (pos.X / z));
    pos.Y = clampToInt32(z * (pos.Y / z));
}

void TDrawWindowView::updateViewRect() {
    int32_t w = 0, h = 0;
    getTrueClientSize(w, h);
    // A turned view can have its extremes at any corner, so the bounding box is taken over all
    // four.
    const sPos corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    sPos p;
    convToCanvasPos(p, corners[0]);
    int64_t x0 = p.X, y0 = p.Y, x1 = p.X, y1 = p.Y;
    for (int i = 1; i < 4; ++i) {
        convToCanvasPos(p, corners[i]);
        x0 = std::min<int64_t>(x0, p.X);
        y0 = std::min<int64_t>(y0, p.Y);
        x1 = std::max<int64_t>(x1, p.X);
        y1 = std::max<int64_t>(y1, p.Y);
    }
    const sSize ps = paperSize();
    const int64_t pw = std::max(0, ps.x), ph = std::max(0, ps.y);
    x0 = std::clamp<int64_t>(x0, 0, pw);
    y0 = std::clamp<int64_t>(y0, 0, ph);
    // The far side is exclusive, hence the 1. Corners from -20 to 300 on a paper 500 wide give 0
    // to 301; a view wholly beyond the paper ends as 500 to 500, empty rather than negative.
    x1 = std::clamp<int64_t>(x1 + 1, x0, pw < x0 ? x0 : pw);
    y1 = std::clamp<int64_t>(y1 + 1, y0, ph < y0 ? y0 : ph);
    m_viewRect = sRect{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
}

void TDrawWindowView::makeViewRgn() {
    const sSize ps = paperSize();
    // The corners run around the paper in order, so the converted points still form its outline
    // when turned. The flag set below makes later scrolls rebuild it.
    m_viewRgn = {sPos{0, 0}, sPos{ps.x, 0}, sPos{ps.x, ps.y}, sPos{0, ps.y}};
    for (sPos& p : m_viewRgn) m_paper.convToViewPos(p);
    m_hasViewRgn = true;
}

// ---- view cache ----

SViewCacheBox TDrawWindowView::viewCacheBox(int32_t clipParent, int32_t firstVisIndex,
                                            bool freeTransform) const {
    SViewCacheBox c;
    // The cache is used only when something visible lies below clipParent: with clipParent 3, a
    // first visible index of 3 leaves use at its default.
    if (clipParent <= 0 || firstVisIndex >= clipParent) return c;
    c.use = true;
    c.idx = clipParent;
    // A free transform takes the whole paper; otherwise the box is the visible part, so
    // updateViewRect must have run for the present view. The exclusive far side gives the size
    // directly: 10 to 110 is 100 wide.
    if (freeTransform) {
        const sSize ps = paperSize();
        c.box = sBox{0, 0, ps.x, ps.y};
    } else {
        c.box = sBox{m_viewRect.x0, m_viewRect.y0, m_viewRect.x1 - m_viewRect.x0,
                     m_viewRect.y1 - m_viewRect.y0};
    }
    return c;
}
