#pragma once

// The lighting kernel: the light of one light model (filters/lightmodel.h) and an ambient term
// added to each covered pixel.  It has the shape fptrFilter4 and runs on every core.
//
// Record (sFltObjComplex, 50 bytes): data0 bytes 0, 1, 2 the ambient colour's blue, green and
// red; data1 the ambient level in percent; the data block one SFltLight (count 1, eachLen and
// allLen 56).  The light is placed over maskRect, so a part of the rectangle (a preview) gets
// the pixels the whole run gives there.  Refused (false, the layer unchanged): a head whose
// count and lengths do not describe exactly one light, no data block, and a light that makes no
// model (a kind other than point, warm and spot, range 0, a cone width whose factor is not a
// number, a float that is not finite).

#include <cstdint>

#include "filters/flt4params.h"

bool filterLighting(psFlt4Params param, const void* obj, int32_t len);
