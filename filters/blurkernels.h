#pragma once

// The kernels that compute a pixel from a neighbourhood of source pixels: the fixed blurs and
// sharpens, the custom sharpen, the custom 5 x 5 matrix, Gaussian blur, motion blur, zoom blur,
// find edge, emboss and the median.  Every one has the shape fptrFilter4: it checks the
// parameter block and the record size, refuses a record it cannot use, gets its scratch images
// and tables before it writes anything (false, layer unchanged, when they cannot be had) and
// writes the covered pixels of dstRect with the strength as coverage.  The source is flowTC
// (the Gaussian reads the layer itself, each row before it writes it); flowTC is never changed.
//
// Records (slot names of sFltObj2 / sFltObj4):
//  fixed blurs, sharpens, find edge: none (size 0).
//  custom sharpen (8): data0 the float amount, 0..1; the weights 0 -k 0 / -k 999 -k / 0 -k 0
//    with k = trunc((240^1.5 x amount + 0.5)^(2/3)).
//  custom (kFltObjComplexLen): an sFltObjComplex whose data is an SFltCustom; scale 0 refused.
//  Gaussian blur (8): data0 the float sigma in pixels; not above 0 changes nothing, otherwise
//    0.1..10.
//  motion blur (8): data0.b0 the distance in pixels, data0.b1 the method 0..2, data0.s1 the
//    angle in degrees (methods 1 and 2), data1 the float angle in degrees (method 0).
//  zoom blur (8): data0.s0, data0.s1 the centre's offset from the middle of maskRect, data1.b0
//    the amount, data1.b2 the quality (1: the limiting pair sampler).
//  emboss (16): data0 the angle in degrees, data1 the float distance in pixels (at most 100
//    either way), data2 the amount in percent, 0..500.
//  median (8): data0.b0 the radius, at most 100; data0.b1 keep alpha.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "filters/flt4params.h"

class TMTC;

bool filterBlurOld(psFlt4Params param, const void* obj, int32_t len);
bool filterBlurStrongOld(psFlt4Params param, const void* obj, int32_t len);
bool filterBlur(psFlt4Params param, const void* obj, int32_t len);
bool filterBlurStrong(psFlt4Params param, const void* obj, int32_t len);
bool filterSharpen(psFlt4Params param, const void* obj, int32_t len);
bool filterSharpenStrong(psFlt4Params param, const void* obj, int32_t len);
bool filterSharpenCustom(psFlt4Params param, const void* obj, int32_t len);
bool filterCustom55(psFlt4Params param, const void* obj, int32_t len);
bool filterGaussianBlur(psFlt4Params param, const void* obj, int32_t len);
bool filterMotionBlur(psFlt4Params param, const void* obj, int32_t len);
bool filterZoomBlur(psFlt4Params param, const void* obj, int32_t len);
bool filterFindEdge(psFlt4Params param, const void* obj, int32_t len);
bool filterEmboss(psFlt4Params param, const void* obj, int32_t len);
bool filterMedian(psFlt4Params param, const void* obj, int32_t len);

// The Gaussian's table of length n around its centre n / 2: exp(-(i - c)^2 / (2 sigma^2))
// normalised by the sum of all n, each stored as 16.16 (trunc(w x 65536 + 0.5)); reach := 1 +
// the largest |i - c| whose normalised weight is at least 0.01.  False (nothing stored) when
// n is not positive, sigma is not above 0 or the table cannot be had.
bool gaussianWeights(double sigma, int32_t n, std::vector<int32_t>& weights, int32_t& reach);

// The Gaussian blur of dstRect for any sigma above 0 (the kernel takes the dialog's range
// only): false, layer unchanged, when a table's centre weight is lost to the taps' >> 5 or the
// scratch cannot be had.
bool gaussianBlurRect(psFlt4Params param, double sigma);

// The k of the custom sharpen for an amount.
int32_t sharpenCustomWeight(float amount);

// After the next `after` scratch images or tables the kernels ask for, the n that follow are
// refused, as when memory is short (n 0: none).
void failNextBlurScratch(int32_t n, int32_t after = 0);
// Whether a scratch request may go on (false for the requests failNextBlurScratch refuses).
bool takeBlurScratch();
// img of w x h pixels (contents undefined); false when it cannot be had.
bool makeBlurScratch(TMTC& img, int32_t w, int32_t h);
// v of n elements, all value-initialised; false when it cannot be had.
template <class T>
bool makeBlurTable(std::vector<T>& v, size_t n) {
    if (!takeBlurScratch()) return false;
    try {
        v.assign(n, T{});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
// v of n elements whose contents are undefined, for scratch the caller writes before it reads;
// false when it cannot be had.
template <class T>
bool makeBlurBuffer(std::unique_ptr<T[]>& v, size_t n) {
    if (!takeBlurScratch()) return false;
    v.reset(new (std::nothrow) T[n]);
    return v != nullptr;
}
