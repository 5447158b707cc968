#pragma once

// What the stroke's pixel-put routines need of the screen-tone manager (`CToneMngr`): the
// coverage that the current tone leaves at a pixel, and the pattern of that tone (the figure
// fillers keep it).  The tone manager implements it.

#include <cstdint>

class CPatObj;

class IStrokeToneMngr {
  public:
    virtual ~IStrokeToneMngr() = default;
    // The coverage a (its low byte) as the current tone passes it at target pixel (x, y);
    // 0 where the tone covers nothing.
    virtual uint32_t effectScreenTone(int32_t x, int32_t y, uint32_t a) const = 0;
    // The pattern of the current tone; nullptr when there is none.
    virtual const CPatObj* currentPattern() const { return nullptr; }
};
