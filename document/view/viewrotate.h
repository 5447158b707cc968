#pragma once

// The window image of a document's view: the composed image scaled, rotated or mirrored into
// a window-sized image, from the composed image or from a zoom cache, nearest-pixel or
// area-averaged, with the canvas shown or the background laid under transparent paper; and the
// boxes the window copies when the view is unrotated at a whole-number zoom.
//
// Everything reads the view through an SPaperViewState.  Window-sized work runs over rows on
// every core, with the same result on any number of threads.  Source positions are stepped in
// 16.16 fixed point (carried in 64 bits, so large images do not wrap).

#include <cstdint>

#include "base/records.h"
#include "document/view/zoomcache.h"

class TMTC;
class CScaleImageTMTC;
struct SPaperViewState;

// The images the view is built from and into.
struct SPaperViewImages {
    // The composed image of the whole paper.
    TMTC& m_vram;
    // The window-sized image of a scaled, rotated or mirrored view.
    TMTC& m_rotation;
    // The window-sized image of an unrotated whole-number zoom with the canvas hidden.
    TMTC& m_mixTC;
    // The area-averaging scaler of smooth rendering.
    CScaleImageTMTC& rotScaler;
    TZoomCacheList& zoom_vramCaches;
};

// ---- rotated views with the background under transparent pixels ----

// Nearest-pixel view of src in the box of dst (clipped to it; false when empty) at zoom s
// about the source point cp: with W x H the size of dst, pixel (x, y) has
// dx = x - (W div 2 - 0.5), dy = y - (H div 2 - 0.5) and the source position
// (cp.x + 0.5 + (m_cos dx - m_sin dy) / s, cp.y + 0.5 + (m_sin dx + m_cos dy) / s), computed
// once per row from singles into 16.16 and stepped along the row by (m_cos / s, m_sin / s).
// Inside src the pixel is pixelOverBackground of the source pixel (the pattern counted in
// window pixels), outside it is rotateBackColor.  The Rev form negates dx (the window mirrored
// about its vertical centre line).
bool rotViewNearestMix(TMTC& dst, const TMTC& src, const sBox& box, sPos cp, float s,
                       const SPaperViewState& vs);
bool rotViewNearestMixRev(TMTC& dst, const TMTC& src, const sBox& box, sPos cp, float s,
                          const SPaperViewState& vs);
// Area-averaged view of src in the box of dst (clipped; false when empty), the scaler reset to
// (src, dst).  The step e (16.16) is 1.0 when a zoom cache matches the display fraction (src is
// then that level), else round(65536 / zoom); with t = fixMul((x + 0.5 - W / 2) in 16.16, e),
// u likewise for y, and sin, cos = floatToFix(m_sin, m_cos), the source square of pixel (x, y)
// has the side e and its top-left at (t cos - u sin + cp.x - e div 2 + 0.5,
// t sin + u cos + cp.y - e div 2 + 0.5).  Where calcSrcRect averages it the pixel is
// pixelOverBackground of the average, elsewhere rotateBackColor.  The Rev form negates t.
bool rotViewSmoothMix(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, const sBox& box, sPos cp,
                      const SPaperViewState& vs);
bool rotViewSmoothMixRev(TMTC& dst, const TMTC& src, CScaleImageTMTC& scaler, const sBox& box,
                         sPos cp, const SPaperViewState& vs);

// ---- smooth rendering ----

// Renders the box of dst from the matching zoom cache level i, when there is one and the view
// turns by no angle or by exactly -90, -180 or -270 degrees: srcO scaled by the level's factor
// (truncated); canvas shown (mix false): BltRotationPart (mirrored: BltReversePart) of the
// level at zoom 1; hidden: rotViewNearestMix (mirrored: its Rev form) of the level at zoom 1.
// False when it did nothing.
bool useZoomCache(TMTC& dst, const TZoomCacheList& caches, sPos srcO, const sBox& bx, float rot,
                  const SPaperViewState& vs, bool mirrored, bool mix);

// Smooth rendering of box bx of dst (clipped; false when empty): useZoomCache when it
// renders; otherwise from the matching cache level (srcO scaled by the zoom, the zoom then 1)
// or from src, scaleRotateTMTC (Rev: scaleRotateTMTCRev) with ocol outside the source.
bool stretchZoomRot2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO, const sBox& bx,
                     float rot, float zoom, uint32_t ocol, const TZoomCacheList& caches,
                     const SPaperViewState& vs);
bool stretchZoomRotRev2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                        const sBox& bx, float rot, float zoom, uint32_t ocol,
                        const TZoomCacheList& caches, const SPaperViewState& vs);
// The same with the canvas hidden: rotViewSmoothMix (Rev: rotViewSmoothMixRev) in place of the
// scaler's rotation, through the view's scaler; the zoom stays as given (the step comes from
// the cache match).
bool stretchZoomRotMix2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                        const sBox& bx, float rot, float zoom, uint32_t ocol,
                        const TZoomCacheList& caches, const SPaperViewState& vs);
bool stretchZoomRotRevMix2(TMTC& dst, const TMTC& src, CScaleImageTMTC& scale, sPos srcO,
                           const sBox& bx, float rot, float zoom, uint32_t ocol,
                           const TZoomCacheList& caches, const SPaperViewState& vs);

// ---- the window image ----

// True at once with the canvas shown; otherwise true when m_mixTC has pixels and exactly the
// window's client size, else m_mixTC is resized to it and, when that succeeded, filled with the
// window's background; the result of the resize.
bool prepareMixImage(TMTC& mixTC, const SPaperViewState& vs);
// The box of src stretched into mix where an unrotated view at zoom s shows it: with
// k = round(s x 65536), ox = m_dx - (k m_vx >> 16), oy = m_dy - (k m_vy >> 16), the destination
// (ox + (k box.x >> 16), oy + (k box.y >> 16), k box.w >> 16, k box.h >> 16) (64-bit
// products); then the background is laid under the part of it that lies on the paper (origin
// (ox, oy)).  False, stopping there, when the stretch fails; the destination goes to dstBox.
bool mixBltView(TMTC& mix, const sBox& box, const TMTC& src, const SPaperViewState& vs,
                sBox* dstBox);
// Where an unrotated view copies a box of the composed image in the window: at zoom 1/1 the box
// moved by (m_dx - m_vx, m_dy - m_vy); at a whole-number zoom k = round(s), the box scaled by k
// from (m_dx - trunc(m_vx s), m_dy - trunc(m_vy s)).  False (nothing drawn) for any other zoom.
bool viewSTDDestBox(const SPaperViewState& vs, const sBox& box, sBox& dst);
// The part of a box of src that an unrotated whole-number zoom shows in the window: the
// destination box of viewSTDDestBox clipped to the window's client area (0, 0, clnSize).  part
// is made that size (zeroed) and the stretch of the box into the whole destination box is
// written into it with the same mapping, so each of its pixels is the one the whole stretch
// puts there, while part is never larger than the window; its top-left in the window goes to
// at.  False (at untouched, nothing to draw) when viewSTDDestBox refuses the zoom, nothing of
// the box lies in the window, part cannot be made or the stretch copies nothing.
bool stretchViewSTD(TMTC& part, const TMTC& src, const sBox& box, const SPaperViewState& vs,
                    sPos& at);
// The paper box of the window rectangle (left, top, right, bottom): left and top raised to 0,
// right and bottom lowered to the paper's size.
sBox viewPartBox(const SPaperViewState& vs, int32_t left, int32_t top, int32_t right,
                 int32_t bottom);

// The whole window image: with a simple zoom, no rotation and no mirror, only with the canvas
// hidden (and when prepareMixImage succeeds) m_mixTC filled with the window's background and
// mixBltView of the whole composed image; otherwise m_rotation sized to the client area and
// rendered about the view centre: smooth (stretchZoomRot2 and its twins) when NeedAntiAliasing,
// else BltRotation / BltReversePart at zoom 1 / s (canvas shown) or rotViewNearestMix and its
// twin (hidden).  False when m_rotation cannot be sized.
bool makeRotVRAM2(SPaperViewImages& img, const SPaperViewState& vs);

// A box of srcTC (paper coordinates) rendered into m_rotation for a scaled, rotated (rev:
// mirrored) view: with s the zoom, centre c = box centre, e = trunc(sqrt 2 x max(w, h) x s / 2)
// + 1, d = (c - view centre) s (rev: the x negated) turned into the window point (X, Y), the
// square window box B = (X - e, Y - e, 2e, 2e) is rendered as the whole image would be there:
// a right-angle turn at a simple zoom (or any view without smoothing) by the nearest-pixel
// blits, else smoothly.  B goes to winBox for the copy to the window.
void updateViewROT(SPaperViewImages& img, const TMTC& srcTC, const sBox& box,
                   const SPaperViewState& vs, bool rev, sBox& winBox);
// The rotated half-width e of a box for zoom s.
int32_t rotatedHalfWidth(const sBox& box, float s);
