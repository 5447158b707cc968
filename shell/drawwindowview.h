#pragma once

// The view geometry of a document window: how the paper maps onto the window's client area.
// It keeps the window's side of the view (client size, scroll margins, the two scroll bars,
// the visible paper rectangle and region, the background bands, the smooth-zoom switches and
// the view cache's box) and sets the document's side (zoom, draw point, view point, rotation,
// rotation point, mirror) through the document's operations.  It knows no toolkit: the window
// forwards its events here and does what the host interface asks (repaint, caption, palette,
// status bar).
//
// The scroll model of an upright view (neither rotated nor mirrored): on each axis the window
// looks at a strip of int(paper side x zoom) + 2 x margin pixels, the paper lying at
// [margin, margin + int(paper side x zoom)); the scroll position is the strip coordinate at
// the window's left (top) edge.  Rotated and mirrored views have no scroll bars; they scroll
// by moving the rotation point.
//
// Zoom arithmetic is exact: a product or quotient by the zoom is worked on the fraction
// numerator / denominator and truncated toward zero, so that 2 / (2/3) is 3, not the 2 that
// the single 0.6666667 would give.  The rotated conversions work in double from the
// document's single sine and cosine.

#include <array>
#include <cstdint>
#include <string>

#include "base/records.h"

class TPaper;

// The scroll bar events (what a scroll bar reports and with which position).
enum EScrollCode : uint8_t {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,  // the thumb was released at the position
    scTrack,     // the thumb is being dragged to the position
    scTop,
    scBottom,
    scEndScroll,
};

// One scroll bar as the window shows it: placement, range and position.  The position is
// kept inside [0, max - page + 1] (0 when the page is larger), as the platform's bars do.
struct SViewScrollBar {
    bool visible = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t max = 100;
    int32_t page = 0;
    int32_t largeChange = 1;
    int32_t smallChange = 1;
    int32_t position = 0;

    // The position clamped as the bar clamps it.
    int32_t clampPosition(int32_t p) const;
    void setPosition(int32_t p) { position = clampPosition(p); }
    // The position an event asks for: the line and page steps from the current position, the
    // ends, or trackPos for the thumb, clamped to [0, max] (applyScrollPos clamps the rest).
    int32_t scrollTarget(EScrollCode code, int32_t trackPos) const;
};

// What the view geometry needs of its window and of the program around it.
class IDrawWindowViewHost {
  public:
    virtual ~IDrawWindowViewHost() = default;
    // The window may change its view now (canChangeView: not in cursor-key move mode).
    virtual bool canChangeView() const = 0;
    // The window is neither maximised nor minimised.
    virtual bool isNormalWindow() const = 0;
    // The window resized to the paper at the current zoom (mv: a cascade place too).
    virtual void formSizeCorrect(bool mv) = 0;
    virtual void updateCaption(bool clr) = 0;
    // The whole client area invalidated and painted at once (the document's view has been
    // brought up to date).
    virtual void repaintNow() = 0;
    // Hides the brush outline for a repaint; whether it was shown.
    virtual bool hideBrushGhost() = 0;
    // Draws the brush outline again at the cursor.
    virtual void showBrushGhost() = 0;
    // The tool palette: the paper point at the view centre, the zoom, the rotation in degrees,
    // the grabber's mirror state, the navigator.
    virtual void paletteDisplayCenter(sPos center) = 0;
    virtual void paletteDisplayScale(float zoom) = 0;
    virtual void paletteDisplayRotation(float degree) = 0;
    virtual void paletteReverse(bool reversed) = 0;
    virtual void paletteRefreshNavigator() = 0;
    // The status bar: the rotation in degrees; a hint text.
    virtual void statusRotation(float degree) = 0;
    virtual void statusHint(const std::string& text) = 0;
    // The points of a shape being drawn (client pixels) moved by (dx, dy).
    virtual void moveShapePoints(int32_t dx, int32_t dy) = 0;
    // stDirty set: the view moved during a tool's drag.
    virtual void setDirty() = 0;
    // An event file plays in the window.
    virtual bool eventPlaying() const = 0;
};

// The box of the view cache of a layer drag, or none.
struct SViewCacheBox {
    bool use = false;
    // The clip parent of the active layer: the layers below it are cached.
    int32_t idx = -1;
    sBox box;
};

class TDrawWindowView {
  public:
    // Width of the vertical and height of the horizontal scroll bar.
    static constexpr int32_t kScrollBarSize = 17;

    // The margins are half the primary screen's width on both axes (platform::screen()).
    TDrawWindowView(TPaper& paper, IDrawWindowViewHost& host);

    // ---- the window's state ----
    void setClientSize(sSize size) { m_clnSize = size; }
    sSize clnSize() const { return m_clnSize; }
    sSize marginSize() const { return m_marginSize; }
    void setMarginSize(sSize size) { m_marginSize = size; }
    const SViewScrollBar& scrollBar1() const { return m_bar1; }  // horizontal
    const SViewScrollBar& scrollBar2() const { return m_bar2; }  // vertical
    const sRect& viewRect() const { return m_viewRect; }
    // Background bands around the paper: left, right, top, bottom (empty when not in view).
    const std::array<TRect, 4>& bgRects() const { return m_bgRects; }
    // The paper's corners (0, 0), (w, 0), (w, h), (0, h) in client pixels, once made.
    bool hasViewRgn() const { return m_hasViewRgn; }
    const std::array<sPos, 4>& viewRgn() const { return m_viewRgn; }
    void makeViewRgn();
    void clearViewRgn() { m_hasViewRgn = false; }
    // The scroll positions noted at a press (scrPos), which the scroll handlers follow.
    sPos scrPos() const { return m_scrPos; }
    void setScrPos(sPos p) { m_scrPos = p; }
    // The client size less the visible scroll bars; bit 0 of the answer when the vertical bar
    // is visible, bit 1 when the horizontal one is.
    int32_t getTrueClientSize(int32_t& w, int32_t& h) const;

    // ---- upright or not ----
    // Neither rotated nor mirrored.
    bool isUpright() const;
    // The view image must be rebuilt on repaint: canvas colour hidden, a zoom that is not
    // simple, or a rotated or mirrored view.
    bool isNeedToUpdateRotVram() const;

    // ---- scroll bars and positions ----
    // Rotated or mirrored: only updateViewRect; upright: setupScrollBars, then applyScrollPos
    // with barpos or the bars' positions.
    void resetScrollBars(const sPos* barpos);
    // Each bar at (its range - int(paper side x zoom)) div 2 - 32: the paper's top-left
    // corner 32 pixels inside a window smaller than it.
    void initScrollPos();
    void setupScrollBars();
    void applyScrollPos(int32_t a, int32_t b);
    // The handlers of the two bars; pos is the position the event asks for (scrollTarget).
    void ScrollBar1Scroll(EScrollCode code, int32_t& pos);
    void ScrollBar2Scroll(EScrollCode code, int32_t& pos);
    // Scrolls by a client displacement (hand tool, auto scroll).
    void scrollViewBy(int32_t a, int32_t b);
    // Scrolls so that paper point (dx, dy) is at the view centre.
    void SetDisplayCenter(int32_t dx, int32_t dy);

    // ---- refreshes ----
    // resetScrollBars(nullptr), the document's view (mk: the view image rebuilt), painted now.
    void UpdateView(bool mk);
    // resetScrollBars(barpos), the view image rebuilt when mk, painted now.
    void updateViewNow(bool mk, const sPos* barpos);

    // ---- zoom ----
    void ZoomIn(bool alt, int32_t cx, int32_t cy);
    void ZoomOut(bool alt, int32_t cx, int32_t cy);
    void ZoomReset(bool alt, int32_t cx, int32_t cy);
    void ZoomReset(bool alt);
    float changeZoom(int32_t Numerator, int32_t Denominator, bool alt, const sPos& pos);
    float changeZoom(int32_t Numerator, int32_t Denominator, bool alt);
    // One step at a client point (zoom tool, wheel, keys): in when zin, out otherwise; Alt
    // without Space also fits the window to the paper.
    void doZoom(const sPos& pos, bool zin);
    void doZoom(bool zin);
    // The mouse wheel: with no key or button held the wheel zooms in when turned towards the
    // user (negative delta) and out otherwise, with only the left button held the other way;
    // shiftBits as getShiftBits gives them.  The answer of the message: 1.
    int32_t mouseWheel(int32_t delta, int32_t shiftBits);

    // ---- fitting ----
    // The zoom that fits the rotated paper into the client area less 80 pixels.
    TFraction fittedFraction() const;
    float GetZoomAutoSingle() const;
    bool CheckZoomAuto() const;
    bool CanZoomAuto() const;
    bool ZoomAuto(bool alt, int32_t cx, int32_t cy, bool zin);
    bool ZoomAuto(bool alt, bool zin);

    // ---- smooth zoom ----
    bool masterSmoothZoom() const { return m_bMasterSmoothZoom; }
    bool smoothZoom() const { return m_bSmoothZoom; }
    bool switchSmoothZoom(bool sw);
    bool restoreSmoothZoom();
    void disableSmoothZoom() { m_bSmoothZoom = false; }

    // ---- rotation and mirror ----
    void dispatchRotate(float deg, bool first);
    void RotToNormal();
    void dispatchReverse(bool first);
    void RevToNomal();

    // ---- conversions ----
    // A client point to the paper (single precision), and rounded half to even.
    void convToCanvasPos(sFPos& dst, const sPos& src) const;
    void convToCanvasPos(sPos& dst, const sPos& src) const;
    // The same in the active layer's image (its view offset added).
    void convToCanvasPosEx(sFPos& dst, const sPos& src) const;
    void convToCanvasPosEx(sPos& dst, const sPos& src) const;
    // Displacements: client to paper, paper to client.
    void convFromCanvasScale(sPos& dst, const sPos& src) const;
    void convToCanvasScale(sPos& dst, const sPos& src) const;
    // Each coordinate made a multiple of max(1, Floor(zoom)); left is not consulted.
    void calcViewBound(sPos& pos, bool left) const;
    // The paper rectangle the true client area shows, clipped to the paper.
    void updateViewRect();

    // ---- view cache of a layer drag ----
    // clipParent: the active layer's clip parent; firstVisIndex: the lowest visible layer.
    // Nothing to cache when clipParent <= 0 or no visible layer lies below it; else the box is
    // the whole paper during a free transform, the visible rectangle otherwise.
    SViewCacheBox viewCacheBox(int32_t clipParent, int32_t firstVisIndex, bool freeTransform) const;

  private:
    TFraction zoom() const;
    sSize paperSize() const;
    sPos viewCenter() const;
    // The paper point at the view centre to the palette.
    void tellPaletteCenter();
    void applyZoom(bool alt, int32_t cx, int32_t cy);
    void zoomStep(bool in, bool alt, int32_t cx, int32_t cy);
    void scrollBarScroll(SViewScrollBar& bar, int32_t& stored, EScrollCode code, int32_t& pos,
                         bool horizontal);
    // The rotation point := the paper point at the view centre, also to the palette.
    void holdRotationPoint();
    // Back to no rotation (keepRotation false) or no mirror, the scroll bars at the rotation
    // point.
    void toUpright(bool keepRotation);

    TPaper& m_paper;
    IDrawWindowViewHost& m_host;
    sSize m_clnSize;
    sSize m_marginSize;
    SViewScrollBar m_bar1;
    SViewScrollBar m_bar2;
    sRect m_viewRect;
    std::array<TRect, 4> m_bgRects{};
    std::array<sPos, 4> m_viewRgn{};
    bool m_hasViewRgn = false;
    sPos m_scrPos;
    bool m_bMasterSmoothZoom = true;
    bool m_bSmoothZoom = true;
};
