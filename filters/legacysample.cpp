#include "filters/legacysample.h"

// Placeholder until the older set's samplers are in: every sample is transparent black (the
// answer for a position without neighbours).

sBGRA sampleBilinear(const TMTC& /*image*/, int32_t /*x*/, int32_t /*y*/, bool /*wrap*/) {
    return sBGRA{};
}

sBGRA sampleBilinear(const CBlockVMTC& /*image*/, int32_t /*x*/, int32_t /*y*/, bool /*wrap*/) {
    return sBGRA{};
}
