/*
 * Blends pixels one byte at a time: paintColor32 turns coverage into two factors, blendColor32
 * passes each channel to the given procedures, and mixByte does the arithmetic of the mixing ones.
 */
#include "ui/color32.h"

#include "foundation/geometry.h"
#include "foundation/pixelput.h"

void rectSingle(TRectSingle& R, float Left, float Top, float Right, float Bottom) {
    R = {Left, Top, Right, Bottom};
}

void rectSingleBounds(TRectSingle& R, float Left, float Top, float Width, float Height) {
    R = {Left, Top, Left + Width, Top + Height};
}

uint8_t blendKeep(uint8_t BG, uint8_t, float) {
    return BG;
}

uint8_t blendTake(uint8_t, uint8_t FG, float) {
    return FG;
}

uint8_t mixByte(uint8_t BG, uint8_t FG, float A) {
    const int32_t delta = saturateToInt32((double(FG) - double(BG)) * double(A));
    // A negative delta wraps as unsigned, and the low byte still comes out right: BG 200, FG 100,
    // A 0.5 gives -50 and then 150.
    return uint8_t(uint32_t(BG) + uint32_t(delta));
}

uint8_t blendMultiply(uint8_t BG, uint8_t FG, float A) {
    return mixByte(BG, uint8_t(mulDiv255(BG, FG)), A);
}

TColor32 mixColor32(TColor32 C0, TColor32 C1, float T) {
    return {mixByte(C0.B, C1.B, T), mixByte(C0.G, C1.G, T), mixByte(C0.R, C1.R, T),
            mixByte(C0.A, C1.A, T)};
}

void blendColor32(TColor32& Dst, TColor32 C, float F, float FA, TBlendProc BlendRGB,
                  TBlendProc BlendA) {
    Dst.B = BlendRGB(Dst.B, C.B, F);
    Dst.G = BlendRGB(Dst.G, C.G, F);
    Dst.R = BlendRGB(Dst.R, C.R, F);
    Dst.A = BlendA(Dst.A, C.A, FA);
}

void paintColor32(TColor32& Dst, TColor32 C, float K, TBlendProc BlendRGB, TBlendProc BlendA) {
    // With C.A 128 and K 0.5 the colours move by about 0.25 but alpha by 0.5.
    blendColor32(Dst, C, float(C.A / 255.0 * K), K, BlendRGB, BlendA);
}
