#pragma once

// Anti-aliased coverage maps of a circle or a rotated ellipse at a sub-pixel position.  The
// area maps hold, for every pixel cell, the covered fraction of the cell; the distance maps the
// normalised distance of the cell from the centre (1.0 at the rim).  Positions and extents are
// 16.16; a map is width x height 32-bit cells, row after row.
//
// Cell (0, 0) of a map is the pixel (x0, y0) of coverageBounds; the origin out-pair receives
// the cell that holds the centre.  Cells a shape does not reach are left as they were (the
// caller clears an area map to 0 and a distance map to 0x10000 first).  No routine writes
// outside the map: every run is bounded by the map's width (or height) counted from its start
// cell, and runs whose start cell lies outside the map are skipped.

#include <cstdint>

#include "base/records.h"

// An ellipse of major semi-axis a along (cn, -sn) in image coordinates and minor semi-axis b:
// the offsets (x, y) with AA x^2 + BB x y + CC y^2 <= DD; w and h are the half sizes of its
// bounding box.  All in pixels, float.
struct SEllipseParam {
    float a = 0;
    float b = 0;
    float rad = 0;
    float sn = 0;
    float cn = 0;
    float AA = 0;
    float BB = 0;
    float CC = 0;
    float DD = 0;
    float det = 0;
    float w = 0;
    float h = 0;
    float IR = 0;
    float Flat = 0;
    float IFlat = 0;
};

// Fills p from the major semi-axis a (pixels), the flatness flat (percent) and the rotation deg
// (whole degrees).  A flatness below 1 percent is taken as 1: a flatter ellipse has no area.
void setupEllipseParam(SEllipseParam& p, float a, int32_t flat, int32_t deg);

// The bounds of a shape of centre (cx, cy) and half extents (rx, ry): the 16.16 rectangle
// (cx - rx, cy - ry, cx + rx, cy + ry) and the cells x0 = floor(cx - rx) .. x1 = ceil(cx + rx)
// - 1, y0 = floor(cy - ry) .. y1 = ceil(cy + ry) - 1 (both ends included).  Sums that leave the
// 32-bit range saturate.
struct SCoverageBounds {
    sRect area;
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};
SCoverageBounds coverageBounds(int32_t cx, int32_t cy, int32_t rx, int32_t ry);

// The coverage of the cells crossed by the span a0..a1 at height v: the covered part of each
// cell times v (16.16 products), at most n cells written stride cells apart from p.  Returns the
// number written.
int32_t spanCoverage(int32_t a0, int32_t a1, int32_t v, int32_t n, int32_t stride, int32_t* p);

// The normalised distance sqrt(dx^2 + d2) x invR of the cells of the span a0..a1 round the
// centre c (dx measured from c at the middle of each cell's covered part, d2 the squared
// distance of the span's line from the centre, in pixels squared), in 16.16; at most n cells.
// Returns the number written.
int32_t distanceSpan(int32_t c, int32_t a0, int32_t a1, int32_t n, int32_t stride, float invR,
                     float d2, int32_t* p);
// sqrt(dx^2 + d2) x invR in 16.16, dx a 16.16 offset.
int32_t circleDistance(int32_t dx, float invR, float d2);

// Circle of radius r: coverage by rows or by columns, and the distance map (dirX: a circle
// under half a pixel fills one row, else one column).
void circleAreaMapRows(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, sPos& origin);
void circleAreaMapCols(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, sPos& origin);
void circleDistanceMap(int32_t* map, sSize size, int32_t cx, int32_t cy, int32_t r, bool dirX,
                       sPos& origin);

// The chord of the ellipse at the centre-relative offset t (16.16) across rows (rows: t is a
// row's y, the chord runs along x) or down columns; its ends relative to the centre in 16.16.
// False when the line misses the ellipse.
bool ellipseChord(const SEllipseParam& p, int32_t t, bool rows, int32_t& e0, int32_t& e1);
// The normalised elliptic distance of the centre-relative offset (x, y), 16.16, at most 1.0.
int32_t ellipseDistance(const SEllipseParam& p, int32_t x, int32_t y);
// The distances of the cells of the centre-relative span s0..e1 on the row at offset y; cell
// boundaries are the whole numbers of the centre-relative coordinate.  At most n cells, stride
// 1.  Returns the number written.
int32_t ellipseDistanceSpan(const SEllipseParam& p, int32_t s0, int32_t e1, int32_t y, int32_t n,
                            int32_t* dst);

// Ellipse p: coverage by rows or by columns, and the distance map.
void ellipseAreaMapRows(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        sPos& origin);
void ellipseAreaMapCols(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        sPos& origin);
void ellipseDistanceMap(int32_t* map, sSize size, int32_t cx, int32_t cy, const SEllipseParam& p,
                        bool dirX, sPos& origin);
