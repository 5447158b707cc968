#pragma once

// The colour conversions of the colour pickers: RGB to and from HSV and HSL with the hue in
// radians (one turn = 2 pi), the packing of TColor32 values and the air-map fall-off of the
// pen-tip previews.  The engine's own fixed-point conversions (foundation/colorconv.h) work in
// degrees and round differently; these serve the user interface.
//
// R, G, B, S, V and L are fractions 0..1 unless bytes are named.  A hue becomes a position on
// a ring of 1536 steps (six sectors of 256, sector 0 starting at red): int(H * 768 / pi).

#include <cstdint>

#include "ui/color32.h"

// int(H * 768 / pi) taken modulo 1536 into 0..1535.
int32_t huePosition(float H);

// Grey gives H = 0, S = 0.  Otherwise H = (pi / 3) * X / C, not wrapped: it lies in -pi..pi.
void rgbToHSV(float R, float G, float B, float& H, float& S, float& V);
void rgbToHSL(float R, float G, float B, float& H, float& S, float& L);

// V is limited to 0..1 and a negative S counts as 0; the offsets inside a sector are rounded
// half away from zero.
void hsvToRGBBytes(float H, float S, float V, uint8_t& R, uint8_t& G, uint8_t& B);
void hsvToRGBSingle(float H, float S, float V, float& R, float& G, float& B);
void hslToRGBBytes(float H, float S, float L, uint8_t& R, uint8_t& G, uint8_t& B);
void hslToRGBSingle(float H, float S, float L, float& R, float& G, float& B);
// One channel at ring position a (any integer, taken modulo 1536): int(255 * level + 0.5)
// limited to 0..255, or the level limited to 0..1.
uint8_t hslChannel(int32_t a, float M2, float M1);
float hslChannelSingle(int32_t a, float M2, float M1);

TColor32 color32(uint8_t B, uint8_t G, uint8_t R, uint8_t A);
// A platform colour 0x00BBGGRR with the alpha given.
TColor32 sysColorToColor32(uint32_t C, uint8_t A);
// The lowest and the third byte exchanged, the top byte 0.
uint32_t swapRB24(uint32_t C);

// The fall-off at the normalised distance X (0..1): 1 at X = 0 or when Flat or Add reaches 1;
// otherwise Map of X with the inner share Flat kept at full strength and Add as a floor,
// limited to 0..1.
float calcAirMapValue(TMapProc Map, float X, float Flat, float Add);
