#pragma once

// The zoom caches of a document's view: eight reduced copies of the composed image, at 2/3,
// 1/2, 1/3, 1/4, 1/6, 1/8, 1/12 and 1/16 (levels 0 to 7).  Each level below the first two is
// half of the level two places above it, so a changed box of the composed image is carried
// into all of them by one 2/3 reduction, one halving and six halvings of small images.  A
// level is read only when the display fraction equals its fraction exactly (in lowest terms).
//
// Also here: the tests that choose the view's path (a simple zoom, a simple rotation, smooth
// rendering, anti-aliasing).

#include <array>
#include <cstdint>
#include <memory>

#include "base/records.h"

class TMTC;
struct SPaperViewState;

// The number of reduced copies of the composed view.
inline constexpr int32_t kZoomCacheCount = 8;
// The levels, owned by the document; a level not made yet is nullptr, and the routines below leave
// it alone (resizeZoomCache makes it).
using TZoomCacheList = std::array<std::unique_ptr<TMTC>, kZoomCacheCount>;

// The fraction of level i (0..7); 0/0 outside.
TFraction zoomCacheFraction(int32_t i);
// The factor of level i as a single.
float zoomCacheFactor(int32_t i);
// Level i's size for a w x h paper: trunc(w x f) x trunc(h x f).
sSize zoomCacheLevelSize(int32_t w, int32_t h, int32_t i);
// The box of level i that a changed box of the composed image touches: for level 1 (1/2)
// (floor(x f), floor(y f), ceil(w f), ceil(h f)); for the others
// (trunc(x f), trunc(y f), trunc(w f + 0.9), trunc(h f + 0.9)).
sBox zoomCacheBox(const sBox& srcBox, int32_t i);

// Every level resized to its size for a w x h paper (a missing level made first); false when a
// resize failed.
bool resizeZoomCache(TZoomCacheList& caches, int32_t w, int32_t h);
// Every level filled with 0xFFFFFFFF.
void clearZoomCache(TZoomCacheList& caches);
// The box of vram carried into every level: level 0 by twoThirdsTMTC, level 1 by halveTMTC
// from src, levels 2 to 7 in that order by halveTMTC from the level two places above;
// alpha-weighted when the canvas is hidden, padded with rotateBackColor.
void updateZoomCache(TZoomCacheList& caches, const TMTC& src, const sBox& srcBox,
                     const SPaperViewState& vs);
// The whole of src.
void updateZoomCache(TZoomCacheList& caches, const TMTC& src, const SPaperViewState& vs);

// The first level whose fraction equals the display fraction in lowest terms; -1 when none.
int32_t getUseZoomCacheIndex(const TFraction& f);
// getUseZoomCacheIndex >= 0.
bool NeedZoomCache(const TFraction& f);

// The zoom factor Numerator / Denominator as a single (32767 for a zero denominator).
float viewZoomScale(const SPaperViewState& vs);
// A whole-number zoom under which the paper's longer side stays below 32768 pixels:
// (longer side x Numerator, as an unsigned 32-bit product) shr 15 < Denominator.
bool isZoomSimple(const SPaperViewState& vs);
// |m_degree| is exactly 0, 90, 180 or 270.
bool isRotSimple(const SPaperViewState& vs);
// False when the zoom is simple and m_vr is 0, or smoothing is off; else true.
bool nowSmoothZoom(const SPaperViewState& vs);
// False when smoothing is off, or the zoom and the rotation are both simple; else true.
bool NeedAntiAliasing(const SPaperViewState& vs);
