/*
 * Smooths a stroke by a moving average over a window that start fills and add shifts. A running
 * sum per axis means add costs two additions and two removals instead of summing the whole window
 * again. Call setSmoothLevel, then start, then add for each sample, and read the result after each
 * add. Only x and y are averaged; the pressure in the middle entry stays as it came in.
 */
#include "paint/smoother.h"

#include <cmath>
#include <new>

bool CSmoother::setSmoothLevel(int32_t samples) {
    if (samples < 0) return false;
    sampleCount = samples;
    return true;
}

bool CSmoother::start(const SStrokeData& sd) {
    strokeDataArray.clear();
    if (sampleCount > kMaxSmoothLevel) return false;
    try {
        strokeDataArray.assign(2 * size_t(sampleCount) + 1, sd);
    } catch (const std::bad_alloc&) {
        strokeDataArray.clear();
        return false;
    }
    dataCount = 0;
    isFirstCalc = true;
    prevXSum = 0;
    prevYSum = 0;
    return true;
}

void CSmoother::add(const SStrokeData& sd) {
    if (!isEnabled()) return;
    std::vector<SStrokeData>& w = strokeDataArray;
    for (size_t i = w.size() - 1; i > 0; --i) w[i] = w[i - 1];
    w[0] = sd;
    const int32_t n = sampleCount;
    if (n > 0) {
        float sx = 0;
        float sy = 0;
        if (isFirstCalc) {
            double ax = 0;
            double ay = 0;
            for (int32_t i = 0; i <= 2 * n; ++i) {
                if (i == n) continue;
                ax += w[size_t(i)].x;
                ay += w[size_t(i)].y;
            }
            sx = float(ax);
            sy = float(ay);
            isFirstCalc = false;
        } else {
            sx = float(double(prevXSum) + w[0].x);
            sy = float(double(prevYSum) + w[0].y);
        }
        w[size_t(n)].x = float(double(sx) / (2 * n));
        w[size_t(n)].y = float(double(sy) / (2 * n));
        // Prepares the sum for the next shift: the oldest entry drops out, entry N - 1 moves into
        // the uncounted middle, and the point just smoothed joins the older half. With N = 1,
        // start at x 0 and add 10: the sum is 10, the middle 5, and 10 - 0 - 10 + 5 = 5 is kept.
        // Adding 20 gives 25, so the middle is 12.5.
        prevXSum = float(double(sx) - w[size_t(2 * n)].x - w[size_t(n - 1)].x + w[size_t(n)].x);
        prevYSum = float(double(sy) - w[size_t(2 * n)].y - w[size_t(n - 1)].y + w[size_t(n)].y);
    }
    ++dataCount;
}

bool CSmoother::isEnabled() const {
    // The size test also fails when the level was changed after start, so add does nothing until
    // start makes a window of the new size.
    return sampleCount >= 0 && strokeDataArray.size() == 2 * size_t(sampleCount) + 1;
}

SStrokeData CSmoother::getSmoothData() const {
    return isEnabled() ? strokeDataArray[size_t(sampleCount)] : SStrokeData{};
}

SStrokeData CSmoother::getLastData() const {
    return isEnabled() ? strokeDataArray[0] : SStrokeData{};
}

float CSmoother::getLastDistance() const {
    if (!isEnabled()) return 0;
    const std::vector<SStrokeData>& w = strokeDataArray;
    const int32_t n = sampleCount;
    double sum = 0;
    double px = w[size_t(n)].x;
    double py = w[size_t(n)].y;
    auto to = [&](double x, double y) {
        sum += std::hypot(x - px, y - py);
        px = x;
        py = y;
    };
    for (int32_t i = n; i < 2 * n; ++i)
        to((double(w[size_t(i)].x) + w[size_t(i + 1)].x) / 2,
           (double(w[size_t(i)].y) + w[size_t(i + 1)].y) / 2);
    to(w[size_t(2 * n)].x, w[size_t(2 * n)].y);
    return float(sum);
}
