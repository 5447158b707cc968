#pragma once

// The document's small enumerations that the event stream stores and that the parts below the
// document pass along: how a new shape combines with a mask, how a mask is made from a layer,
// and the anchor of a canvas resize.  Each is one byte in files; values read from a file are
// checked where they are used.

#include <cstdint>

// How a new shape is combined with a mask.
enum eMaskAddType : uint8_t { matNew = 0, matAdd = 1, matSub = 2, matAnd = 3 };

// How a mask is made from a layer: from its pixel values or from its alpha.
enum eMaskLayerConv : uint8_t { mlcValue = 0, mlcMask = 1 };

// The anchor of a canvas resize: where the old image is pinned.
enum pgType : uint8_t { pgtTL, pgtL, pgtBL, pgtT, pgtC, pgtB, pgtTR, pgtR, pgtBR };
