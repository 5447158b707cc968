#pragma once

// The pen-tip builder of the level-4 renderer: it turns a tip description (round, elliptic, or
// a pen-tip preset's image, zoomed, flattened and rotated) into the per-cell opacity map the
// renderer stamps for every dab.  A map is either built once for a tip size and sampled at
// sub-pixel offsets (supersampled by rate cells per pixel), or built for one dab at its exact
// position, one cell per pixel (the real-time builders).
//
// Three maps of the same size: the distance map (normalised distance of each cell from the
// centre, 16.16, 1.0 at the rim), the area map (anti-aliased coverage of each cell, 16.16) and
// the combined map (the dab's opacity per cell, 8.16: 255 x 65536 is opaque).  The renderer
// reads szR, center, penRect, rate, isize, zsize and the combined map directly.

#include <cstdint>

#include "base/records.h"
#include "foundation/dynarray.h"
#include "paint/coveragemap.h"

class CGradeMapObj;
class CPenShapeObj;

class CPenShape {
  public:
    // The fall-off table map is the renderer's (not owned; may not be nullptr for a build to
    // succeed).  Starts with buildRound of the raw 16.16 value 10, which quantizeRadius turns
    // into 1/16 pixel.
    explicit CPenShape(CGradeMapObj* map);
    CPenShape(const CPenShape&) = delete;
    CPenShape& operator=(const CPenShape&) = delete;

    // Each sets its flag; a change disables the maps.  Whether it changed.
    bool switchAreaMap(bool sw);
    bool switchRadiusMap(bool sw);
    bool switchGradeMap(bool sw);
    // combineMaps again after the fall-off table changed.
    bool updateGradeMap();

    // A round tip of radius r (16.16), supersampled.  Nothing is rebuilt when the same
    // quantised round tip is built already.  Radii above 512 pixels are refused.
    bool buildRound(int32_t r);
    // An elliptic tip: major semi-axis a (16.16), flatness flt (percent), rotation deg (whole
    // degrees).
    bool buildEllipse(int32_t a, int32_t flt, int32_t deg);
    // The image tip of a preset (enabled, with an image), zoomed by its zoom and turned by its
    // rotation.  Without init nothing is rebuilt when the same preset, zoom, flatness and
    // rotation are built already.
    bool buildImage(const CPenShapeObj* obj, bool init);
    // A round (elliptic) tip built at the exact 16.16 document position (x, y), one cell per
    // pixel; dirX chooses rows (true) or columns for the coverage runs.  The radius is not
    // quantised; maps larger than kMaxMapSide cells a side are refused, as are radii that are
    // not above 0.  The maps are never marked as built, so the next build always rebuilds.
    bool makeCircleMap(int32_t x, int32_t y, int32_t r, bool dirX);
    bool makeEllipseMap(int32_t x, int32_t y, int32_t r, int32_t flt, int32_t deg, bool dirX);

    // The combined map at the 16.16 offset (dx, dy) from the tip's centre; 0 outside the map.
    int32_t getValueCenter(int32_t dx, int32_t dy) const;

    // The largest side of a map in cells: a real-time tip of about 1024 pixels radius.
    static constexpr int32_t kMaxMapSide = 2056;

    // ---- fields ----
    bool enable = false;
    bool enbRadiusMap = true;
    bool enbAreaMap = false;
    bool enbGradeMap = true;
    // Round or elliptic tip: radius, 16.16 pixels; image tip: the zoom in percent << 16.
    int32_t radius = 0;
    int32_t flatrate = 100;
    int32_t degree = 0;
    float radian = 0;
    int32_t fsin = 0;
    int32_t fcos = 0x10000;
    sSize szR;
    sSize szRreq;
    TPoint center;
    sRect penRect;
    CGradeMapObj* mapObj = nullptr;
    const CPenShapeObj* shapeObj = nullptr;
    SDynArray2D shapeAry;
    SDynArray2D areaAry;
    SDynArray2D dataAry;
    int32_t rate = 1;
    sSize isize;
    sSize zsize;
    SEllipseParam elps;

  private:
    // Sets one of the switches; a change disables the maps.
    bool switchFlag(bool& flag, bool sw);
    // The map sizes for half extents (a, b) (16.16), with rotate turned and zoomed as an
    // image tip; the three maps allocated and cleared.  False when they cannot be allocated.
    bool setupMaps(int32_t a, int32_t b, bool rotate);
    // Stores the ellipse, its angle and SEllipseParam, then setupMaps for its box plus two
    // pixels.
    bool setupEllipse(int32_t a, int32_t flt, int32_t deg);
    void setAngle(int32_t deg);
    bool buildRoundMaps();
    bool buildEllipseMaps();
    bool buildImageMaps(const CPenShapeObj& obj);
    bool combineMaps();
    bool mapsValid() const;
    // The real-time map: area and distance filled by the two routines, combined, centred on
    // the cell of the origin they report.
    template <class Area, class Distance>
    bool fillRealTime(Area area, Distance distance);

    int32_t shapeID = 0;
};

// ---- the steps, for the renderer and the tests ----

// Half-pixel steps from 10 pixels, quarter pixels from 3, else eighth pixels, at least 1/16.
int32_t quantizeRadius(int32_t r);
// Cells per pixel for a tip whose larger side is m pixels.
int32_t calcSampleRate(int32_t m);
// d = sqrt(dx^2 + dy^2) in 16.16 (rounded) into dist; returns d x k in 16.16 (rounded).
int32_t calcDistance(int32_t dx, int32_t dy, float k, int32_t& dist);
// The coverage of the pixel cell of centre offset (dx, dy) at distance d from the centre of a
// circle of radius r, the cell's half sizes hx, hy; all 16.16, result 0..0x10000.
int32_t pixelCoverage(int32_t dx, int32_t dy, int32_t d, int32_t r, int32_t hx, int32_t hy);
