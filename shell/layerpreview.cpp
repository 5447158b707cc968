/*
 * Draws small previews of a layer or a mask into a bitmap the caller owns. Both render functions
 * first fit the picture into the box, then reduce it into a temporary TMTC, and only then size and
 * fill the target, so a failed reduction leaves the target untouched. The reduced pixels are
 * copied one by one, and the frames go on around them. The fit holds the one scale and offset that
 * place both the picture and the document's visible area, so the two always line up.
 */
#include "shell/layerpreview.h"

#include <algorithm>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "foundation/blockvch.h"
#include "foundation/tmtc.h"
#include "ui/frame3d.h"
#include "ui/systemcolors.h"

namespace {

constexpr TColor32 kCheckLight{0xFF, 0xFF, 0xFF, 0xFF};
constexpr TColor32 kCheckGrey{0xCC, 0xCC, 0xCC, 0xFF};

// Adding a half and flooring sends halves upward on both sides of zero: 2.5 gives 3 and -2.5 gives
// -2, where std::round would give -3. Positions left of or above the image therefore round the
// same way as those inside it.
int32_t roundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

bool startPreview(TMemoryGraphic& G, sSize Size, const TSysColor32& C) {
    if (!G.SetSize(Size.x, Size.y)) return false;
    return G.FillRectangle(TRect{0, 0, Size.x, Size.y}, C.scBtnFace, blendTake, blendTake);
}

// Right and Bottom are exclusive. A 200 x 100 image in a preview 104 wide has d = 100, height 50
// and OffsetY 25, so the rectangle runs from (2, 27) to (102, 77).
TRect imageRect(const TPreviewFit& fit) {
    const int32_t x = 2 + fit.OffsetX;
    const int32_t y = 2 + fit.OffsetY;
    return TRect{x, y, x + fit.Width, y + fit.Height};
}

// The window-frame line one pixel outside the image and the sunken frame one more outside.
void frameImage(TMemoryGraphic& G, const TRect& r, const TSysColor32& C) {
    drawSunkenFrame(G, TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, C, std::nullopt);
}

void frameVisibleArea(TMemoryGraphic& G, const TPreviewFit& fit, TPoint pos, sSize doc,
                      const TSysColor32& C, bool limit) {
    TRect a = previewVisibleArea(fit, pos, doc);
    // With limit each edge is clamped on its own, so an area wholly left of the image ends with
    // Left and Right both at img.Left, a rectangle of no width.
    if (limit) {
        const TRect img = imageRect(fit);
        a.Left = std::clamp(a.Left, img.Left, img.Right);
        a.Right = std::clamp(a.Right, img.Left, img.Right);
        a.Top = std::clamp(a.Top, img.Top, img.Bottom);
        a.Bottom = std::clamp(a.Bottom, img.Top, img.Bottom);
    }
    G.DrawRectangle(a, 1, C.scHighlight, blendTake, blendTake);
}

}  // namespace

bool fitPreview(int32_t previewWidth, sSize image, TPreviewFit& fit) {
    // The 4 pixels are the two frame lines on each side, which frameImage draws outside the image.
    const int32_t d = previewWidth - 4;
    if (image.x <= 0 || image.y <= 0 || d <= 0) return false;
    // Clears the offset of the axis that fills the box, since the branches below set only the
    // other one. On a false return the caller's fit is not changed.
    fit = TPreviewFit{};
    if (image.x > image.y) {
        fit.Width = d;
        // The product is taken in double, so large sides cannot overflow int32_t. The minimum of 1
        // keeps very flat images visible: 1000 x 1 with d = 100 gives 0.1 + 0.5, truncated to 0,
        // then raised to 1.
        fit.Height = std::max(1, int32_t(std::trunc(double(image.y) * d / image.x + 0.5)));
        fit.OffsetY = (d - fit.Height) / 2;
        fit.Scale = double(d) / image.x;
    } else {
        fit.Height = d;
        fit.Width = std::max(1, int32_t(std::trunc(double(image.x) * d / image.y + 0.5)));
        fit.OffsetX = (d - fit.Width) / 2;
        fit.Scale = double(d) / image.y;
    }
    return true;
}

TRect previewVisibleArea(const TPreviewFit& fit, TPoint pos, sSize doc) {
    const int32_t x = 2 + fit.OffsetX;
    const int32_t y = 2 + fit.OffsetY;
    // Each edge is rounded from its own position, not from a rounded width. With no offset, scale
    // 0.5, pos.X = -3 and doc.x = 10, the left edge is 2 + roundHalfUp(-1.5) = 1 and the right one
    // 2 + roundHalfUp(3.5) = 6.
    return TRect{x + roundHalfUp(pos.X * fit.Scale), y + roundHalfUp(pos.Y * fit.Scale),
                 x + roundHalfUp((double(pos.X) + doc.x) * fit.Scale),
                 y + roundHalfUp((double(pos.Y) + doc.y) * fit.Scale)};
}

bool renderLayerPreview(TMemoryGraphic& G, sSize Size, const CBlockVMTC& image, TPoint pos,
                        sSize doc, const TSysColor32& C) {
    TPreviewFit fit;
    if (!fitPreview(Size.x, sSize{image.width(), image.height()}, fit)) return false;
    TMTC small(fit.Width, fit.Height);
    // The order of the tests matters: the size check catches a reduced copy that did not get its
    // memory before the filter writes to it, and startPreview comes last because it resizes G.
    if (small.FPSZ().x != fit.Width ||
        !image.FilterSmallenPart(small, 0, 0, fit.Width, fit.Height, 0, 0, image.width(),
                                 image.height()) ||
        !startPreview(G, Size, C))
        return false;
    const TRect r = imageRect(fit);
    G.FillCheckBoard(r, sSize{4, 4}, kCheckLight, kCheckGrey, blendTake, blendTake);
    for (int32_t y = 0; y < fit.Height; ++y) {
        PColor32 row = G.GetScanLine(r.Top + y);
        if (row == nullptr) continue;
        for (int32_t x = 0; x < fit.Width; ++x) {
            // The fit uses only Size.x, so when Size.y is smaller the image can reach below the
            // bitmap; this test and the one on the row skip those pixels.
            if (!G.GetContains(r.Left + x, r.Top + y)) continue;
            paintColor32(row[r.Left + x], TColor32::fromWord(small.getColor(x, y)), 1.0f, mixByte,
                         blendKeep);
        }
    }
    frameImage(G, r, C);
    frameVisibleArea(G, fit, pos, doc, C, false);
    return true;
}

bool renderMaskPreview(TMemoryGraphic& G, sSize Size, const CBlockVCH* image, TPoint pos, sSize doc,
                       const TSysColor32& C) {
    // Without an image the document's size gives the box its shape, and pos is not used because no
    // visible area is drawn.
    if (image == nullptr) {
        TPreviewFit fit;
        if (!fitPreview(Size.x, doc, fit) || !startPreview(G, Size, C)) return false;
        const TRect r = imageRect(fit);
        // The sunken frame around a line of the dark shadow, the grey text within.
        drawSunkenFrame(G, TRect{r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2}, C,
                        std::nullopt);
        G.DrawRectangle(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, 1, C.sc3DDkShadow,
                        blendTake, blendTake);
        G.FillRectangle(r, C.scGrayText, blendTake, blendTake);
        return true;
    }
    TPreviewFit fit;
    if (!fitPreview(Size.x, sSize{image->width(), image->height()}, fit)) return false;
    TMTC small(fit.Width, fit.Height);
    if (small.FPSZ().x != fit.Width ||
        !image->FilterSmallenPart(small, 0, 0, fit.Width, fit.Height, 0, 0, image->width(),
                                  image->height()) ||
        !startPreview(G, Size, C))
        return false;
    const TRect r = imageRect(fit);
    for (int32_t y = 0; y < fit.Height; ++y) {
        PColor32 row = G.GetScanLine(r.Top + y);
        if (row == nullptr) continue;
        for (int32_t x = 0; x < fit.Width; ++x) {
            if (!G.GetContains(r.Left + x, r.Top + y)) continue;
            TColor32 c = TColor32::fromWord(small.getColor(x, y));
            // The pixel is stored opaque and not mixed with what lies below, so a mask needs no
            // checkerboard.
            c.A = 255;
            row[r.Left + x] = c;
        }
    }
    // The visible area is kept within the image and drawn before the frame. A layer's is drawn
    // last and unclamped, so there it may cross the frame.
    frameVisibleArea(G, fit, pos, doc, C, true);
    frameImage(G, r, C);
    return true;
}
