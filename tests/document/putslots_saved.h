#pragma once

#include "document/pen/paperpixelput.h"

// The four routine slots of the stroke's put chain, given back when the keeper ends.
class CStrokeSlotsKeeper {
  public:
    CStrokeSlotsKeeper()
        : m_put8(strokePut8),
          m_put32(strokePut32),
          m_value8(strokeValuePut8),
          m_color32(strokeColorPut) {}
    ~CStrokeSlotsKeeper() {
        strokePut8 = m_put8;
        strokePut32 = m_put32;
        strokeValuePut8 = m_value8;
        strokeColorPut = m_color32;
    }
    CStrokeSlotsKeeper(const CStrokeSlotsKeeper&) = delete;
    CStrokeSlotsKeeper& operator=(const CStrokeSlotsKeeper&) = delete;

  private:
    fptrStrokePut8 m_put8;
    fptrStrokePut32 m_put32;
    fptrPixelPut1 m_value8;
    fptrPixelPut4core m_color32;
};
