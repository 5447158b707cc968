// The hue and saturation map gives, for every colour, the bytes of the plain conversion it
// replaces: the pixel to HLS, its hue, saturation and (on the curve) lightness looked up in
// the tables, and back; one pixel at a time and in rows.  All 2^24 colours for the settings that
// exercise each path, a dense sample of them for the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/huesatmap.h"
#include "foundation/colorconv.h"
#include "foundation/parallel.h"

namespace {

// The map as the kernel did it before the table form: kept here as the reference.
void plainMapHLS(const SHueSatTables& t, sBGRA& px, bool curve) {
    sHLS hls;
    bgraToHLS(px, hls);
    // A hue of a full turn is hue 0.
    hls.hue = t.hue[std::max(hls.hue >> 16, 0) % 360];
    hls.saturation = t.sat[std::clamp(hls.saturation >> 16, 0, 255)];
    if (curve) hls.lightness = t.light[std::clamp(hls.lightness >> 16, 0, 255)];
    hlsToBGRA(hls, px);
}

struct HueSatCase {
    const char* name;
    int32_t hue;  // 0..359
    int32_t sat;  // -100..100
    int32_t light;
    bool colorize;
    bool curve;
    int32_t blueStep;  // 1: every colour; more: every blueStep-th blue byte (and 255)
};

// The blue byte after blue in a sweep by step that ends on 255; 256 after 255.
int32_t nextBlue(int32_t blue, int32_t step) {
    return blue == 255 ? 256 : std::min(255, blue + step);
}

// The colours of the case whose plain and table maps differ, one pixel at a time (apply) or
// a row of them (applyRun, eight at a time where the processor allows, the rest one by one),
// and the lowest of them.
int64_t countDifferences(const HueSatCase& c, uint32_t& firstBad) {
    auto t = std::make_unique<SHueSatTables>();
    buildHueSat(*t, c.hue, c.sat, c.colorize);
    if (c.curve)
        buildLightCurve(*t, c.light);
    else
        buildLinearLight(*t, c.light);
    const CHueSatMap map(*t, c.curve);
    std::atomic<int64_t> bad{0};
    std::atomic<uint32_t> first{0xFFFFFFFFu};
    parallelFor(0, 256 * 256, 256, [&](int32_t b, int32_t e) {
        int64_t mine = 0;
        auto differs = [&](uint32_t in) {
            ++mine;
            uint32_t seen = first.load();
            while (in < seen && !first.compare_exchange_weak(seen, in)) {
            }
        };
        std::vector<uint32_t> in, want, row;
        for (int32_t rg = b; rg < e; ++rg) {
            in.clear();
            want.clear();
            for (int32_t blue = 0; blue < 256; blue = nextBlue(blue, c.blueStep)) {
                in.push_back(0x5A000000u | uint32_t(rg) << 8 | uint32_t(blue));
                sBGRA p = sBGRA::fromWord(in.back());
                plainMapHLS(*t, p, c.curve);
                want.push_back(p.word());
            }
            row = in;
            map.applyRun(reinterpret_cast<uint8_t*>(row.data()), int32_t(row.size()));
            for (size_t i = 0; i < in.size(); ++i)
                if (map.apply(in[i]) != want[i] || row[i] != want[i]) differs(in[i]);
        }
        bad += mine;
    });
    firstBad = first.load();
    return bad.load();
}

class HueSatMapSweep : public ::testing::TestWithParam<HueSatCase> {};

TEST_P(HueSatMapSweep, SameBytesAsThePlainConversion) {
    uint32_t firstBad = 0;
    EXPECT_EQ(countDifferences(GetParam(), firstBad), 0)
        << std::hex << "first colour that differs: 0x" << firstBad;
}

// Every path: the curve and the linear lightness, colorize, hue shifts that wrap each channel
// past a full turn, saturation raised, lowered and removed, the lightness limits.
const HueSatCase kCases[] = {
    {"Curve", 40, 25, -10, false, true, 1},
    {"LinearColorize", 210, 70, 35, true, false, 1},
    {"CurveWrapsTheHue", 359, -60, 50, false, true, 3},
    {"CurveFullSaturation", 180, 100, 129, false, true, 3},
    {"CurveNoSaturation", 90, -100, -127, false, true, 5},
    {"CurveColorizeGrey", 300, 0, 0, true, true, 5},
    {"LinearRaised", 1, 100, -142, false, false, 3},
    {"LinearShiftOnly", 240, 0, 0, false, false, 5},
};

INSTANTIATE_TEST_SUITE_P(HueSat, HueSatMapSweep, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
