/*
 * Keeps the sample history and hands out the ends of the segment to draw next. start has to
 * succeed first, since isEnable tests the size it sets up; each add then moves the segment on by
 * one sample.
 */
#include "paint/correct.h"

#include <new>

namespace {

constexpr size_t kHistory = 3;

}  // namespace

bool CCorrect::setType(eCorrectType type) {
    if (genType == type) return false;
    genType = type;
    return true;
}

bool CCorrect::start() {
    try {
        dataAry.assign(kHistory, SStrokeData{});
    } catch (const std::bad_alloc&) {
        dataAry.clear();
        return false;
    }
    count = 0;
    return true;
}

bool CCorrect::isEnable() const {
    return (genType == corRaw || genType == corAvr) && dataAry.size() == kHistory;
}

bool CCorrect::add(const SStrokeData& sd) {
    if (!isEnable()) return false;
    if (count == 0) {
        dataAry.assign(kHistory, SStrokeData{sd.x, sd.y, 0});
    } else {
        // Oldest entry first; the other order would overwrite entry 1 before it is saved.
        dataAry[2] = dataAry[1];
        dataAry[1] = dataAry[0];
        dataAry[0] = sd;
        if (genType == corAvr) {
            // For x samples 0, 8, 8 the corrected points are 0, 4 and 6, so the segments run 0 to
            // 4, then 4 to 6.
            SStrokeData& m = dataAry[1];
            m.x = float((double(dataAry[0].x) + dataAry[2].x) / 2);
            m.y = float((double(dataAry[0].y) + dataAry[2].y) / 2);
            m.p = float((double(dataAry[0].p) + dataAry[2].p) / 2);
        }
    }
    if (count < INT32_MAX) ++count;
    return true;
}

bool CCorrect::getEntry(SStrokeData& sd, size_t raw, size_t avr) const {
    if (!isEnable()) return false;
    sd = dataAry[genType == corRaw ? raw : avr];
    return true;
}

bool CCorrect::getLast(SStrokeData& sd) const {
    return getEntry(sd, 0, 0);
}

bool CCorrect::getP1(SStrokeData& sd) const {
    return getEntry(sd, 0, 1);
}

bool CCorrect::getP0(SStrokeData& sd) const {
    return getEntry(sd, 1, 2);
}
