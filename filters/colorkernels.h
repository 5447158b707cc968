#pragma once

// The colour adjustment kernels: each pixel changes from its own colour alone.  Every one has
// the shape fptrFilter4: it checks the parameter block and the record size, refuses a record
// whose values lie outside what the formulas take (before any table is built), then builds its
// table of 256 entries and scans the covered pixels of dstRect (see filterutil4.h).  All
// return true after a complete scan.
//
// Records (slot names of sFltObj2 / sFltObj4 / sFltObj6):
//  levels (24 bytes): bytes 0-3 input black of master, red, green, blue; 4-7 middle in
//    percent; 8-11 input white; 12-15 output black; 16-19 output white; byte 20 linear middle.
//    Refused: an input white at or below its black; with the linear middle a middle of 0, or
//    of 200 with an input white below 255, or above 200; without it a middle above 200.
//  hue and saturation (16): data0 hue shift -360..359, data1 saturation -100..100, data2
//    lightness, data3.b0 colorize, data3.b1 linear lightness.  Lightness is refused at
//    |L| >= 143, and for the curve (b1 clear) also at 128, at 130 or more and at -128 or less.
//  brightness and contrast (16): data0 brightness, data1 contrast, data2.b0 linear; both
//    refused at 143 or more either way.
//  colour balance (16): data0..data2 the float exponents of red, green, blue: finite, >= 0.
//  posterize (8): data0 the number of levels, limited to 2..255.
//  threshold (8): data0.b0 the threshold, data0.b1 the scan (both give the same pixels).
//  negative, greyscale, solarization: no record (size 0).
//  gradient map (kFltObjGradientMapLen): sFltObjGradientMap; refused without a ramp or with
//    one whose stop widths do not sum to a positive value.
//  luminance to transparency (8): data0 the colour (B, G, R in its low bytes), data1.b0 keep
//    the colour.

#include <cstdint>

#include "filters/flt4params.h"

bool filterLevels(psFlt4Params param, const void* obj, int32_t len);
bool filterHueSaturation(psFlt4Params param, const void* obj, int32_t len);
bool filterBrightnessContrast(psFlt4Params param, const void* obj, int32_t len);
bool filterColorBalance(psFlt4Params param, const void* obj, int32_t len);
bool filterPosterize(psFlt4Params param, const void* obj, int32_t len);
bool filterThreshold(psFlt4Params param, const void* obj, int32_t len);
bool filterNegative(psFlt4Params param, const void* obj, int32_t len);
bool filterGrayscale(psFlt4Params param, const void* obj, int32_t len);
bool filterSolarization(psFlt4Params param, const void* obj, int32_t len);
bool filterGradientMap(psFlt4Params param, const void* obj, int32_t len);
bool filterLumToAlpha(psFlt4Params param, const void* obj, int32_t len);
