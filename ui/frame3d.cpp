#include "ui/frame3d.h"

void drawFrame3D(TMemoryGraphic& G, const TRect& R, TColor32 TopLeft, TColor32 BottomRight,
                 std::optional<TColor32> Fill) {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    // Two polylines, each line without its end point (a line of no length paints nothing):
    // (Left, Bottom - 1) up to (Left, Top) and across to (Right - 1, Top) in TopLeft, then
    // (Right - 1, Top) down to (Right - 1, Bottom - 1) and back to (Left, Bottom - 1) in
    // BottomRight.
    const int32_t x1 = R.Right - 1, y1 = R.Bottom - 1;
    G.FillRectangle({R.Left, R.Top + 1, R.Left + 1, y1 + 1}, TopLeft, blendTake, blendTake);
    G.FillRectangle({R.Left, R.Top, x1, R.Top + 1}, TopLeft, blendTake, blendTake);
    G.FillRectangle({x1, R.Top, x1 + 1, y1}, BottomRight, blendTake, blendTake);
    G.FillRectangle({R.Left + 1, y1, x1 + 1, y1 + 1}, BottomRight, blendTake, blendTake);
    if (Fill.has_value())
        G.FillRectangle({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, *Fill, blendTake,
                        blendTake);
}

void drawDoubleFrame3D(TMemoryGraphic& G, const TRect& R, TColor32 OuterTopLeft,
                       TColor32 InnerTopLeft, TColor32 InnerBottomRight, TColor32 OuterBottomRight,
                       std::optional<TColor32> Fill) {
    drawFrame3D(G, R, OuterTopLeft, OuterBottomRight, std::nullopt);
    drawFrame3D(G, {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, InnerTopLeft,
                InnerBottomRight, Fill);
}

void drawSunkenFrame(TMemoryGraphic& G, const TRect& R, const TSysColor32& C,
                     std::optional<TColor32> Fill) {
    drawDoubleFrame3D(G, R, C.scBtnShadow, C.scWindowFrame, C.scWindowFrame, C.scBtnHighlight,
                      Fill);
}

void drawRaisedFrame(TMemoryGraphic& G, const TRect& R, const TSysColor32& C,
                     std::optional<TColor32> Fill) {
    drawFrame3D(G, R, C.scBtnHighlight, C.scBtnShadow, Fill);
}
