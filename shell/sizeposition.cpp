/*
 * Lays out, hit-tests and draws a 3 x 3 anchor picker. The cell rectangles computed by setBounds()
 * serve both the mouse and the painting, so it has to run first and again after a resize.
 */
#include "shell/sizeposition.h"

#include "ui/frame3d.h"

pgType anchorOfPosition(TImageSizePosition p) {
    // Row order to column order.
    static constexpr pgType kAnchor[kImageSizePositionCount] = {pgtTL, pgtT,  pgtTR, pgtL, pgtC,
                                                                pgtR,  pgtBL, pgtB,  pgtBR};
    // The cell number is row by row, and the table turns it into the named anchor; a number past
    // the table gives the centre.
    return p < kImageSizePositionCount ? kAnchor[p] : pgtC;
}

void CSizePosition::setBounds(int32_t Width, int32_t Height) {
    FWidth = Width;
    FHeight = Height;
    const int32_t a = (Height - 4) * 2 / 3;
    const int32_t c = (Width - 4) * 2 / 3;
    // A width of 100 gives c = 64 and the edges 2, 34, 66 and 98, so three columns of 32 inside a
    // border of 2.
    const int32_t xs[4] = {2, c / 2 + 2, c + 2, Width - 2};
    const int32_t ys[4] = {2, a / 2 + 2, a + 2, Height - 2};
    for (int32_t i = 0; i < kImageSizePositionCount; ++i) {
        const int32_t col = i % 3;
        const int32_t row = i / 3;
        FPositionRect[size_t(i)] = TRect{xs[col], ys[row], xs[col + 1], ys[row + 1]};
    }
}

std::optional<TImageSizePosition> CSizePosition::cellAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < kImageSizePositionCount; ++i) {
        const TRect& r = FPositionRect[size_t(i)];
        // Right and bottom edges are excluded, so a point on a shared edge belongs to one cell
        // only, the right or lower one.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return TImageSizePosition(i);
    }
    return std::nullopt;
}

bool CSizePosition::mouseDown(bool leftButton, int32_t x, int32_t y) {
    if (!leftButton) return false;
    const std::optional<TImageSizePosition> cell = cellAt(x, y);
    if (!cell || *cell == FPosition) return false;
    FPosition = *cell;
    return true;
}

void CSizePosition::paint(TMemoryGraphic& G, const TSysColor32& C) const {
    drawSunkenFrame(G, TRect{0, 0, FWidth, FHeight}, C, std::nullopt);
    for (int32_t i = 0; i < kImageSizePositionCount; ++i) {
        const TRect& r = FPositionRect[size_t(i)];
        if (i == FPosition)
            drawFrame3D(G, r, C.scHighlight, C.scHighlightText, C.scHighlight);
        else
            drawRaisedFrame(G, r, C, C.scBtnFace);
    }
}
