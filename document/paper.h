#pragma once

// The document.  So far only the values that other parts store in their records are here.

#include <cstdint>

// The anchor of a canvas resize: where the old image is pinned (stored as one byte).
enum pgType : uint8_t { pgtTL, pgtL, pgtBL, pgtT, pgtC, pgtB, pgtTR, pgtR, pgtBR };
