#pragma once

// The image tip of the level-5 renderer: a pen-tip preset's 8-bit image, zoomed, flattened and
// rotated into a supersampled opacity map (16.16, 0..0x10000 per cell) that the image-tip stamp
// reads at each pixel's offset from the dab's centre.  Dark pixels of the image paint; the
// renderer's alpha table fades the map towards its corners.
//
// The map's size is fixed by buildImage; makeShape refills it at the preset's current zoom,
// so a zoom larger than the built one is cut at the map's edges.

#include <cstdint>

#include "base/records.h"
#include "foundation/dynarray.h"
#include "paint/grademap.h"

class CGradeMapObj5;
class CPenShapeObj;

class CPenBitmapShape5 {
  public:
    // map is the renderer's alpha table (not owned).
    explicit CPenBitmapShape5(const CGradeMapObj5* map);
    CPenBitmapShape5(const CPenBitmapShape5&) = delete;
    CPenBitmapShape5& operator=(const CPenBitmapShape5&) = delete;

    // The tip of obj (enabled, with an image) at its zoom, flatness and rotation.  Without init
    // nothing is rebuilt when the same preset, zoom, flatness and rotation are built already.
    // False (the tip disabled) when obj has no image or the map cannot be had.
    bool buildImage(const CPenShapeObj* obj, bool init);
    // Cells per pixel for a tip whose larger side is m pixels.
    static int32_t calcRate(int32_t m);
    // The map's geometry for the 16.16 half image size (x, y), turned and zoomed when rot; the
    // map allocated and cleared.  False when it cannot be had.
    bool setupSize(int32_t x, int32_t y, bool rot);
    // Refills the map from the preset at its current zoom.  False without a preset, an image or
    // a map.
    bool makeShape();
    // makeShape unless the map was last filled at the preset's current zoom with the alpha
    // table's present parameters (the refill would give the same cells).
    bool updateShape();
    // The map at the 16.16 offset (dx, dy) from the tip's centre; 0 outside the map.
    int32_t getCenterValue(int32_t dx, int32_t dy) const;

    // The largest side of the map in cells (a tip zoomed to 512 pixels, turned, needs about
    // 730).
    static constexpr int32_t kMaxMapSide = 2048;

    // ---- fields ----
    bool FEnable = false;
    int32_t FRadius = 0;  // zoom in percent << 16
    int32_t FFlatRate = 100;
    int32_t FDegree = 0;  // whole degrees, negated
    float FRadian = 0;
    int32_t FSin = 0;
    int32_t FCos = 0x10000;
    sSize FBitmapRect;  // 16.16 half size of the image
    sSize FRotateRect;  // 16.16 half extents after zoom and rotation
    TPoint FCenter;     // 16.16
    sRect FPenRect;     // 16.16
    const CGradeMapObj5* FMapObj = nullptr;
    const CPenShapeObj* FShapeObj = nullptr;
    SDynArray2D FPenShapeArray;
    int32_t FRate = 1;
    sSize FRotateSize;  // pixels
    sSize FShapeSize;   // cells

  private:
    void setAngle(int32_t deg);
    // The alpha table's fade of every cell by its distance from the map's centre (the table's
    // entry for min(1, distance / half the map's diagonal)), kept until the map's size, the
    // table or its parameters change.  False when it cannot be had.
    bool updateFade();

    int32_t shapeID = 0;
    // What the last fill was made with; filled is cleared when the geometry changes.
    bool filled = false;
    int32_t filledZoom = 0;
    SGradeMapParam filledMap;
    SDynArray2D fadeArray;
    const CGradeMapObj5* fadeMapObj = nullptr;  // what fadeArray was made with
    SGradeMapParam fadeMap;
};
