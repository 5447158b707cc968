#pragma once

// What the layer dialogs are filled from and what their answers do to the document: each
// change goes through the document's recorded, undoable operation, so it records its event and
// its undo step; an answer equal to what is there changes nothing.

#include <cstdint>
#include <string>

#include "shell/layerdialogvalues.h"

class CLayerData;
class CMaskData;
class TFlowImage;
class TPaper;

// The longest name a layer or a mask takes; longer names are cut.
inline constexpr size_t kLayerNameMax = 32766;

// The new layer dialog's record: the layer list's next caption, the standard mode, opaque,
// white.
TNewLayerValue newLayerValueOf(const TPaper& paper);
// A layer of the paper's size above the active one made from v (a name left equal to the
// proposed one is passed empty, so the layer takes the next caption itself); the composed
// view rebuilt.  False, nothing changed, when no layer may be added or the layer cannot be
// made.
bool applyNewLayer(TPaper& paper, TFlowImage* flow, const TNewLayerValue& v,
                   const std::string& proposed);

// The layer properties dialog's record of a layer.
TLayerOptionValue layerOptionValueOf(const CLayerData& ld);
// Layer idx given v: its name (cut to kLayerNameMax), opacity, dither, mode, the crop and
// last the position, each only when it differs.  False for a layer that is not there.
bool applyLayerOption(TPaper& paper, TFlowImage* flow, int32_t idx, const TLayerOptionValue& v);

// The mask properties dialog's record of a mask.
TMaskOptionValue maskOptionValueOf(const CMaskData& md);
// The active mask given v, the commands issued on layer idx: its name (cut), and when it
// holds an image the crop and then the position.  False without an active mask.
bool applyMaskOption(TPaper& paper, TFlowImage* flow, int32_t idx, const TMaskOptionValue& v);
