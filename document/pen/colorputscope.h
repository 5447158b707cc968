#pragma once

// The stroke's final colour put (strokeColorPut) replaced for one dab and given back on every
// way out.

#include "document/pen/paperpixelput.h"

class CColorPutScope {
  public:
    explicit CColorPutScope(fptrPixelPut4core put) : saved(strokeColorPut) { strokeColorPut = put; }
    ~CColorPutScope() { strokeColorPut = saved; }
    CColorPutScope(const CColorPutScope&) = delete;
    CColorPutScope& operator=(const CColorPutScope&) = delete;

  private:
    fptrPixelPut4core saved;
};
