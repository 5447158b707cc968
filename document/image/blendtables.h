#pragma once

// The tables that reach the blend routines by mode: the compositing put of each layer mode,
// and the filters' blends by blend mode.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "foundation/layermode.h"
#include "foundation/pixelput.h"
#include "paint/paintparam.h"

// The compositing put used when a layer of the indexing mode is merged into the layer below.
// Index with a mode checked by isValidLayerMode.
extern const std::array<fptrPixelPut4core, LM_MAX_NUM> layerMixTable;

// The filters' blends: two rows indexed by TBlendMode, equal except at bmStandard (row 0
// mergeNormal, which builds up alpha; row 1 pixelPutBlend, which keeps it).
using TBlendRow = std::array<fptrPixelPut4core, kBlendModeCount>;
extern const std::array<TBlendRow, 2> fltBlendTable;
