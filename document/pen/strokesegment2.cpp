/*
 * Turns a stroke's pen settings and draw mode into the numbers a segment walk runs on: a size that
 * is linear in pressure and the step count between dabs.
 */
#include "document/pen/strokesegment2.h"

#include <algorithm>
#include <cmath>

#include "document/pen/strokesegment1.h"
#include "paint/stroke.h"

const std::array<SSegmentMode2, kDrawModeCount> kSegmentModes2 = {{
    {-1, 8, 2},      // pen
    {0.333f, 0, 0},  // watercolour
    {1.0f, 0, 0},    // blur
    {1.0f, 4, 3},    // eraser
    {1.0f, 0, 0},    // second blur
    {-1, 0, 0},      // airbrush
    {-1, 0, 0},      // rub pen
    {-1, 0, 0},      // darken
    {-1, 0, 0},      // lighten
}};

void segmentRadius2(const TStroke& stroke, float& a, float& d) {
    const float w = stroke.m_penWidth;
    if (!stroke.m_penIfSize) {
        a = w;
        d = 0;
        return;
    }
    float f = kSegmentModes2[stroke.m_drawMode % kDrawModeCount].minSize;
    // In the eraser mode at version 0, f stays 1, so d = 0 and pressure leaves the size alone.
    // Otherwise w = 20 and m_penMin = 25 give a = 5, d = 15.
    if (stroke.m_versionID > 0 || !(f > 0)) f = stroke.m_penMin / 100;
    a = w * f;
    d = w - a;
}

int32_t segmentDabInterval2(const TStroke& stroke, float r1, float r2) {
    const int32_t off = kSegmentModes2[stroke.m_drawMode % kDrawModeCount].intervalOff;
    if (r1 < float(off) || r2 < float(off)) return 1;
    const double k = std::ceil(double(stroke.getPenSpacing() * stroke.m_penWidth));
    return int32_t(std::clamp(k, 1.0, double(kMaxSegmentSteps)));
}
