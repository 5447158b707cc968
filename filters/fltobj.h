#pragma once

// The parameter records the filter dialogs and kernels exchange: records of two, four and six
// 4-byte value slots, and the gradient map's record.  The slot records are packed and
// little-endian, byte for byte as the event stream keeps them; a kernel reads the len bytes it
// is given into one of them.

#include <cstdint>

#include "base/records.h"
#include "paint/gradobj.h"

struct sFltObj2 {
    LDATA data0, data1;
};
struct sFltObj4 {
    LDATA data0, data1, data2, data3;
};
struct sFltObj6 {
    LDATA data0, data1, data2, data3, data4, data5;
};
static_assert(sizeof(sFltObj2) == 8 && sizeof(sFltObj4) == 16 && sizeof(sFltObj6) == 24);
using psFltObj2 = sFltObj2*;
using psFltObj4 = sFltObj4*;
using psFltObj6 = sFltObj6*;

// The gradient map's record (in memory only): the ramp (not owned), the gradient attributes
// (not read by the kernel), run backwards, keep the layer's transparency.
struct sFltObjGradientMap {
    const CColorSlotGroup* crsg = nullptr;
    SGradAttr attr;
    bool reverse = false;
    bool protect = false;
};
// The size the engine passes with a gradient map record: its packed size of 14 bytes
// (a 4-byte ramp reference, 8 bytes of attributes, two flags), whatever the C++ layout is.
inline constexpr int32_t kFltObjGradientMapLen = 14;
