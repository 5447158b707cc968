#include "filters/legacylighting.h"

// Not built yet: the renderer refuses every call, so the layer stays as it is.
bool legacyLighting(const CBlockVMTC&, CLayerData&, const CMaskData*, int32_t, sBGRA, int32_t,
                    const SFltLight*) {
    return false;
}
