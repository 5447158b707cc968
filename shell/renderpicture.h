#pragma once

// The picture a headless render writes as JPEG or PNG: the document's composed image as a
// bottom-up 32-bit pixel block with its header, flattened onto the canvas colour when the
// canvas colour is not shown (every pixel with alpha below 255 laid over it and made opaque).
//
// The composed image is kept bottom row first already, so when nothing needs flattening the
// block is the composed image's own memory and nothing is copied; otherwise the flattened rows
// are written once, on every core, into a block of their own (whose pages, fresh from the
// system, cost nothing before those writes).  The block is the one a copy of
// the composed image, convert32to24 on the copy and makeBMP32 of its whole would give.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/bmpinfo.h"
#include "base/zeroedblock.h"

class TMTC;
class TPaper;

class CRenderPicture {
  public:
    // The picture of paper's composed image at dpi; false, nothing held, when there is no
    // composed image or the block cannot be had.
    bool make(const TPaper& paper, int32_t dpi);
    // The same of any image: flattened onto canvas (0x00RRGGBB) when flatten is set.
    bool make(const TMTC& img, int32_t dpi, bool flatten, uint32_t canvas);

    const sBitmapInfoHeader& info() const { return m_info; }
    // The bottom-up block, 4 x width x height bytes; valid while the image it was made of
    // lives unchanged and this object holds it.
    const uint8_t* bits() const { return m_bits; }
    size_t size() const { return m_size; }
    // Whether the block is a copy of its own rather than the image's memory.
    bool copied() const { return m_own != nullptr; }

  private:
    sBitmapInfoHeader m_info{};
    ZeroedBlock m_own;
    const uint8_t* m_bits = nullptr;
    size_t m_size = 0;
};
