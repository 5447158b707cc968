#pragma once

// What the stroke's pixel-put routines need of the screen-tone manager (`CToneMngr`): the
// coverage that the current tone leaves at a pixel.  The tone manager implements it.

#include <cstdint>

class IStrokeToneMngr {
  public:
    virtual ~IStrokeToneMngr() = default;
    // The coverage a (its low byte) as the current tone passes it at target pixel (x, y);
    // 0 where the tone covers nothing.
    virtual uint32_t effectScreenTone(int32_t x, int32_t y, uint32_t a) const = 0;
};
