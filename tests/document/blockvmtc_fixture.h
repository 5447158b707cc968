#pragma once

// Shared pieces of the layer-image tests: a warning counter installed for each test and small
// readers of the block grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/image/blockvmtc.h"

class BlockVMTCTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    void TearDown() override { setWarningPresenter(nullptr); }
    CWarningLog warnings;
};

inline bool isCommitted(const CBlockVMTC& img, int32_t bx, int32_t by) {
    const SBlockPack* p = img.getBlockPack(bx, by);
    return p != nullptr && p->commit;
}

inline uint32_t bgOf(const CBlockVMTC& img, int32_t bx, int32_t by) {
    const SBlockPack* p = img.getBlockPack(bx, by);
    return p != nullptr ? p->bgCol.word() : 0xDEADBEEF;
}

inline bool sameRect(const sRect& a, const sRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

inline std::string str(const sRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", r.x0, r.y0, r.x1, r.y1);
    return buf;
}

// The tracer's rectangles, sorted, so tests need not depend on the merge order.
inline std::vector<std::string> traced(const CBlockVMTC& img) {
    std::vector<std::string> out;
    const SRectTracer& t = img.getRectTrace();
    for (int32_t i = 0; i < t.cnt; ++i) out.push_back(str(t.rects[i]));
    std::sort(out.begin(), out.end());
    return out;
}

// Every pixel of the image equal to want(x, y).
template <class F>
void expectPixels(const CBlockVMTC& img, F&& want) {
    for (int32_t y = 0; y < img.height(); ++y) {
        for (int32_t x = 0; x < img.width(); ++x) {
            ASSERT_EQ(img.getColor(x, y), want(x, y)) << "at " << x << "," << y;
        }
    }
}
