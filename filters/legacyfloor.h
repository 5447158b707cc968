#pragma once

// The older floor renderer: the perspective plane of the floor record over the layer.

class CBlockVMTC;
class CLayerData;
class CMaskData;
struct SFltFloor;

bool legacyFloor(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                 const SFltFloor& rec);
