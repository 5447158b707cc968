#pragma once

// The four put slots of the stroke, saved on construction and given back on destruction.

#include "document/paperpixelput.h"

class CPutSlotsSaved {
  public:
    CPutSlotsSaved()
        : put8(strokePut8), put32(strokePut32), value(strokeValuePut8), color(strokeColorPut) {}
    ~CPutSlotsSaved() {
        strokePut8 = put8;
        strokePut32 = put32;
        strokeValuePut8 = value;
        strokeColorPut = color;
    }
    CPutSlotsSaved(const CPutSlotsSaved&) = delete;
    CPutSlotsSaved& operator=(const CPutSlotsSaved&) = delete;

  private:
    fptrStrokePut8 put8;
    fptrStrokePut32 put32;
    fptrPixelPut1 value;
    fptrPixelPut4core color;
};
