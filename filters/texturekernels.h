#pragma once

// The kernels that add noise or structure or paint generated patterns.  Each has the shape
// fptrFilter4: it checks the parameter block and the record size, refuses a record whose
// values the kernel cannot use (before anything is allocated or written), and writes the
// covered pixels of dstRect with the coverage as opacity.  Everything that depends on the
// position is aligned to maskRect or to the layer's origin, so a run over part of maskRect (a
// preview) gives exactly the pixels the run over all of it gives there; random draws are
// seeded from the record, so a replay gives the same pixels.  All of them run on every core
// with the result of one thread.
//
// Records (byte offsets; Integers and Words little-endian; colours as sBGRA):
//  noise (16): 0 amount (0 .. 65535); 4 monochrome (not 0); 8 seed.  Per pixel of maskRect,
//    row by row, one draw in 0 .. 2 amount - 1 for all of R, G, B, or three (R, G, B).
//  diffuse (16): 0 amount in pixels (0 .. 65535); 4 mode 0 none, 1 darken, 2 lighten; 8 seed;
//    12 sub-pixel flag; 14 the layer's transparency protection as recorded (a record that
//    does not match the layer is refused).  Two draws per pixel of maskRect.
//  colour halftone (16): 0 maximum radius (1 or more); 4, 8, 12 screen angles of red, green
//    and blue in degrees.
//  mosaic (8): 0 cell size (1 or more); 4 keep alpha (not 0).
//  tiles (16): 0 kind (0 triangles, 1 squares); 1 colours minus 2 (0 or 1); 2 tile size
//    (8 or more); 4, 8, 12 the colours (alpha = opacity).
//  rock and clouds texture (24): 0 colour 1; 4 colour 2; 8 seed; 12 tile width; 14 tile
//    height (each 1 or more, limited to the layer's size); 16 detail (0: nothing changes);
//    18 ridge (above 0: rock).
//  clouds (16): 0 colour 1; 4 colour 2; 8 seed; 12 roughness (256 = 1.0); 14 blend mode (its
//    low 7 bits, 0 .. 21); 15 opacity.
//  plasma (16): 0 seed; 4 monochrome; 6 roughness; 8 blend mode (0 .. 21); 9 opacity.
// Clouds and plasma need a filter rectangle of more than one pixel (the field is refused
// otherwise) and write through the filters' blend table, row by the layer's transparency
// protection.

#include <cstdint>

#include "filters/flt4params.h"

bool filterNoise(psFlt4Params param, const void* obj, int32_t len);
bool filterDiffuse(psFlt4Params param, const void* obj, int32_t len);
bool filterColorHalftone(psFlt4Params param, const void* obj, int32_t len);
bool filterMosaic(psFlt4Params param, const void* obj, int32_t len);
bool filterTiles(psFlt4Params param, const void* obj, int32_t len);
bool filterRockClouds(psFlt4Params param, const void* obj, int32_t len);
bool filterClouds(psFlt4Params param, const void* obj, int32_t len);
bool filterPlasma(psFlt4Params param, const void* obj, int32_t len);
