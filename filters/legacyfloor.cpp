#include "filters/legacyfloor.h"

// Not built yet: the renderer refuses every call, so the layer stays as it is.
bool legacyFloor(const CBlockVMTC&, CLayerData&, const CMaskData*, const SFltFloor&) {
    return false;
}
