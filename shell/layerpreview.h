#pragma once

// The preview of the layer and mask properties dialogs: the stored image fitted into a square
// box, a checkerboard under a layer, its frames, and the document's visible area framed in
// the highlight colour.

#include <cstdint>

#include "base/records.h"
#include "ui/memorygraphic.h"

class CBlockVCH;
class CBlockVMTC;
struct TSysColor32;

// Where the image goes in the preview: a box of d x d (d = preview width - 4) from (2, 2);
// a wide image d wide and max(1, h x d / w + 0.5 truncated) high, centred vertically
// (offset (d - height) / 2, truncated); a tall one likewise across; scale d / w for a wide
// image, else d / h.
struct TPreviewFit {
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    double Scale = 0;
};
// False for an empty image or a preview narrower than 5 pixels.
bool fitPreview(int32_t previewWidth, sSize image, TPreviewFit& fit);

// The visible area (pos, pos + doc) in preview pixels: each edge times the scale rounded to
// the nearest pixel (halves up), moved by 2 + the offset.
TRect previewVisibleArea(const TPreviewFit& fit, TPoint pos, sSize doc);

// A layer's preview drawn into G (made Size, in the button face first).  False, G left
// empty, when the image is empty or no memory is left for the reduced copy.
bool renderLayerPreview(TMemoryGraphic& G, sSize Size, const CBlockVMTC& image, TPoint pos,
                        sSize doc, const TSysColor32& C);
// A mask's preview; image nullptr for a mask without an image: then a box of the document's
// aspect, fitted across and centred, with a sunken frame, a line of the dark 3D shadow inside
// it and the grey-text colour within.  False for an empty document size (or mask image).
bool renderMaskPreview(TMemoryGraphic& G, sSize Size, const CBlockVCH* image, TPoint pos, sSize doc,
                       const TSysColor32& C);
