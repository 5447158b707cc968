#pragma once

// The older lighting renderer: the layer lit by up to count lights over the source copy.

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
struct SFltLight;

bool legacyLighting(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                    int32_t brightness, sBGRA ambient, int32_t count, const SFltLight* lights);
