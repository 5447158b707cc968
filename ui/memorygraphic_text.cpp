// Text on the drawing surface, and blending the surface onto a device context.  Both go
// through a bitmap section holding a copy of the pixels concerned.

#include <algorithm>

#include "ui/colorconversions.h"
#include "ui/memorygraphic.h"
#include "ui/memorygraphicsection.h"

bool TMemoryGraphic::DrawText(const std::string& Str, TRect& ARect,
                              const platform::GlyphFont* AFont, TColor32 AColor,
                              uint32_t DTFormat) {
    if (!GetPrepared()) return false;
    platform::MemoryDC dc;
    dc.selectFont(AFont);
    if ((DTFormat & platform::DT_CALCRECT) != 0) {
        ARect = dc.measureText(Str, ARect, DTFormat);
        return true;
    }
    std::unique_ptr<platform::DibSection> section = platform::DibSection::create(FWidth, FHeight);
    if (!section) return false;
    copySurfaceToSection(*this, 0, 0, *section);
    dc.selectBitmap(section.get());
    dc.setBkMode(platform::TRANSPARENT);
    dc.setTextColor(swapRB24(AColor.word()));
    dc.drawText(Str, ARect, DTFormat);
    dc.selectBitmap(nullptr);
    copySectionToSurface(*section, *this, 0, 0, false);
    // The text leaves alpha 0 where it draws: the whole rectangle becomes opaque.
    FillRectangle(ARect, cWhite32, blendKeep, blendTake);
    return true;
}

bool TMemoryGraphic::Draw(platform::MemoryDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H,
                          int32_t SX, int32_t SY, TBlendProc BlendRGB, TBlendProc BlendA) const {
    const platform::DibSection* target = DC.selectedBitmap();
    if (!GetPrepared() || target == nullptr || W < 1 || H < 1) return false;
    TMemoryGraphic block(cNone32);
    if (!block.SetSize(W, H)) return false;
    // What the context holds under the block (nothing where it lies off the bitmap).
    for (int32_t j = 0; j < H; ++j) {
        const int64_t y = int64_t(DY) + j;
        for (int32_t i = 0; i < W; ++i) {
            const int64_t x = int64_t(DX) + i;
            if (x >= 0 && x < target->width() && y >= 0 && y < target->height())
                *block.Seek(i, j) = TColor32::fromWord(target->pixel(int32_t(x), int32_t(y)));
        }
    }
    block.BlendImage(0, 0, W, H, *this, SX, SY, BlendRGB, BlendA);
    return DC.drawBits32(DX, DY, W, H, reinterpret_cast<const uint8_t*>(block.Image()), true) > 0;
}
