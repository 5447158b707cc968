#pragma once

// The options of a stroke that both stroke managers and the brush presets keep: pressure
// switches, opacity, pressure exponent, dab spacing, the small-radius rules of level 4 and the
// smoothing and interpolation of level 5.  Values are scaled integers so that records compare
// exactly; the routines below are the only places that know the scales.

#include <cstdint>

enum eInterpolateType : uint8_t { iptLinear, iptBSpline, iptMaxNum };

struct SStrokeParam {
    bool enbPrsRadius = false;  // pressure changes the radius
    bool enbPrsOpaque = false;  // pressure changes the opacity
    int32_t opaque = 1000;      // thousandths
    int32_t prsGamma = 100;     // hundredths: the exponent applied to pressure
    int32_t spacing = 100;      // thousandths of the radius between dabs
    int32_t everyFreqR = 0;     // level 4: below this radius (pixels) a dab at every step
    int32_t highDensityR = 0;   // level 4: below this radius (pixels) finer steps
    int32_t smooth = 1;         // level 5: smoothing level (window 2 x smooth + 1)
    eInterpolateType interpolateType = iptBSpline;
    int32_t startDist = 10;  // kept and copied with the record only
    int32_t endDist = 10;
    int32_t strokeVersion = 0;
};
using PStrokeParam = SStrokeParam*;

// The defaults above.
void strokeParamInit(SStrokeParam& p);

// opaque / 1000; opaque as stored.
float strokeParamGetOpaque(const SStrokeParam& p);
int32_t strokeParamGetOpaqueInt(const SStrokeParam& p);
// Stores trunc(x x 1000) when it differs; true when it changed.
bool strokeParamSetOpaque(SStrokeParam& p, float x);

// prsGamma / 100.
float strokeParamGetPrsGamma(const SStrokeParam& p);
// Stores v as it is; true when it changed.
bool strokeParamSetPrsGammaInt(SStrokeParam& p, int32_t v);
// Stores trunc(x x 100); true when it changed.
bool strokeParamSetPrsGamma(SStrokeParam& p, float x);

// spacing / 1000 (a fraction of the radius).
float strokeParamGetSpacing(const SStrokeParam& p);
// Stores percent x 10; true when it changed.
bool strokeParamSetSpacingPercent(SStrokeParam& p, int32_t percent);
// The fraction x as a whole percent, trunc(x x 100 + 0.5), then as the percent form.
bool strokeParamSetSpacing(SStrokeParam& p, float x);
