/*
 * Turns the composed paper image into what the window shows, mostly by walking window pixels back
 * to source positions. makeRotVRAM2 renders the whole window and sizes m_rotation; updateViewROT
 * renders just the square around one box and relies on m_rotation already having the client size.
 * The smooth path looks for a matching zoom cache level first and reads it in place of the source
 * image, so that level must be up to date before the call. With the canvas hidden, the background
 * goes under transparent pixels. Unrotated whole-number zooms bypass m_rotation: mixBltView,
 * viewSTDDestBox and stretchViewSTD place boxes by scale and offset alone.
 */
#include "document/view/viewrotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/view/viewbackground.h"
#include "document/view/viewstate.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/imagereduce.h"
#include "foundation/parallel.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// (a x b) >> 16 with the product in 128 bits.
int64_t fixMul64(int64_t a, int64_t b) {
    // The shift rounds towards minus infinity, so positions left of or above the centre step as
    // evenly as those on the other side: 1.5 x 0.5 is 98304 x 32768 >> 16 = 49152 (0.75), while a
    // product of -1 gives -1, not 0.
    return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 16);
}

inline uint32_t* pixelRow(TMTC& img, int32_t y) {
    return reinterpret_cast<uint32_t*>(img.seek(0, y));
}

// Does no bounds check: the caller must keep (x, y) inside the image, as nearestMix does by
// testing u and v first. The memcpy reads the pixel without asking for an aligned address.
inline uint32_t pixelAtXY(const TMTC& img, int32_t x, int32_t y) {
    uint32_t w;
    std::memcpy(&w, img.seek(x, y), sizeof w);
    return w;
}

// pixelOverBackground, with the opaque pixels (which stay) kept out of the call.
inline uint32_t overBackground(uint32_t pixel, int32_t x, int32_t y, bool pattern) {
    return (pixel >> 24) == 255 ? pixel : pixelOverBackground(pixel, x, y, pattern);
}

// A view exactly a right angle away from upright (the degree is kept in (-360, 0]).
bool isRightAngleTurn(const SPaperViewState& vs) {
    // The exact comparison is sound because these three values have exact float forms; a view at
    // -90.5 is an ordinary rotation. Upright (0) is not included, so callers that accept it test
    // for it themselves.
    return vs.m_degree == -90.0f || vs.m_degree == -180.0f || vs.m_degree == -270.0f;
}

// Inverse mapping: the source position is computed for the first pixel of a row and then stepped
// by a constant (du, dv), so the inner loop needs no multiplication. A zoom of 0 or a non-finite
// one is refused because s is a divisor.
bool nearestMix(TMTC& dst, const TMTC& src, const sBox& box, sPos cp, float s,
                const SPaperViewState& vs, bool mirrored) {
    if (!dst.isEnable() || !src.isEnable() || !std::isfinite(s) || s == 0.0f) return false;
    sBox b = box;
    if (!dst.clipping(b)) return false;
    const double sn = vs.m_sin, cs = vs.m_cos;
    // The halving is done in integers, so widths 4 and 5 both give 1.5: for width 4 the pixels sit
    // at -1.5, -0.5, 0.5 and 1.5 from the centre.
    const float halfW = float(dst.m_dwWidth / 2) - 0.5f;
    const float halfH = float(dst.m_dwHeight / 2) - 0.5f;
    // Source distance covered by one window pixel to the right; unrotated at zoom 2 du is 32768,
    // half a source pixel.
    int64_t du = floatToFix(float(cs / s));
    int64_t dv = floatToFix(float(sn / s));
    // In the mirrored form dx shrinks as x grows, so the steps change sign along with the negated
    // start value below.
    if (mirrored) {
        du = -du;
        dv = -dv;
    }
    // Widened before the shift: a side of 32768 pixels would already overflow 32 bits in 16.16.
    const int64_t limU = int64_t(src.m_dwWidth) << 16, limV = int64_t(src.m_dwHeight) << 16;
    const uint32_t back = vs.rotateBackColor;
    const bool pattern = vs.bVisBGPat;
    // A row's start depends on y and not on the row before it, and strips write separate rows, so
    // the way the rows are split cannot change the result.
    parallelFor(b.y, b.y + b.h, rowGrain(b.w), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            float dx = float(b.x) - halfW;
            if (mirrored) dx = -dx;
            const float dy = float(y) - halfH;
            // Unrotated at zoom 2 with a window 4 wide and cp.X = 10, u runs 9.75, 10.25, 10.75,
            // 11.25, which picks source columns 9, 10, 10, 11. The 0.5 aims at the centre of the
            // source pixel cp.
            int64_t u = floatToFix(float(cp.X + 0.5 + (cs * dx - sn * dy) / s));
            int64_t v = floatToFix(float(cp.Y + 0.5 + (sn * dx + cs * dy) / s));
            uint32_t* d = pixelRow(dst, y);
            for (int32_t x = b.x; x < b.x + b.w; ++x, u += du, v += dv) {
                // The range is tested on the fixed-point value, before the shift, so the indices
                // passed to pixelAtXY lie inside src.
                if (u >= 0 && u < limU && v >= 0 && v < limV) {
                    d[x] = overBackground(pixelAtXY(src, int32_t(u >> 16), int32_t(v >> 16)), x, y,
                                          pattern);
                } else {
                    d[x] = back;
                }
            }
        }
    });
    return true;
}

// Averages a source square for each window pixel. The square's position turns with the view, but
// the square itself stays parallel to the source axes.
bool smoothMix(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, const sBox& box, sPos cp,
               const SPaperViewState& vs, bool mirrored) {
    if (!dst.isEnable() || !src.isEnable()) return false;
    sBox b = box;
    if (!dst.clipping(b)) return false;
    // The strips below share this one scaler, so it must be bound to the images before the loop
    // starts.
    scaler.reset(&src, &dst);
    // With a step of 1.0 nothing is scaled here, so src and cp must already be at the cache
    // level's scale.
    int64_t e = FIX_ONE;
    if (!NeedZoomCache(vs.FDisplayFraction)) {
        const float s = viewZoomScale(vs);
        if (!std::isfinite(s) || !(s > 0)) return false;
        // At zoom 0.5 e is 131072, a square of 2 x 2 source pixels. An enormous zoom can round e
        // to 0, which would leave an empty square and is refused.
        e = int64_t(std::nearbyint(65536.0 / double(s)));
        if (e <= 0) return false;
    }
    const int64_t sn = floatToFix(vs.m_sin), cs = floatToFix(vs.m_cos);
    // Half the width in 16.16, exact for odd sizes too: width 5 gives 2.5, unlike the integer
    // halving in nearestMix.
    const int64_t halfW = int64_t(dst.m_dwWidth) * 0x8000;
    const int64_t halfH = int64_t(dst.m_dwHeight) * 0x8000;
    // Shifts the square by half its side so that it is centred on the middle of pixel cp: with
    // cp.X = 10 and e = 2.0 the base is 9.5, and the square 9.5 to 11.5 has its centre at 10.5.
    const int64_t baseX = (int64_t(cp.X) << 16) - e / 2 + 0x8000;
    const int64_t baseY = (int64_t(cp.Y) << 16) - e / 2 + 0x8000;
    const uint32_t back = vs.rotateBackColor;
    const bool pattern = vs.bVisBGPat;
    const int64_t visits = ((e >> 16) + 2) * ((e >> 16) + 2);
    // visits bounds the source pixels one square can touch, 4 x 4 = 16 at zoom 0.5. Dividing the
    // minimum by it lets smaller strips count as worth a thread when each window pixel costs more.
    parallelFor(b.y, b.y + b.h, rowGrain(b.w, kParallelMinPixels / std::max<int64_t>(visits, 1)),
                [&](int32_t y0, int32_t y1) {
                    for (int32_t y = y0; y < y1; ++y) {
                        const int64_t u = fixMul64((int64_t(y) << 16) + 0x8000 - halfH, e);
                        const int64_t uS = fixMul64(u, sn), uC = fixMul64(u, cs);
                        uint32_t* d = pixelRow(dst, y);
                        for (int32_t x = b.x; x < b.x + b.w; ++x) {
                            int64_t t = fixMul64((int64_t(x) << 16) + 0x8000 - halfW, e);
                            if (mirrored) t = -t;
                            const int64_t left = fixMul64(t, cs) - uS + baseX;
                            const int64_t top = fixMul64(t, sn) + uC + baseY;
                            uint8_t* p = reinterpret_cast<uint8_t*>(d + x);
                            // The average is written straight into the destination pixel through
                            // p, then read back from d[x] to have the background put under it.
                            if (scaler.calcSrcArea(p, left, top, left + e, top + e, false)) {
                                d[x] = overBackground(d[x], x, y, pattern);
                            } else {
                                d[x] = back;
                            }
                        }
                    }
                });
    return true;
}

// Shared body of the four stretch functions. It tries, in order, a nearest-pixel copy from a cache
// level, a smooth rotation of that level, and a smooth rotation of src.
bool stretchCore(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO, const sBox& bx,
                 float rot, float zoom, uint32_t ocol, const TZoomCacheList& caches,
                 const SPaperViewState& vs, bool mirrored, bool mix) {
    if (!dst.isEnable()) return false;
    sBox b = bx;
    if (!dst.clipping(b)) return false;
    if (useZoomCache(dst, caches, srcO, b, rot, vs, mirrored, mix)) return true;
    const TMTC* source = &src;
    sPos o = srcO;
    float z = zoom;
    const int32_t level = getUseZoomCacheIndex(vs.FDisplayFraction);
    if (level >= 0 && caches[size_t(level)] != nullptr) {
        source = caches[size_t(level)].get();
        // The centre must move to the level's coordinates together with the switch of source: at
        // zoom 0.25 the point 100 becomes 25. The level is already reduced, so scaling by zoom
        // again would shrink the view twice.
        o = sPos{saturateToInt32(double(zoom) * o.X), saturateToInt32(double(zoom) * o.Y)};
        if (!mix) z = 1.0f;
    }
    // This branch takes neither z nor ocol: smoothMix derives its step from vs and fills the
    // outside with vs.rotateBackColor.
    if (mix) {
        return mirrored ? rotViewSmoothMixRev(dst, *source, scale, b, o, vs)
                        : rotViewSmoothMix(dst, *source, scale, b, o, vs);
    }
    return mirrored ? scaleRotateTMTCRev(dst, *source, scale, ocol, z, rot, b, o)
                    : scaleRotateTMTC(dst, *source, scale, ocol, z, rot, b, o);
}

// The nearest-pixel rendering of a box: the rotated blits with the canvas shown, the views
// with the background under transparent pixels with it hidden.
void renderNearest(SPaperViewImages& img, const TMTC& srcTC, const sBox& box, sPos centre, float s,
                   const SPaperViewState& vs, bool rev) {
    if (vs.bVisCanvasCol) {
        // The Blt calls take the source step per window pixel, the reciprocal of the zoom (0.5 at
        // zoom 2), whereas the rotView functions take the zoom itself.
        const float zoom = float(1.0 / double(s));
        if (rev) {
            srcTC.BltReversePart(img.m_rotation, centre, box, vs.m_vr, zoom);
        } else {
            srcTC.BltRotationPart(img.m_rotation, centre, box, vs.m_vr, zoom);
        }
    } else if (rev) {
        rotViewNearestMixRev(img.m_rotation, srcTC, box, centre, s, vs);
    } else {
        rotViewNearestMix(img.m_rotation, srcTC, box, centre, s, vs);
    }
}

// The smooth rendering of a box with the twin that fits the canvas and the mirror.
void renderSmooth(SPaperViewImages& img, const TMTC& srcTC, const sBox& box, sPos centre, float s,
                  const SPaperViewState& vs, bool rev) {
    using Fn = bool (*)(TMTC&, const TMTC&, CScaleImageTMTC&, sPos, const sBox&, float, float,
                        uint32_t, const TZoomCacheList&, const SPaperViewState&);
    // The four twins share one signature, so the choice is made once and the arguments are written
    // once.
    const Fn fn = vs.bVisCanvasCol ? (rev ? stretchZoomRotRev2 : stretchZoomRot2)
                                   : (rev ? stretchZoomRotRevMix2 : stretchZoomRotMix2);
    fn(img.m_rotation, srcTC, img.rotScaler, centre, box, vs.m_vr, s, vs.rotateBackColor,
       img.zoom_vramCaches, vs);
}

}  // namespace

bool rotViewNearestMix(TMTC& dst, const TMTC& src, const sBox& box, sPos cp, float s,
                       const SPaperViewState& vs) {
    return nearestMix(dst, src, box, cp, s, vs, false);
}

bool rotViewNearestMixRev(TMTC& dst, const TMTC& src, const sBox& box, sPos cp, float s,
                          const SPaperViewState& vs) {
    return nearestMix(dst, src, box, cp, s, vs, true);
}

bool rotViewSmoothMix(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, const sBox& box, sPos cp,
                      const SPaperViewState& vs) {
    return smoothMix(dst, src, scaler, box, cp, vs, false);
}

bool rotViewSmoothMixRev(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, const sBox& box,
                         sPos cp, const SPaperViewState& vs) {
    return smoothMix(dst, src, scaler, box, cp, vs, true);
}

bool useZoomCache(TMTC& dst, const TZoomCacheList& caches, sPos srcO, const sBox& bx, float rot,
                  const SPaperViewState& vs, bool mirrored, bool mix) {
    const int32_t i = getUseZoomCacheIndex(vs.FDisplayFraction);
    if (i < 0) return false;
    // Upright or at a right angle, the pixels of a level at zoom 1 map one to one onto window
    // pixels, so nearest-pixel copying loses nothing; other angles need the averaging of the
    // caller's smooth path.
    if (rot != 0.0f && !isRightAngleTurn(vs)) return false;
    if (caches[size_t(i)] == nullptr) return false;
    const TMTC& level = *caches[size_t(i)];
    const double f = zoomCacheFactor(i);
    const sPos o{saturateToInt32(f * srcO.X), saturateToInt32(f * srcO.Y)};
    if (!mix) {
        if (mirrored) {
            level.BltReversePart(dst, o, bx, rot, 1.0f);
        } else {
            level.BltRotationPart(dst, o, bx, rot, 1.0f);
        }
    } else if (mirrored) {
        rotViewNearestMixRev(dst, level, bx, o, 1.0f, vs);
    } else {
        rotViewNearestMix(dst, level, bx, o, 1.0f, vs);
    }
    // True means that a level was used, not that pixels were written: the results of the rotView
    // calls are not looked at.
    return true;
}

bool stretchZoomRot2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO, const sBox& bx,
                     float rot, float zoom, uint32_t ocol, const TZoomCacheList& caches,
                     const SPaperViewState& vs) {
    return stretchCore(dst, src, scale, srcO, bx, rot, zoom, ocol, caches, vs, false, false);
}

bool stretchZoomRotRev2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                        const sBox& bx, float rot, float zoom, uint32_t ocol,
                        const TZoomCacheList& caches, const SPaperViewState& vs) {
    return stretchCore(dst, src, scale, srcO, bx, rot, zoom, ocol, caches, vs, true, false);
}

bool stretchZoomRotMix2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                        const sBox& bx, float rot, float zoom, uint32_t ocol,
                        const TZoomCacheList& caches, const SPaperViewState& vs) {
    return stretchCore(dst, src, scale, srcO, bx, rot, zoom, ocol, caches, vs, false, true);
}

bool stretchZoomRotRevMix2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                           const sBox& bx, float rot, float zoom, uint32_t ocol,
                           const TZoomCacheList& caches, const SPaperViewState& vs) {
    return stretchCore(dst, src, scale, srcO, bx, rot, zoom, ocol, caches, vs, true, true);
}

bool prepareMixImage(TMTC& mixTC, const SPaperViewState& vs) {
    if (vs.bVisCanvasCol) return true;
    // An image of the right size keeps its old contents; the fill below happens just after a
    // resize, so a caller that needs a clean image must fill it itself, as makeRotVRAM2 does.
    if (mixTC.isEnable() && mixTC.m_dwWidth == vs.clnSize.x && mixTC.m_dwHeight == vs.clnSize.y)
        return true;
    if (!mixTC.Resize(vs.clnSize.x, vs.clnSize.y)) return false;
    if (mixTC.isEnable()) mixTC.fillAll(vs.m_windowBG);
    return true;
}

// At a whole-number zoom k is a multiple of 65536 and the shifts are exact. At zoom 3 with m_dx =
// 100 and m_vx = 5, k is 196608 and ox = 100 - 15 = 85, so a box at x = 10 lands at 85 + 30 = 115.
bool mixBltView(TMTC& mix, const sBox& box, const TMTC& src, const SPaperViewState& vs,
                sBox* dstBox) {
    const int64_t k = int64_t(std::nearbyint(double(viewZoomScale(vs)) * 65536.0));
    const int64_t ox = int64_t(vs.m_dx) - ((k * vs.m_vx) >> 16);
    const int64_t oy = int64_t(vs.m_dy) - ((k * vs.m_vy) >> 16);
    const sBox d{clampToInt32(ox + ((k * box.x) >> 16)), clampToInt32(oy + ((k * box.y) >> 16)),
                 clampToInt32((k * box.w) >> 16), clampToInt32((k * box.h) >> 16)};
    // Stored before the stretch, so the caller gets the destination even when the stretch fails.
    if (dstBox != nullptr) *dstBox = d;
    if (!mix.stretchImage(src, d, box)) return false;
    // The paper's full extent in the window, cut down to the box just drawn. The unclipped (ox,
    // oy) is passed as the origin, which ties the background to the paper's corner and not to the
    // box.
    sRect paper{clampToInt32(ox), clampToInt32(oy), clampToInt32(ox + ((k * src.m_dwWidth) >> 16)),
                clampToInt32(oy + ((k * src.m_dwHeight) >> 16))};
    if (clipRect(paper, boxToRect(d))) {
        paintTransparentBackground(mix, paper, sPos{clampToInt32(ox), clampToInt32(oy)}, vs);
    }
    return true;
}

// At zoom 2 with m_dx = 100 and m_vx = 30 the origin is 40, so a box at x = 50 of width 8 goes to
// x = 140 with width 16. Sums are formed in 64 bits and clamped at the end; dst is left alone when
// the zoom is refused.
bool viewSTDDestBox(const SPaperViewState& vs, const sBox& box, sBox& dst) {
    const TFraction& f = vs.FDisplayFraction;
    if (isFractionOne(f)) {
        dst = sBox{clampToInt32(int64_t(box.x) + vs.m_dx - vs.m_vx),
                   clampToInt32(int64_t(box.y) + vs.m_dy - vs.m_vy), box.w, box.h};
        return true;
    }
    if (!isWholeFraction(f)) return false;
    const float s = viewZoomScale(vs);
    const int64_t ox = int64_t(vs.m_dx) - saturateToInt32(double(vs.m_vx) * s);
    const int64_t oy = int64_t(vs.m_dy) - saturateToInt32(double(vs.m_vy) * s);
    const int64_t k = roundSingle(s);
    dst = sBox{clampToInt32(ox + k * box.x), clampToInt32(oy + k * box.y), clampToInt32(k * box.w),
               clampToInt32(k * box.h)};
    return true;
}

bool stretchViewSTD(TMTC& part, const TMTC& src, const sBox& box, const SPaperViewState& vs,
                    sPos& at) {
    sBox d;
    if (!viewSTDDestBox(vs, box, d) || d.w <= 0 || d.h <= 0) return false;
    // For d = (-40, 10, 200, 80) in a 100 x 60 window the visible part spans 0 to 100 and 10 to
    // 60: part becomes 100 x 50, whole is (-40, 0, 200, 80) and at is (0, 10).
    const int64_t x0 = std::max<int64_t>(d.x, 0), y0 = std::max<int64_t>(d.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(d.x) + d.w, vs.clnSize.x);
    const int64_t y1 = std::min<int64_t>(int64_t(d.y) + d.h, vs.clnSize.y);
    if (x1 <= x0 || y1 <= y0) return false;
    if (!part.Resize(int32_t(x1 - x0), int32_t(y1 - y0)) || !part.isEnable()) return false;
    // Pixels that the stretch does not reach stay 0. From the resize on, part has changed even if
    // the function then returns false.
    part.fillAll(0);
    // The whole destination box moved to part's origin: the stretch keeps its scale and drops
    // the pixels that fall off part.
    const sBox whole{int32_t(d.x - x0), int32_t(d.y - y0), d.w, d.h};
    if (!part.stretchImage(src, whole, box)) return false;
    at = sPos{int32_t(x0), int32_t(y0)};
    return true;
}

sBox viewPartBox(const SPaperViewState& vs, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    // The size is measured from the raised corner, so left = -20, right = 50 gives x = 0, width
    // 50. A rectangle wholly off the paper gives a width or height of 0 or less, which the caller
    // must take as empty.
    return sBox{left, top, std::min(vs.m_paperSize.x, right) - left,
                std::min(vs.m_paperSize.y, bottom) - top};
}

bool makeRotVRAM2(SPaperViewImages& img, const SPaperViewState& vs) {
    if (isZoomSimple(vs) && vs.m_vr == 0.0f && !vs.bVisReverse) {
        if (!vs.bVisCanvasCol && prepareMixImage(img.m_mixTC, vs)) {
            // Needed although prepareMixImage can fill too: when the size has not changed it does
            // not, and the previous view would remain around the paper.
            img.m_mixTC.fillAll(vs.m_windowBG);
            mixBltView(img.m_mixTC, sBox{0, 0, img.m_vram.m_dwWidth, img.m_vram.m_dwHeight},
                       img.m_vram, vs, nullptr);
        }
        return true;
    }
    const sSize cs = vs.clnSize;
    if (!img.m_rotation.isEnable() || img.m_rotation.m_dwWidth != cs.x ||
        img.m_rotation.m_dwHeight != cs.y) {
        if (!img.m_rotation.Resize(cs.x, cs.y)) return false;
    }
    const float s = viewZoomScale(vs);
    const sBox bx{0, 0, img.m_rotation.m_dwWidth, img.m_rotation.m_dwHeight};
    if (NeedAntiAliasing(vs)) {
        renderSmooth(img, img.m_vram, bx, vs.viewCenter, s, vs, vs.bVisReverse);
    } else {
        renderNearest(img, img.m_vram, bx, vs.viewCenter, s, vs, vs.bVisReverse);
    }
    return true;
}

// Half the diagonal of a square on the box's longer side, which encloses the box at every angle;
// the + 1 makes up for the truncation. A 100 x 40 box at zoom 0.5 gives 35.36, cut to 35, so 36.
int32_t rotatedHalfWidth(const sBox& box, float s) {
    return saturateToInt32(std::sqrt(2.0) * double(std::max(box.w, box.h)) * double(s) / 2.0) + 1;
}

void updateViewROT(SPaperViewImages& img, const TMTC& srcTC, const sBox& box,
                   const SPaperViewState& vs, bool rev, sBox& winBox) {
    const float s = viewZoomScale(vs);
    const float cx = float(box.x + box.w / 2.0), cy = float(box.y + box.h / 2.0);
    const int32_t e = rotatedHalfWidth(box, s);
    const int32_t W = vs.clnSize.x, H = vs.clnSize.y;
    const sPos m = vs.viewCenter;
    float dx = float((double(cx) - m.X) * s);
    const float dy = float((double(cy) - m.Y) * s);
    const double sn = vs.m_sin, cs = vs.m_cos;
    int32_t X, Y;
    if (rev) {
        // Mirroring negates x before the turn, and the signs of the sine terms change with it,
        // which makes this the exact inverse of the mirrored window-to-source mapping.
        dx = -dx;
        X = saturateToInt32(cs * dx - sn * dy) + W / 2;
        Y = saturateToInt32(sn * dx + cs * dy) + H / 2;
    } else {
        // The inverse of the turn in nearestMix, from source to window. With sine 1 and cosine 0,
        // a point 10 to the right of the view centre lands 10 above the window's centre.
        X = saturateToInt32(cs * dx + sn * dy) + W / 2;
        Y = saturateToInt32(-sn * dx + cs * dy) + H / 2;
    }
    // Not clipped, so it can reach outside the window or have a negative corner; whoever copies it
    // must allow for that.
    winBox = sBox{X - e, Y - e, 2 * e, 2 * e};
    if ((isRightAngleTurn(vs) && isZoomSimple(vs)) || !nowSmoothZoom(vs)) {
        renderNearest(img, srcTC, winBox, m, s, vs, rev);
    } else {
        renderSmooth(img, srcTC, winBox, m, s, vs, rev);
    }
}
