#pragma once

// A layer for the kernel tests: the layer image, its backup, the source (flow) image and
// alpha, an empty mask and a parameter block over the whole layer with full strength.  set()
// writes the layer and the source alike, as the engine leaves them before a run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "filters/flt4params.h"
#include "filters/fltobj.h"
#include "foundation/channel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

class FilterLayer {
  public:
    FilterLayer(int32_t w, int32_t h) : layer(w, h), bkup(w, h), flow(w, h), flowCh(w, h) {
        p.layerTC = &layer;
        p.maskData = &mask;
        p.bkupTC = &bkup;
        p.flowTC = &flow;
        p.flowCh = &flowCh;
        p.maskRect = {0, 0, w, h};
        p.dstRect = {0, 0, w, h};
        p.fnEffectMask = maskValueFull;
    }

    void set(int32_t x, int32_t y, uint32_t col) {
        layer.setPixel(x, y, col);
        storeWord(flow.seek(x, y), col);
    }
    // Every pixel set to colour(x, y).
    template <class F>
    void fill(F&& colour) {
        for (int32_t y = 0; y < layer.height(); ++y)
            for (int32_t x = 0; x < layer.width(); ++x) set(x, y, colour(x, y));
    }
    uint32_t get(int32_t x, int32_t y) const { return layer.getColor(x, y); }
    // Every layer pixel, row by row.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < layer.height(); ++y)
            for (int32_t x = 0; x < layer.width(); ++x) v.push_back(get(x, y));
        return v;
    }
    bool run(fptrFilter4 kernel, const void* obj, int32_t len) { return kernel(&p, obj, len); }

    CBlockVMTC layer;
    CBlockVMTC bkup;
    TMTC flow;
    TChannel flowCh;
    CMaskData mask{0};
    sFlt4Params p;
};

// A record of up to six slots (the first len bytes are what a kernel reads).
inline sFltObj6 slots(std::initializer_list<int32_t> v) {
    sFltObj6 rec;
    LDATA* d = &rec.data0;
    for (int32_t x : v) *d++ = LDATA(x);
    return rec;
}
// The 24 bytes of a levels record.
inline sFltObj6 levelsBytes(const uint8_t (&b)[24]) {
    sFltObj6 rec;
    std::memcpy(&rec, b, sizeof rec);
    return rec;
}

// A pixel pattern in which every byte varies, alpha included.
inline uint32_t noisePixel(int32_t x, int32_t y) {
    uint32_t v = uint32_t(x) * 40503u + uint32_t(y) * 2246822519u + 12345u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

// 0 on a band of rows (their blocks stay uncommitted), else a strength that runs through
// every value.
inline uint32_t varyingStrength(const CMaskData*, const sPos*, int32_t x, int32_t y) {
    if (y >= 100 && y < 170) return 0;
    return uint32_t(x * 7 + y * 3) & 0xFF;
}

// One kernel call of the table-driven suites: the kernel, its record and the size passed.
struct FltKernelCase {
    const char* name;
    fptrFilter4 kernel;
    sFltObj6 rec;
    int32_t len;
};

// The kernel refuses the call: false, and the layer as it was.
inline void expectRefused(FilterLayer& l, const FltKernelCase& c) {
    const std::vector<uint32_t> before = l.pixels();
    EXPECT_FALSE(l.run(c.kernel, &c.rec, c.len));
    EXPECT_EQ(l.pixels(), before);
}
