#pragma once

// A small layer for the older kernels: its image, an optional mask and the source copy made
// before a run (as the replay makes it).

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "filters/flt4core.h"

class LegacyLayer {
  public:
    LegacyLayer(int32_t w, int32_t h) : layer(0, false), mask(0) {
        EXPECT_TRUE(layer.createLayer(w, h, LM_STD));
    }
    // Row by row from the top.
    void setRows(std::initializer_list<std::initializer_list<uint32_t>> rows) {
        int32_t y = 0;
        for (const auto& row : rows) {
            int32_t x = 0;
            for (uint32_t c : row) EXPECT_TRUE(layer.imageTC->setPixel(x++, y, c));
            ++y;
        }
    }
    void set(int32_t x, int32_t y, uint32_t c) { EXPECT_TRUE(layer.imageTC->setPixel(x, y, c)); }
    uint32_t get(int32_t x, int32_t y) const { return layer.imageTC->getColor(x, y); }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < layer.imageTC->height(); ++y)
            for (int32_t x = 0; x < layer.imageTC->width(); ++x) v.push_back(get(x, y));
        return v;
    }
    // The source copy of the layer as it is now.
    const CBlockVMTC& source() {
        src = backupLayerImage(layer);
        EXPECT_NE(src, nullptr);
        return *src;
    }
    // A mask of the layer's size, value v at the listed pixels, 0 elsewhere.
    void maskPixels(std::initializer_list<sPos> at, uint32_t v) {
        ASSERT_TRUE(mask.createMask(layer.imageTC->width(), layer.imageTC->height()));
        for (const sPos& p : at) ASSERT_TRUE(mask.maskTC->setPixel(p.X, p.Y, v));
    }

    CLayerData layer;
    CMaskData mask;
    std::unique_ptr<CBlockVMTC> src;
};

// Opaque grey v.
inline constexpr uint32_t grey(uint32_t v) {
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}
