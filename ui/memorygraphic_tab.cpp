// The tabs of the tab strips.

#include <algorithm>

#include "ui/memorygraphic.h"

// Works in two modes. With DT_CALCRECT it only measures and hands the tab's size back in ARect;
// otherwise it paints from x 0, y 0 and takes just the right edge of the clipped ARect.
bool TMemoryGraphic::DrawTabImage(const std::string& Str, TRect& ARect, uint32_t DTFormat,
                                  bool Active, const TTabAppearance& Look) {
    constexpr int32_t B = TTabAppearance::TabHeight;
    constexpr int32_t Half = TTabAppearance::TabImageSide / 2;
    if ((DTFormat & platform::DT_CALCRECT) != 0) {
        ARect = {0, 0, 1, 1};
        if (!DrawText(Str, ARect, Look.Font, Look.scWindowText, DTFormat)) return false;
        ARect.Bottom = B;
        // A text measured 40 wide gives a tab of 61: painting starts the text at x 11, which
        // leaves 10 pixels to its right.
        ARect.Right += 21;
        return true;
    }
    TRect clipped;
    if (!CalcDrawRect(ARect, clipped)) return false;
    const int32_t R = clipped.Right;
    FillRectangle({9, 0, R - 1, 1}, Look.scWindowFrame, blendTake, blendTake);
    FillRectangle({9, 1, R - 1, 2}, Active ? Look.scBtnHighlight : Look.scBtnFace, blendTake,
                  blendTake);
    FillRectangle({9, 2, R - 1, B}, Look.scBtnFace, blendTake, blendTake);
    TRect text{11, 0, R, B};
    DrawText(Str, text, Look.Font, Look.scWindowText, DTFormat);
    // The end pieces go over the fills and the text, so they come after them. Without a prepared
    // image the tab keeps its plain fills.
    if (const TMemoryGraphic* image = Look.TabImage[Active ? tsActive : tsNone];
        image != nullptr && image->GetPrepared()) {
        Copy(0, 0, Half, B, image->Image(), 0, 0, image->Width(), image->Height());
        Copy(R - Half, 0, Half, B, image->Image(), Half, 0, image->Width(), image->Height());
    }
    if (!Active) {
        FillRectangle({0, B - 1, R, B}, Look.scBtnHighlight, blendTake, blendTake);
        FillRectangle({0, B - 2, R, B - 1}, Look.scWindowFrame, blendTake, blendTake);
    }
    return true;
}
