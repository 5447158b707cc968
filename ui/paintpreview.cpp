/*
 * Draws the density curve of an air map and a preview of a pen tip, and fills the parameter set
 * the tip preview reads. shapeObjToShapeImageParam converts a preset into a TShapeImageParam,
 * copying an image tip's pixels inverted, and drawPenShapePreview then paints either an ellipse or
 * that image. Both drawing functions take their fall-off curve from paintAirMapProc. Failures,
 * including a buffer that cannot be allocated, are reported by returning false.
 */
#include "ui/paintpreview.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "foundation/channel.h"
#include "foundation/imagereduce.h"
#include "paint/grademap.h"
#include "paint/paintmodetables.h"
#include "ui/colorconversions.h"

// The exponent is computed once, about 0.576. The clamp keeps the base between 0 and 1 for an x
// outside the dab.
float airMapGamma(float x) {
    static const float kExponent = std::log(0.5f) / std::log(0.3f);
    return powerSingle(1.0f - std::clamp(x, 0.0f, 1.0f), kExponent);
}

float airMapFlat(float) {
    return 1.0f;
}

TMapProc paintAirMapProc(TPaintAirMap map) {
    switch (map) {
        case pamLinear:
            return &gradeFuncLinear;
        case pamGamma:
            return &airMapGamma;
        case pamCircle:
            return &gradeFuncCircle;
        case pamSquare:
            return &gradeFuncSquare;
        case pamRoundTop:
            return &gradeFuncRoundTop;
        case pamPinTop:
            return &gradeFuncPinTop;
        case pamFlat:
        case pamNo:
            break;
    }
    // Reached by the flat maps and by values outside the enum, so the caller gets a usable
    // function and needs no null check.
    return &airMapFlat;
}

bool drawAirMapProfile(TMemoryGraphic& image, const TRect& rect, TPaintAirMap map, TColor32 color,
                       float Add, float Flat) {
    if (!image.Prepared()) return false;
    if (rect.Left < 0 || rect.Top < 0 || rect.Right > image.Width() || rect.Bottom > image.Height())
        return false;
    const int64_t w = int64_t(rect.Right) - rect.Left;
    const int64_t h = int64_t(rect.Bottom) - rect.Top;
    if (w <= 0 || h <= 0) return false;
    // The set cells of a sub-column are its lowest ones, so their count describes it.
    std::vector<int64_t> filled;
    try {
        // Allocated before any pixel is touched, so a failure leaves the image as it was.
        filled.resize(size_t(4 * w));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const TMapProc fn = paintAirMapProc(map);
    const float half = float(2 * w);
    for (int64_t i = 0; i < 4 * w; ++i) {
        // g counts sub-columns in from the nearer edge. With w = 10, i = 0 gives g = 0 and x = 1
        // (the rim), i = 20 gives x = 0 (the centre), and i = 21 gives g = 18 and x = 0.1.
        const int64_t g = i <= 2 * w ? i : std::max<int64_t>(0, 4 * w - i - 1);
        const float x = std::max(0.0f, 1.0f - float(g) / half);
        const float v = calcAirMapValue(fn, x, Flat, Add);
        // Adding 0.5 before truncating rounds to the nearest cell: with h = 10, a value of 0.55
        // fills 22 of the 40 cells.
        filled[size_t(i)] = int64_t(std::trunc(double(4 * h) * double(v) + 0.5));
    }
    for (int64_t r = 0; r < h; ++r) {
        // Row r counted from the bottom holds sub-rows 4r .. 4r + 3.
        TColor32* row = image.Seek(rect.Left, int32_t(rect.Bottom - 1 - r));
        for (int64_t px = 0; px < w; ++px) {
            // Each sub-column gives this pixel 0 to 4 cells. One with 22 filled gives 4 in row 4
            // (22 - 16, clamped) and 2 in row 5 (22 - 20); four such sub-columns make 8 of 16
            // cells, so k = 0.5. The clamp also absorbs curve values below 0 or above 1.
            int64_t cells = 0;
            for (int64_t s = 0; s < 4; ++s)
                cells += std::clamp<int64_t>(filled[size_t(4 * px + s)] - 4 * r, 0, 4);
            const float k = float(cells) / 16.0f;
            TColor32& p = row[px];
            p.B = mixByte(p.B, color.B, k);
            p.G = mixByte(p.G, color.G, k);
            p.R = mixByte(p.R, color.R, k);
            p.A = 255;
        }
    }
    return true;
}

void initShapeImageParam(TShapeImageParam& p) {
    p = TShapeImageParam{};
}

// Only ownImage is released; bytes that belong to the caller are merely no longer pointed at. The
// tip's radii, rotation and profile are kept.
void freeShapeImageParam(TShapeImageParam& p) {
    p.ownImage.clear();
    p.ownImage.shrink_to_fit();
    p.ShapeImage = nullptr;
    p.UseShapeImage = false;
    p.ShapeImageSize = sSize{};
    p.ShapeImageScale = 1.0f;
}

bool shapeObjToShapeImageParam(const CPenShapeObj* tip, TShapeImageParam& p) {
    if (tip == nullptr) return true;
    const SPenParam& pen = tip->PenParam();
    const SGradeMapParam& map = tip->GradeMap();
    p.Radius = tip->RealRadius();
    p.MinRadius = float(pen.radiusMin) / 1000;
    p.Aspect = float(pen.flatRate) / 1000;
    // The preset holds tenths of a degree: 450 becomes 45.
    p.Rotation = float(pen.degree) / 10;
    p.AirMap = gradeMapToPaintAirMap(map.mapType);
    p.Flat = float(map.flatRate) / 1000;
    p.Add = float(map.addRate) / 1000;
    p.Digitize = tip->PenAttr().antiOff != 0;
    // Drops the image of an earlier tip, so a standard tip, or a failed allocation below, leaves
    // the set without one. The fields assigned above are not affected.
    freeShapeImageParam(p);
    if (!tip->hasImage()) return true;
    const TChannel& img = *tip->Image();
    const int32_t w = img.m_dwWidth;
    const int32_t h = img.m_dwHeight;
    try {
        p.ownImage.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p.ownImage[size_t(y) * size_t(w) + size_t(x)] = uint8_t(255 - img.getColor(x, y));
    // Points into ownImage, so it has to be set after the resize, and again whenever that buffer
    // is reallocated.
    p.ShapeImage = p.ownImage.data();
    p.ShapeImageSize = sSize{w, h};
    p.ShapeImageScale = tip->getImageScale();
    p.UseShapeImage = true;
    return true;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// An image tip needs the switch, the bytes and a non-empty size together; if one is missing, the
// preview draws the standard ellipse instead.
bool hasShapeImage(const TShapeImageParam& p) {
    return p.UseShapeImage && p.ShapeImage != nullptr && p.ShapeImageSize.x > 0 &&
           p.ShapeImageSize.y > 0;
}

}  // namespace

bool drawPenShapePreview(TMemoryGraphic& image, const TShapeImageParam& p, TColor32 AHeavy,
                         float AScale, bool AGradient, TColor32 ALight) {
    image.Clear();
    const TBlendProc blend = p.Digitize ? &blendTake : &mixByte;
    const TPointSingle centre{float(image.Width()) / 2 - 0.5f, float(image.Height()) / 2 - 0.5f};
    const float angle = float(double(p.Rotation) * kPi / 180.0);
    const TMapProc profile = paintAirMapProc(p.AirMap);
    if (!hasShapeImage(p)) {
        const float rx = AScale * p.Radius;
        const TPointSingle radii{rx, rx * p.Aspect};
        // The gradient ignores MinRadius and ALight, while the plain fill ignores the profile,
        // Flat and Add. An image tip uses neither AGradient nor ALight.
        if (AGradient)
            return image.GradientEllipse(centre, radii, angle, AHeavy, profile, p.Flat, p.Add,
                                         blend, blend);
        return image.FillEllipse(centre, radii, p.MinRadius, angle, AHeavy, ALight, blend, blend);
    }
    const float scale = AScale * p.ShapeImageScale;
    if (!p.Digitize) {
        // The factor sqrt 2 makes the ellipse pass through the image's corners. A 100 x 60 image
        // at scale 1 and aspect 1 gets radii of about 70.7 and 42.4, and its corner at (50, 30)
        // from the centre lies on the rim.
        const float sq2 = std::sqrt(2.0f);
        const TPointSingle radii{sq2 * scale * float(p.ShapeImageSize.x) / 2,
                                 sq2 * scale * float(p.ShapeImageSize.y) / 2 * p.Aspect};
        if (!image.GradientEllipse(centre, radii, angle, AHeavy, profile, p.Flat, p.Add, &mixByte,
                                   &mixByte))
            return false;
    }
    if (!image.Prepared()) return false;
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    std::vector<uint8_t> buf;
    try {
        buf.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const sPos imgCentre{p.ShapeImageSize.x / 2, p.ShapeImageSize.y / 2};
    if (!scaleRotateBytes(buf.data(), p.ShapeImage, sSize{w, h}, p.ShapeImageSize, imgCentre,
                          -angle, scale, scale * p.Aspect, 0))
        return false;
    // Without Digitize the image works as a mask over the ellipse drawn above: the background
    // colour is laid back over everything that is not ink. With Digitize there is no ellipse, and
    // the ink itself is painted in AHeavy.
    const TColor32 colour = p.Digitize ? AHeavy : image.Color();
    for (int32_t y = 0; y < h; ++y) {
        TColor32* row = image.Seek(0, y);
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = buf[size_t(y) * size_t(w) + size_t(x)];
            // A byte of 64 covers about a quarter: without Digitize k is 191 / 255, so the pixel
            // moves about three quarters of the way back to the background, while 255 leaves the
            // gradient untouched.
            const float k = p.Digitize ? float(v) / 255 : float(255 - v) / 255;
            // Needed under Digitize, where the blend replaces the colour whatever the weight:
            // without the skip, pixels with no ink would turn AHeavy too.
            if (k <= 0) continue;
            TColor32& px = row[x];
            px.B = blend(px.B, colour.B, k);
            px.G = blend(px.G, colour.G, k);
            px.R = blend(px.R, colour.R, k);
            px.A = 255;
        }
    }
    return true;
}
