#pragma once

// Convolution of the source image under a kernel window, per pixel and over dstRect.
//
// Kernel weights are a row-major array of integers for a window given as an sBox: x, y
// relative to the filtered pixel, width, height.  The window is placed at the pixel and
// clipped to the image; rows above and below the clipped window read its first and last row,
// columns left and right of it its first and last column, so the weights apply as if the
// edge pixels went on outward.  Weights of 0 are passed over.  Sums are kept in 64 bits; all
// divisions are integer divisions toward zero.

#include <cstdint>

#include "base/records.h"
#include "filters/flt4params.h"

class TMTC;

// The most weights a window may hold.
inline constexpr int32_t kMaxKernelWeights = 65536;

// R, G, B of out := clamp(offset + (sum of weight x channel) / scale, 0, 255); out's alpha is
// not written.  out is left alone when the window does not meet the image, when scale is 0,
// or when the window is empty or holds more than kMaxKernelWeights weights.
void convolvePixel(sBGRA& out, const TMTC& source, const sSize& size, int32_t offset, int32_t scale,
                   const sBox& box, const int32_t* weights, int32_t y, int32_t x);

// Alpha-weighted: sums of channel x alpha x weight, alpha x weight and weight.  When the alpha
// and weight sums are both not 0: each colour := clamp(offset + colour sum / alpha sum) and
// alpha := clamp(offset + alpha sum / weight sum), and the result is true.  Otherwise the
// pixel at (x, y), brought into the clipped window, plus the offset, and false.  out is left
// alone (false) when the window does not meet the image or is not a valid window.
bool weightedConvolvePixel(sBGRA& out, const TMTC& source, const sSize& size, int32_t offset,
                           const sBox& box, const int32_t* weights, int32_t y, int32_t x);

// The bounding box of the non-zero weights inside the window (moved by the window's origin)
// and its weights copied compactly in row order into outWeights (room for kMaxKernelWeights).
// False, outBox empty, when every weight is 0 or the window is not valid.
bool trimKernel(int32_t* outWeights, sBox& outBox, const int32_t* weights, const sBox& box);

// Each covered pixel of dstRect gets the convolvePixel colour of flowTC through
// pixelPutBlend (the layer keeps its alpha).  False, nothing done, when scale is 0, the
// window is not valid or the check fails.
bool convolveRect(const sFlt4Params* params, const int32_t* weights, const sBox& box,
                  int32_t offset, int32_t scale);
// The kernel trimmed first: nothing to do (true) when all weights are 0.  Each covered pixel
// gets the weightedConvolvePixel colour of flowTC through pixelPutBlend with layerPrt, else
// through putAlphaMerge.
bool weightedConvolveRect(const sFlt4Params* params, const int32_t* weights, const sBox& box,
                          int32_t offset);
