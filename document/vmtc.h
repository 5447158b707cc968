#pragma once

// A TMTC that shows the memory of one block of a layer image, so that every 32-bit image routine
// runs on a block unchanged.  It owns nothing: the pixels are the block's (nil while the block is
// not committed) and the row table is shared by every block of the owning image.  Rows are
// stored top-down, one unit width apart.

#include <cstdint>

#include "foundation/blockimage.h"
#include "foundation/tmtc.h"

class TVMTC : public TMTC {
  public:
    // Width and height = the pack's unit size; pixels = the pack's memory; row table = tbl
    // (byte offsets of the rows inside a block).
    TVMTC(SBlockPack* pack, int32_t* tbl);
    ~TVMTC() override;

    TVMTC(const TVMTC&) = delete;
    TVMTC& operator=(const TVMTC&) = delete;

    // Forgets the pixels, the row table and the sizes; frees nothing.
    void freeMembers() override;
    using TMTC::Resize;
    // A view cannot change its size.
    bool Resize(int32_t, int32_t) override { return false; }
    uint32_t getImageDataBytes() const override;
    int32_t getSkipLineSize() const override;

    // The view's pixels become ptr.
    void commit(uint8_t* ptr) { m_pBuffer = ptr; }
    // The pixels become nil; the old pointer is returned.
    uint8_t* decommit();

    // The block this view shows.
    SBlockPack* blockPack = nullptr;
};
