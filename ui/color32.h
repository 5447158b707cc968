#pragma once

// The pixel of the user interface's drawing surfaces, the shared records of those surfaces and
// the blend procedures every drawing routine takes: one for the colour channels and one for
// the alpha channel, so that one shape can paint, tint, replace or write only alpha.

#include <array>
#include <cstdint>

#include "base/records.h"

// One pixel: bytes b, g, r, a in this order; the word a shl 24 or r shl 16 or g shl 8 or b.
using TColor32 = sBGRA;
using PColor32 = TColor32*;

using TPointSingle = sFPos;
struct TRectSingle {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};
struct TColorSingle {
    float b = 0;
    float g = 0;
    float r = 0;
    float a = 0;
};

// Combines the destination byte BG with the byte FG by the factor A (0..1).
using TBlendProc = uint8_t (*)(uint8_t BG, uint8_t FG, float A);
// An air-map fall-off curve over a normalised distance.
using TMapProc = float (*)(float X);

// The direction of a gradient, or the way a triangle points.
enum TAppearanceDirection : uint8_t { adTopBottom, adBottomTop, adLeftRight, adRightLeft };
enum TTabState : uint8_t { tsNone, tsActive };
enum TGlyphState : uint8_t { gsNone, gsActive, gsDisabled };
enum TSumColorDirection : uint8_t { scTopLeft, scTopRight, scBottomLeft, scBottomRight };

inline constexpr TColor32 cBlack32{0, 0, 0, 255};
inline constexpr TColor32 cBlue32{255, 0, 0, 255};
inline constexpr TColor32 cRed32{0, 0, 255, 255};
inline constexpr TColor32 cGreen32{0, 255, 0, 255};
inline constexpr TColor32 cWhite32{255, 255, 255, 255};
inline constexpr TColor32 cGray32{128, 128, 128, 255};
inline constexpr TColor32 cNone32{0, 0, 0, 0};
inline constexpr TColor32 cWhiteClear32{255, 255, 255, 0};

// R := (Left, Top, Right, Bottom), or the rectangle Width x Height from (Left, Top).
void rectSingle(TRectSingle& R, float Left, float Top, float Right, float Bottom);
void rectSingleBounds(TRectSingle& R, float Left, float Top, float Width, float Height);

// BG: the byte stays.
uint8_t blendKeep(uint8_t BG, uint8_t FG, float A);
// FG: the byte is replaced whatever A is.
uint8_t blendTake(uint8_t BG, uint8_t FG, float A);
// BG + int((FG - BG) * A), kept to the low 8 bits.
uint8_t mixByte(uint8_t BG, uint8_t FG, float A);
// mixByte(BG, BG * FG / 255, A).
uint8_t blendMultiply(uint8_t BG, uint8_t FG, float A);
// Each channel mixByte(C0, C1, T): T = 0 gives C0, T = 1 gives C1.
TColor32 mixColor32(TColor32 C0, TColor32 C1, float T);

// The blend model of the drawing surfaces: Dst painted with C at coverage K (0 < K <= 1):
// each colour channel BlendRGB(channel, C's channel, C.a / 255 * K), alpha BlendA(a, C.a, K).
void paintColor32(TColor32& Dst, TColor32 C, float K, TBlendProc BlendRGB, TBlendProc BlendA);
// The colour channels by the factor F, alpha by the factor FA, both toward C.
void blendColor32(TColor32& Dst, TColor32 C, float F, float FA, TBlendProc BlendRGB,
                  TBlendProc BlendA);
