#pragma once

// Area samples of the geometric kernels through a resampler over the source, in 16.16 units:
// the part of the sample rectangle that lies outside the bounds counts as the undefined
// colour (sampleBlend) or fades the sample (sampleFade, sampleFadeAlpha).  fn is the mix the
// kernel passes (mixColor, or an alpha scaling for the fades): fn(out, other, share of the
// rectangle inside the bounds).

#include <cstdint>

#include "base/records.h"

class CScaleImage;

using fptrSampleMix = void (*)(sBGRA& colour, sBGRA other, float t);

// rect clamped into bounds; out := undef when less than one unit of area is left, else the
// scaler's plain average there; then, when part of rect lay outside, fn(out, undef, inside /
// full).
void sampleBlend(sBGRA& out, sBGRA undef, CScaleImage& scaler, fptrSampleMix fn,
                 const sRect& bounds, const sRect& rect);
// The same for the one-pixel rectangle pos - 0x8000 .. pos + 0x8000.
void sampleBlend(sBGRA& out, sBGRA undef, CScaleImage& scaler, fptrSampleMix fn,
                 const sRect& bounds, const sFXPos& pos);
// rect clamped so that at least half a pixel of it stays inside bounds on each axis; out :=
// the scaler's plain average there (alpha-weighted for sampleFadeAlpha); then, when part of
// rect lay outside, fn(out, out, inside / full).
void sampleFade(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                const sRect& rect);
void sampleFade(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                const sFXPos& pos);
void sampleFadeAlpha(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                     const sRect& rect);
void sampleFadeAlpha(sBGRA& out, CScaleImage& scaler, fptrSampleMix fn, const sRect& bounds,
                     const sFXPos& pos);
