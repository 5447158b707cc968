#pragma once

// The saved blocks of an image record that keeps only the blocks its change touched: each
// block of the layer image as it was (its memory when committed, its fill colour), found again
// by its column and row in the layer's grid.  Written back, each block becomes again what it
// was; the layer's other blocks are not touched.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "foundation/blockimage.h"

class CBlockVMTC;

class CUndoBlocks {
  public:
    CUndoBlocks() = default;
    CUndoBlocks(const CUndoBlocks&) = delete;
    CUndoBlocks& operator=(const CUndoBlocks&) = delete;

    // The blocks at (column, row) of src saved, in the given order (blocks outside the grid are
    // left out).  Throws std::bad_alloc when memory is short.
    void save(const CBlockVMTC& src, const std::vector<TPoint>& at);
    // Every saved block written back into dst as a block copy writes it, then dst's tracer
    // rebuilt.  False when a block could not get memory.
    bool restore(CBlockVMTC& dst) const;
    // The (column, row) of each saved block.
    std::vector<TPoint> positions() const;
    // A deep copy; nullptr when memory is short.
    std::unique_ptr<CUndoBlocks> clone() const;

    int32_t count() const { return static_cast<int32_t>(m_blocks.size()); }
    // The bytes of the saved block memory.
    uint64_t memSize() const;

  private:
    std::vector<SBlockPack> m_blocks;
};
