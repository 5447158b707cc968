#pragma once

// The previews of a paint parameter set drawn on an off-screen surface: the density profile
// curves of the air maps and the filled, mirrored picture of a profile.

#include <cstdint>
#include <vector>

#include "base/records.h"
#include "paint/paintparam.h"
#include "paint/penshapeobj.h"
#include "ui/color32.h"
#include "ui/memorygraphic.h"

// The density at the normalised distance x from a dab's centre (0) to its rim (1), in single
// precision.  Linear, circle, square, round-top and pin-top are the pen tips' fall-off curves
// (paint/grademap.h); these two are the previews' own.
float airMapGamma(float x);  // (1 - x)^(log base 0.3 of 0.5): 0.5 at x = 0.7
float airMapFlat(float x);   // 1

// The profile of an air map (pamFlat and pamNo: airMapFlat; an unknown value too).
TMapProc paintAirMapProc(TPaintAirMap map);

// The profile of map with Flat and Add as a filled curve mirrored about the rectangle's middle
// column, 4 x 4 supersampled: sub-column i of 4w shows the value at x = max(0, 1 - g / 2w),
// g = i up to 2w and max(0, 4w - i - 1) after, by its lowest int(4h x v + 0.5) cells; each
// pixel's colour channels move toward color by its share of set cells (mixByte) and its alpha
// becomes 255.  False, nothing drawn, when the rectangle is empty or leaves the image.
bool drawAirMapProfile(TMemoryGraphic& image, const TRect& rect, TPaintAirMap map, TColor32 color,
                       float Add, float Flat);

// What the tip preview draws: a standard tip's radii, profile and two-colour core, or an image
// tip (ink = 255) with its scale.
struct TShapeImageParam {
    float Radius = 1.0f;
    float MinRadius = 1.0f;
    float Aspect = 1.0f;
    // Degrees.
    float Rotation = 0;
    TPaintAirMap AirMap = pamLinear;
    float Flat = 0;
    float Add = 0;
    bool UseShapeImage = false;
    // ShapeImageSize.cx x ShapeImageSize.cy bytes, rows top-down; nullptr for none.  Points at
    // ownImage or at bytes of the caller's.
    const uint8_t* ShapeImage = nullptr;
    sSize ShapeImageSize;
    float ShapeImageScale = 1.0f;
    // Anti-aliasing off.
    bool Digitize = false;
    // The buffer ShapeImage points at when the parameter owns its image.
    std::vector<uint8_t> ownImage;
};

// Radius, MinRadius, Aspect and ShapeImageScale 1; everything else 0, false or nullptr.
void initShapeImageParam(TShapeImageParam& p);
// The image buffer freed; UseShapeImage false, the size 0, the scale 1.
void freeShapeImageParam(TShapeImageParam& p);

// From a pen-tip preset: its real radius, radiusMin, flatRate and the rates / 1000, degree / 10,
// its profile and its anti-alias-off flag; an image tip adds its image size and scale and a
// buffer of 255 minus each image byte, a standard tip gives size 0 and scale 1.  Nothing for a
// nullptr tip; false when the buffer cannot be had.
bool shapeObjToShapeImageParam(const CPenShapeObj* tip, TShapeImageParam& p);

// The tip drawn centred on the cleared image (centre (width / 2 - 0.5, height / 2 - 0.5), the
// angle Rotation).  A standard tip: radii AScale x Radius and that x Aspect, as a gradient
// ellipse in AHeavy following the profile (AGradient) or filled AHeavy inside the MinRadius
// share and ALight at the rim.  An image tip: unless Digitize, first the gradient ellipse
// round the image (radii sqrt 2 x AScale x side / 2 x ShapeImageScale, the height's x
// Aspect); then the image turned by minus the angle and scaled by AScale x ShapeImageScale
// (down also x Aspect) about its centre, each pixel's colour moved toward AHeavy by v / 255
// (Digitize) or toward the image's current colour by (255 - v) / 255, its alpha 255 where
// covered.  Colours are replaced under Digitize, else mixed.  The drawing's result.
bool drawPenShapePreview(TMemoryGraphic& image, const TShapeImageParam& p, TColor32 AHeavy,
                         float AScale, bool AGradient, TColor32 ALight);
