/*
 * Renders a pen shape's image, turned, flattened and scaled, into a grid of coverage values that a
 * grade map fades by distance from the centre. buildImage has setupSize measure and allocate the
 * grid, then has makeShape sample the image into it, and skips both when the values it compares
 * are unchanged. updateShape refills the grid after a zoom or grade change. FEnable tells whether
 * the last build succeeded, while filled tells whether the grid holds samples.
 */
#include "paint/penbitmapshape5.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/scaleimage.h"
#include "paint/grademap5.h"
#include "paint/penshapeobj.h"
#include "paint/tipgeometry.h"

CPenBitmapShape5::CPenBitmapShape5(const CGradeMapObj5* map) : FMapObj(map) {}

// Picks how many cells a pixel is split into along each axis, more for small tips: 5 at 4 pixels,
// 4 at 7, 2 at 8 to 15, and 1 from 16 up.
int32_t CPenBitmapShape5::calcRate(int32_t m) {
    if (m <= 2) return 2;
    if (m == 3) return 3;
    if (m <= 7) return std::min(30 / m, 5);
    if (m <= 29) return std::min(30 / m, 2);
    return 1;
}

void CPenBitmapShape5::setAngle(int32_t deg) {
    FDegree = deg;
    tipAngle(deg, FRadian, FSin, FCos);
}

bool CPenBitmapShape5::buildImage(const CPenShapeObj* obj, bool init) {
    if (obj == nullptr || !obj->Enable() || !obj->hasImage()) {
        FEnable = false;
        return false;
    }
    // Division drops the last digit, so degrees of 905 and 909 both build at 90 and count as
    // unchanged.
    const int32_t flat = obj->PenParam().flatRate / 10;
    const int32_t deg = obj->PenParam().degree / 10;
    const int32_t z = obj->ZoomRate();
    // The grade map is not compared here; updateShape covers it. A failed build leaves FEnable
    // false, which makes the next call try again.
    if (!init && FEnable && FShapeObj != nullptr && shapeID == obj->ID() && FRadius == fixShl(z) &&
        flat == FFlatRate && -deg == FDegree)
        return true;
    FShapeObj = obj;
    shapeID = obj->ID();
    FEnable = false;
    FRadius = fixShl(z);
    FFlatRate = flat;
    setAngle(-deg);
    const TChannel& img = *obj->Image();
    // A shift of 15 rather than 16 gives half the side in 16.16 fixed point, so 64 pixels become
    // 32.0.
    if (!setupSize(int32_t(uint32_t(img.m_dwWidth) << 15), int32_t(uint32_t(img.m_dwHeight) << 15),
                   true))
        return false;
    FEnable = makeShape();
    return FEnable;
}

bool CPenBitmapShape5::setupSize(int32_t x, int32_t y, bool rot) {
    filled = false;
    FBitmapRect = {x, y};
    if (rot) {
        const int64_t a = tipMul(x, FRadius) / 100;
        const int64_t b = tipMul(y, FRadius) / 100;
        const int64_t c = FCos;
        const int64_t s = FSin;
        // Corners (a, b) and (a, -b) suffice, since the other two mirror them. At 90 degrees rx
        // becomes b and ry becomes a.
        const int64_t rx = std::max(std::llabs(tipMul(a, c) - tipMul(b, s)),
                                    std::llabs(tipMul(a, c) + tipMul(b, s)));
        const int64_t ry = std::max(std::llabs(tipMul(a, s) + tipMul(b, c)),
                                    std::llabs(tipMul(b, c) - tipMul(a, s)));
        FRotateRect = {roundUp8(rx), roundUp8(ry)};
    } else {
        FRotateRect = {x, y};
    }
    TPoint center;
    sRect penRect;
    sSize pixels;
    tipPixelFrame(FRotateRect, center, penRect, pixels);
    const int64_t w = pixels.x;
    const int64_t h = pixels.y;
    const int64_t rate = calcRate(int32_t(std::max(w, h)));
    if (w < 1 || h < 1 || w * rate > kMaxMapSide || h * rate > kMaxMapSide) {
        FCenter = {0x8000, 0x8000};
        // With the array freed, makeShape refuses to fill it.
        freeDynArray2D(FPenShapeArray);
        FRotateSize = {};
        FShapeSize = {};
        return false;
    }
    FRotateSize = pixels;
    FRate = int32_t(rate);
    FShapeSize = {int32_t(w * rate), int32_t(h * rate)};
    FCenter = center;
    FPenRect = penRect;
    return allocDynArray2D(FPenShapeArray, 4, FShapeSize.x, FShapeSize.y) &&
           fillDynArray2D(FPenShapeArray, 0);
}

bool CPenBitmapShape5::makeShape() {
    filled = false;
    if (FShapeObj == nullptr || !FShapeObj->hasImage() || FMapObj == nullptr) return false;
    if (!isDynArray2DValid(FPenShapeArray) || FPenShapeArray.elmsz != 4 ||
        FPenShapeArray.size.x != FShapeSize.x || FPenShapeArray.size.y != FShapeSize.y)
        return false;
    const TChannel& img = *FShapeObj->Image();
    const int32_t z = std::max<int32_t>(FShapeObj->ZoomRate(), 1);
    // A flat rate of 50 gives q = 2.0 and makes hy twice hx. h is image pixels per tip pixel, 0.5
    // at zoom 200. The lower limits of 1 prevent division by zero.
    const int32_t q = fixDiv(100, std::max(FFlatRate, 1));
    const int32_t h = fixDiv(100, z);
    const int32_t hx = h / 2;
    const int64_t hy = tipMul(hx, q);
    if (!updateFade()) return false;
    const uint32_t* fade = fadeArray.items<uint32_t>();
    const int64_t ox = int64_t(FCenter.X) + FBitmapRect.x - FRotateRect.x;
    const int64_t oy = int64_t(FCenter.Y) + FBitmapRect.y - FRotateRect.y;
    CScaleImageCH_fixp scaler(&img);
    int32_t* cell = FPenShapeArray.items<int32_t>();
    forEachTipCell(FShapeSize, FRate, FCenter, [&](int32_t i, int32_t dx, int32_t dy) {
        int64_t xr = 0;
        int64_t yr = 0;
        toTipFrame(dx, dy, FSin, FCos, q, xr, yr);
        const int64_t cx = tipMul(xr, 2 * int64_t(hx)) + ox;
        const int64_t cy = tipMul(yr, 2 * int64_t(hy)) + oy;
        const int32_t cov = tipImageCoverage(scaler, cx, cy, hx, hy);
        // A fade of 255 keeps the coverage; 128 turns 200 into 100.
        cell[i] = int32_t(int64_t(cov) * fade[i] / 255);
    });
    filled = true;
    filledZoom = z;
    filledMap = FMapObj->getParam();
    return true;
}

bool CPenBitmapShape5::updateFade() {
    const int32_t W = FShapeSize.x;
    const int32_t H = FShapeSize.y;
    if (fadeMapObj == FMapObj && isDynArray2DValid(fadeArray) && fadeArray.size.x == W &&
        fadeArray.size.y == H && gradeMapParamEqual(fadeMap, FMapObj->getParam()))
        return true;
    // Cleared first so that a failed allocation cannot pass for a valid cache next time.
    fadeMapObj = nullptr;
    if (!allocDynArray2D(fadeArray, 4, W, H)) return false;
    const float halfDiag = std::sqrt(float(W) * float(W) + float(H) * float(H)) / 2.0f;
    uint32_t* fade = fadeArray.items<uint32_t>();
    for (int32_t i = 0; i < H; ++i) {
        // Measured from cell middles: four cells sit at -1.5, -0.5, 0.5 and 1.5. In a 4 x 4 grid a
        // corner cell is at 0.75 of halfDiag.
        const float ty = float(i) - float(H) / 2.0f + 0.5f;
        for (int32_t j = 0; j < W; ++j, ++fade) {
            const float tx = float(j) - float(W) / 2.0f + 0.5f;
            const float t = std::sqrt(tx * tx + ty * ty);
            *fade = FMapObj->getAlpha(std::min(1.0f, t / halfDiag));
        }
    }
    fadeMapObj = FMapObj;
    fadeMap = FMapObj->getParam();
    return true;
}

bool CPenBitmapShape5::updateShape() {
    // The zoom is clamped to 1 as in makeShape, so a zoom of 0 matches its own fill. A changed
    // angle or flat rate is not noticed here and has to go through buildImage.
    if (filled && FShapeObj != nullptr && FMapObj != nullptr &&
        filledZoom == std::max<int32_t>(FShapeObj->ZoomRate(), 1) &&
        gradeMapParamEqual(filledMap, FMapObj->getParam()))
        return true;
    return makeShape();
}

int32_t CPenBitmapShape5::getCenterValue(int32_t dx, int32_t dy) const {
    return tipCellAt(FPenShapeArray, FShapeSize, FCenter, FRate, dx, dy);
}
