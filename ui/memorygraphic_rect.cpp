// Rectangles, gradients, check boards and frames of the drawing surface.

#include <algorithm>

#include "ui/memorygraphic.h"

namespace {

// The run fraction i / (L - 1), 0 for a run of one pixel.
float runFraction(int32_t i, int32_t L) {
    // Dividing by L - 1 puts the first pixel exactly at 0 and the last at 1, so both end colours
    // of a gradient appear unmixed. Without the test a run of one pixel would give 0 / 0.
    return L > 1 ? float(double(i) / (L - 1)) : 0.0f;
}

bool isVertical(TAppearanceDirection Dir) {
    return Dir == adTopBottom || Dir == adBottomTop;
}

// The gradient handles these directions by swapping its end colours, so its pixel index can keep
// counting up.
bool isReversed(TAppearanceDirection Dir) {
    return Dir == adBottomTop || Dir == adRightLeft;
}

}  // namespace

bool TMemoryGraphic::FillRectangle(const TRect& ARect, TColor32 AColor, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
    int32_t x, y, w, h;
    // A box that CalcDrawRect refuses leaves the surface untouched. The frames below rely on this
    // fill for their bands.
    if (!CalcDrawRect(ARect, x, y, w, h)) return false;
    for (int32_t j = 0; j < h; ++j) {
        TColor32* row = Seek(x, y + j);
        for (int32_t i = 0; i < w; ++i) paintColor32(row[i], AColor, 1.0f, BlendRGB, BlendA);
    }
    return true;
}

bool TMemoryGraphic::FillRectangle(const TRect& ARect, TColor32 C0, TColor32 C1,
                                   TAppearanceDirection Dir, TBlendProc BlendRGB,
                                   TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(ARect, x, y, w, h)) return false;
    // For adBottomTop the top row is C1 and the bottom row C0.
    const TColor32 start = isReversed(Dir) ? C1 : C0;
    const TColor32 end = isReversed(Dir) ? C0 : C1;
    const bool vertical = isVertical(Dir);
    // Measured on the clipped box, so both end colours are reached inside the painted area.
    const int32_t L = vertical ? h : w;
    for (int32_t j = 0; j < h; ++j) {
        TColor32* row = Seek(x, y + j);
        for (int32_t i = 0; i < w; ++i) {
            const TColor32 c = mixColor32(start, end, runFraction(vertical ? j : i, L));
            paintColor32(row[i], c, 1.0f, BlendRGB, BlendA);
        }
    }
    return true;
}

bool TMemoryGraphic::FillRectangle(const TRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2,
                                   TColor32 C3, TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(ARect, x, y, w, h)) return false;
    for (int32_t j = 0; j < h; ++j) {
        // The corners go clockwise from the top left: C0, C1, C2, C3. Each row first mixes its two
        // end colours down the left and right sides, then mixes between those across the row.
        const float t = runFraction(j, h);
        const TColor32 left = mixColor32(C0, C3, t);
        const TColor32 right = mixColor32(C1, C2, t);
        TColor32* row = Seek(x, y + j);
        for (int32_t i = 0; i < w; ++i)
            paintColor32(row[i], mixColor32(left, right, runFraction(i, w)), 1.0f, BlendRGB,
                         BlendA);
    }
    return true;
}

bool TMemoryGraphic::FillCheckBoard(const TRect& ARect, sSize ASize, TColor32 ACol1, TColor32 ACol2,
                                    TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(ARect, x, y, w, h)) return false;
    // A tile size of 0 or less becomes 1, because the remainder below would otherwise divide by
    // zero.
    const int32_t cx = std::max(ASize.x, 1), cy = std::max(ASize.y, 1);
    for (int32_t j = 0; j < h; ++j) {
        // The period is two tiles, computed in 64 bits because doubling a large size overflows 32.
        // With cy = 4, rows 0 to 3 are upper and 4 to 7 are not.
        const bool upperRow = j % (2 * int64_t(cy)) < cy;
        TColor32* row = Seek(x, y + j);
        for (int32_t i = 0; i < w; ++i) {
            const bool leftColumn = i % (2 * int64_t(cx)) < cx;
            // Equal flags mean the top left or bottom right tile of a two by two group, so the
            // pattern starts with ACol1 at the corner of the clipped box.
            paintColor32(row[i], upperRow == leftColumn ? ACol1 : ACol2, 1.0f, BlendRGB, BlendA);
        }
    }
    return true;
}

namespace {

// The four bands of a frame in the order top, bottom, left, right, on the clipped rectangle
// (x, y, w, h) with edge e.
void frameBands(int32_t x, int32_t y, int32_t w, int32_t h, int32_t e, TRect bands[4]) {
    // Right and bottom are exclusive, and each band leaves one end to its neighbour, like a
    // pinwheel. For w = 10, h = 6, e = 1 the bands hold 9, 9, 5 and 5 pixels: the 28 of the
    // outline, each once, so a translucent colour is not laid on twice.
    bands[0] = {x, y, x + w - 1, y + e};
    bands[1] = {x + 1, y + h - e, x + w, y + h};
    bands[2] = {x, y + 1, x + e, y + h};
    bands[3] = {x + w - e, y, x + w, y + h - 1};
}

}  // namespace

bool TMemoryGraphic::DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    // Keeps the bands inside the clipped box: with w at least EdgeWidth, the right band cannot
    // start left of x.
    if (!CalcDrawRect(ARect, x, y, w, h) || w < EdgeWidth || h < EdgeWidth) return false;
    TRect bands[4];
    frameBands(x, y, w, h, EdgeWidth, bands);
    for (const TRect& band : bands) FillRectangle(band, AColor, BlendRGB, BlendA);
    return true;
}

bool TMemoryGraphic::DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 CLeft,
                                   TColor32 CTop, TColor32 CRight, TColor32 CBottom,
                                   TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    // Stricter than the single-colour frame: opposite bands may not overlap, since they can differ
    // in colour. The doubling is done in 64 bits so that a large width cannot overflow.
    if (!CalcDrawRect(ARect, x, y, w, h) || w < 2 * int64_t(EdgeWidth) ||
        h < 2 * int64_t(EdgeWidth))
        return false;
    TRect bands[4];
    frameBands(x, y, w, h, EdgeWidth, bands);
    // Follows the band order of frameBands, not the parameter order.
    const TColor32 colors[4] = {CTop, CBottom, CLeft, CRight};
    for (int32_t b = 0; b < 4; ++b) FillRectangle(bands[b], colors[b], BlendRGB, BlendA);
    return true;
}

bool TMemoryGraphic::DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 CTopLeft,
                                   TColor32 CBottomRight, TBlendProc BlendRGB, TBlendProc BlendA) {
    // The first colour serves left and top, the second right and bottom.
    return DrawRectangle(ARect, EdgeWidth, CTopLeft, CTopLeft, CBottomRight, CBottomRight, BlendRGB,
                         BlendA);
}

bool TMemoryGraphic::DrawRoundRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                                        TBlendProc BlendRGB, TBlendProc BlendA) {
    int32_t x, y, w, h;
    if (!CalcDrawRect(ARect, x, y, w, h)) return false;
    const int32_t e = EdgeWidth;
    // The straight edges leave two pixels free at each end for the corners, so up to a width of 4
    // nothing remains between them. The outermost corner pixel is painted by neither part, which
    // gives the rounding.
    if (w > 4) {
        FillRectangle({x + 2, y, x + w - 2, y + e}, AColor, BlendRGB, BlendA);
        FillRectangle({x + 2, y + h - e, x + w - 2, y + h}, AColor, BlendRGB, BlendA);
    }
    if (h > 4) {
        FillRectangle({x, y + 2, x + e, y + h - 2}, AColor, BlendRGB, BlendA);
        FillRectangle({x + w - e, y + 2, x + w, y + h - 2}, AColor, BlendRGB, BlendA);
    }
    // Three pixels at each corner: beside it on both sides and diagonally in.
    const int32_t x1 = x + w - 1, y1 = y + h - 1;
    const TPoint corners[12] = {
        {x, y + 1},  {x + 1, y},  {x + 1, y + 1},  {x1, y + 1},  {x1 - 1, y},  {x1 - 1, y + 1},
        {x, y1 - 1}, {x + 1, y1}, {x + 1, y1 - 1}, {x1, y1 - 1}, {x1 - 1, y1}, {x1 - 1, y1 - 1},
    };
    for (const TPoint& p : corners)
        if (GetContains(p.X, p.Y))
            blendColor32(*Seek(p.X, p.Y), AColor, 0.5f, 1.0f, BlendRGB, BlendA);
    return true;
}
