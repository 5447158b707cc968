/*
 * Fills the table row by row in the layout atIn() reads, so a lookup costs two index roundings and
 * no square root.
 */
#include "paint/distancetable.h"

#include <cmath>

#include "foundation/geometry.h"

ADistanceTable::ADistanceTable() : entries(size_t(kSide) * kSide) {
    for (int32_t i = 0; i < kSide; ++i)
        for (int32_t j = 0; j < kSide; ++j) entries[size_t(i) * kSide + size_t(j)] = entry(i, j);
}

float ADistanceTable::lookup(float dx, float dy, float sx, float sy) const {
    return at(index(dx, sx), index(dy, sy));
}
