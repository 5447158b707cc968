#pragma once

// Composition of the document's view image: the visible layers of a box put onto the canvas
// colour, or mixed over a transparent white background, with their blend modes, their
// opacities folded with the opacities of the groups that enclose them, and clipping groups
// composed through a paper-sized work image first.
//
// A layer that shows nothing (hidden, opacity 0, or an opacity that folds to 0 with its groups)
// is skipped together with the layers that clip to it.  While a layer is put, its opacity is
// the folded one; the layer's own opacity is restored afterwards on every path.  The boxes of
// one call spread over the cores in one loop over strips of their rows, each strip taking all
// the layers, with the same result on any number of threads.

#include <array>
#include <cstdint>
#include <span>

#include "base/records.h"

class CLayerMngr;
class TMTC;
struct SPaperViewState;

// One entry of the group table: the layer last visited at a group level, and its opacity.
struct SLyrGrpAttr {
    int32_t index = 0;
    int32_t group = 0;
    uint8_t trans = 0;
};
inline constexpr int32_t kLyrGrpTableSize = 255;
using tblLyrGrpAttr = std::array<SLyrGrpAttr, kLyrGrpTableSize>;

// The folded opacity of layer idx: (idx, level L, trans) is stored in ltbl[L]; a hidden layer
// gives 0; otherwise trans folded by mulDiv255 with ltbl[L - 1].trans down to ltbl[0].trans.
// 0 for an invalid index (nothing stored).
uint8_t updtGrpLyrTbl(const CLayerMngr& layers, int32_t idx, tblLyrGrpAttr& ltbl);

// Canvas shown: the box's red, green and blue become the canvas colour, the alpha stays (the
// canvas colour put with pixelPutBlend at 255); hidden: every pixel of the box becomes
// 0x00FFFFFF.  False when nothing of the box lies in tc.
bool fillCanvasColor(TMTC& tc, const sBox& box, const SPaperViewState& vs);

// The clipping group of base idx composed into clipTempTC at the box's position (paper
// coordinates): false when idx has no clipped layers, when the base is hidden or at opacity 0,
// or when none of its clipped layers is visible with an opacity above 0.  Otherwise the box of
// clipTempTC is made 0x00FFFFFF, the base copied in (bltTo at 255) and every visible clipped
// layer put with its own mode and opacity (layerBltTo, the dither seeded afresh); true.
bool updateClippingImage(const CLayerMngr& layers, TMTC& clipTempTC, int32_t idx, const sBox& box);
// The same while layer act is being painted in flow (paper coordinates): a clipped layer is
// drawn only when it is visible with an opacity above 0, and layer act is taken from flow (the
// base by bltEx at 255, a clipped layer by bltLayerToTC) instead of its image.
bool updateClippingImage_inFlow(const CLayerMngr& layers, TMTC& clipTempTC, const TMTC& flow,
                                int32_t idx, const sBox& box, int32_t act);

// The box of vram composed onto the canvas colour: fillCanvasColor, then every layer that
// shows, from the bottom: a clipping group through clipTempTC (bltLayerToTC), any other layer
// by the layer image's view composition (layerBltTo), or by the oldest blend (oldBltPartTo)
// when the oldest draw procedure is installed.
void composeVRAMOnCanvas(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                         const SPaperViewState& vs);
// The box of vram made 0x00FFFFFF, then every layer that shows mixed in with the merge of
// version 0x30003 (mixLayerImageTo for a clipping group, the layer's mixToEx otherwise), so
// that vram's alpha tells how much of each pixel is covered.
void composeVRAMTransparent(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                            const SPaperViewState& vs);
// The box of vram composed while layer act is being painted in flow (an image in that layer's
// coordinates), the layer's own image untouched: flow stands in for layer act (bltLayerToTC on
// the canvas, mixLayerImageTo over the transparent background), the clipping groups are built
// by updateClippingImage_inFlow, and on the canvas every other layer's dither is seeded afresh.
// Under the oldest draw procedure the canvas form puts flow and a clipping group by bltOldPart
// of the layer's mode at its opacity, and the other layers by their image's layerOldBltTo.
void composeFlowOnCanvas(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC& flow,
                         int32_t act, const sBox& box, const SPaperViewState& vs);
void composeFlowTransparent(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const TMTC& flow,
                            int32_t act, const sBox& box);
// composeVRAMOnCanvas when the canvas is shown, else composeVRAMTransparent.
void composeVRAM(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, const sBox& box,
                 const SPaperViewState& vs);
// The boxes of vram composed as composeVRAM composes each of them in turn, the same bytes, in
// one parallel loop over the strips of all the boxes (every layer over a strip before the next
// strip) when no two boxes overlap and no layer that shows dithers.
void composeVRAMBoxes(TMTC& vram, TMTC& clipTempTC, CLayerMngr& layers, std::span<const sBox> boxes,
                      const SPaperViewState& vs);
