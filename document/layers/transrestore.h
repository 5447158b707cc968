#pragma once

// Puts a layer's opacity back when a merge step is left, whichever way.

#include <cstdint>

#include "document/layers/layerdata.h"

class CTransRestore {
  public:
    explicit CTransRestore(CLayerData& ld) : m_ld(ld), m_trans(ld.trans) {}
    ~CTransRestore() { m_ld.trans = m_trans; }
    CTransRestore(const CTransRestore&) = delete;
    CTransRestore& operator=(const CTransRestore&) = delete;

  private:
    CLayerData& m_ld;
    uint8_t m_trans;
};
