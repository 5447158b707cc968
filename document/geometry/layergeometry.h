#pragma once

// New layers and new layer lists for geometry changes: a layer placed on a canvas and re-fitted
// to it, a layer turned by 90 degrees or by any angle about the paper's centre, a layer scaled,
// every layer of a document after a canvas resize, a crop or a resolution change, and layers
// limited or erased by a mask.
//
// The building routines never change the layer or list they are given: they return a new
// CLayerData or CLayerMngr, which the document swaps in while it keeps the old one for undo,
// or nullptr when something cannot be made (memory, sizes beyond the image limits).  The
// in-place routines at the end change the layer they are given.
//
// Coordinates: a layer pixel is the paper pixel plus viewPos; viewSize is the paper size; the
// image may be larger than the paper.  size is always the paper size.

#include <cstdint>
#include <memory>

#include "base/records.h"

class CBlockVMTC;
class CLayerData;
class CLayerMngr;
class CMaskData;
class TMTC;

// The progress window's texts of the resolution change.
extern const char* const kMsgChangingResolution;  // its first line
extern const char* const kMsgProcessingLayer;     // "%s" takes the layer's title

// ---- one layer ----

// A new layer of size `size` (ld's index and mode, no undo manager) holding ld's whole image
// copied to dpos, with viewPos and ld's viewSize, its thumbnail sized previewSize and rebuilt.
// attrMode other than 0 copies every attribute (copyAttr), 0 only trans, visible and title;
// attrMode above 0 then fits the result to canvas (replaceLayerFitted).
std::unique_ptr<CLayerData> makeLayerOnCanvas(const CLayerData& ld, const sSize& size,
                                              const sSize& previewSize, const sSize& canvas,
                                              const TPoint& viewPos, const sPos& dpos,
                                              int32_t attrMode);
// The rectangle r of what ld shows (its visible blocks, in paper coordinates) widened to hold
// the paper (0, 0, size): when ld's image already has r's number of block columns and rows,
// nothing is made and fits := true.  Otherwise a new layer of r's size holding that part of
// ld's image, viewPos := -(r's corner), viewSize := size, every attribute of ld; fits := false
// (also when that layer cannot be made, which gives nullptr).
std::unique_ptr<CLayerData> fitLayerToCanvas(const sSize& size, const CLayerData& ld, bool& fits);
// fitLayerToCanvas; when it makes a new layer, that layer replaces ld (the old one freed) and
// the result is true.  False when ld already fits, when it is nullptr or when the layer cannot be
// made (ld unchanged).
bool replaceLayerFitted(const sSize& size, std::unique_ptr<CLayerData>& ld);
// ld turned by 90 degrees clockwise (right) or anticlockwise about the paper's centre.
std::unique_ptr<CLayerData> rotateLayer90(const sSize& size, const CLayerData& ld, bool right);
// ld rotated by angle degrees about the paper's centre, in 16.16 fixed point, with bilinear
// sampling of the colours (rotateLayer) or of the colours weighted by their alphas
// (rotateLayer2).  The new image holds the whole turned image and the paper.
std::unique_ptr<CLayerData> rotateLayer(const sSize& size, const CLayerData& ld, float angle);
std::unique_ptr<CLayerData> rotateLayer2(const sSize& size, const CLayerData& ld, float angle);
// ld's whole image scaled to w x h by area averaging (zoomLayer) or its alpha-weighted form
// (zoomLayer2), the view position kept in proportion: e = w x viewPos.x div width,
// f = h x viewPos.y div height; the new image is e + max(w - e, size.x) wide and
// f + max(h - f, size.y) high, with viewPos (e, f).
std::unique_ptr<CLayerData> zoomLayer(const sSize& size, const CLayerData& ld, int32_t w,
                                      int32_t h);
std::unique_ptr<CLayerData> zoomLayer2(const sSize& size, const CLayerData& ld, int32_t w,
                                       int32_t h);
// A copy of ld limited to the mask (limitLayerToMask), then shrunk.
std::unique_ptr<CLayerData> makeMaskedLayer(const CLayerData& ld, const CMaskData* mask);

// ---- a layer and a mask, in place ----

// ld's alpha erased through the mask where the layer and the mask meet: for the mask value m
// at each pixel's paper position, m = 255 makes alpha 0, m = 0 leaves it, otherwise alpha a
// becomes, for kind 0, 255 - m when a = 255 else (255 - m) x a x 255 div (65025 - a x m), and
// for kind 1, a x (255 - m) div 255.  Thumbnail rebuilt.  False without a mask image, when the
// two do not meet, for another kind or when a block cannot get memory.
bool applyMaskToLayerAlpha(CLayerData& ld, const CMaskData* mask, int32_t kind);
// ld kept only inside the mask: alpha 0 outside the mask's enabled block rectangle, alpha
// a x m div 255 inside it.  Thumbnail rebuilt.  False without a mask image; also when the two
// do not meet, after every alpha has been made 0.
bool limitLayerToMask(CLayerData& ld, const CMaskData* mask);
// box of src put into ld at dpos (layer coordinates; both clipped, false when nothing is left)
// through the mask: each pixel whose mask value m at its paper position is above 0 gets
// pixelPutBlend(pixel, src pixel, m).  The Alpha form then sets the pixel's alpha to
// m x (the src pixel's alpha) div 255.  False also without a mask image or when a block cannot
// get memory.
bool putImageThroughMask(CLayerData& ld, const TMTC& src, const sPos& dpos, const sBox& box,
                         const CMaskData* mask);
bool putImageThroughMaskAlpha(CLayerData& ld, const TMTC& src, const sPos& dpos, const sBox& box,
                              const CMaskData* mask);

// ---- every layer of a document ----
// Each makes a new list for the paper size `size` with one new layer per old layer at the same
// index (the old mode, opacity and visibility, no undo manager); copyAll copies every attribute,
// else only the title; thumbnails take the old list's thumbnail size; curIndex is copied.
// nullptr when a layer cannot be made (a line goes to the debugger output).

// Canvas resize: p is where the old canvas lies in the new one.  Each new layer covers the old
// layer's rectangle and the new canvas, its colour reset to the mode's fill and the old image
// copied in; the caption counter is kept.
std::unique_ptr<CLayerMngr> makeResizeLayerEx(const CLayerMngr& mngr, const sPos& p,
                                              const sSize& size, bool copyAll);
// Crop to box (paper coordinates): each new layer is exactly size, the box's corner at the
// paper's origin; what lies outside is dropped.
std::unique_ptr<CLayerMngr> makeResizeLayer(const CLayerMngr& mngr, const sBox& box,
                                            const sSize& size, bool copyAll);
// Resolution change: each image scaled by size / viewSize, its side Floor(side x scale + 0.5),
// by method 1 (the 4 x 4 sample reduction) or 2 (area averaging; the alpha-weighted form in
// makeZoomLayer2); any other method gives nullptr at once.  The view position is scaled the
// same way and kept inside the image; the caption counter is kept.  A progress window of one
// step per layer is shown.
// The image size a layer takes in a resolution change to size, and the view position scaled
// the same way and kept inside that image; false when the layer has no view size or a side would
// fall outside 1..10000.
bool zoomLayerPlacement(const CLayerData& ld, const sSize& size, sSize& image, TPoint& viewPos);
// The pixels of src resampled into the whole of dst: method 1 the 4 x 4 sample reduction,
// method 2 area averaging (alphaWeighted: alpha-weighted colours); false for another method.
bool zoomLayerPixels(const CBlockVMTC& src, CBlockVMTC& dst, int32_t method, bool alphaWeighted);
std::unique_ptr<CLayerMngr> makeZoomLayer(const CLayerMngr& mngr, const sSize& size, int32_t method,
                                          bool copyAll);
std::unique_ptr<CLayerMngr> makeZoomLayer2(const CLayerMngr& mngr, const sSize& size,
                                           int32_t method, bool copyAll);
// makeZoomLayer with method 1, makeZoomLayer with method 2, makeZoomLayer2 with method 2.
std::unique_ptr<CLayerMngr> makeZoomLayerHQ(const CLayerMngr& mngr, const sSize& size,
                                            bool copyAll);
std::unique_ptr<CLayerMngr> makeZoomLayerScale(const CLayerMngr& mngr, const sSize& size,
                                               bool copyAll);
std::unique_ptr<CLayerMngr> makeZoomLayerScale2(const CLayerMngr& mngr, const sSize& size,
                                                bool copyAll);
