// The saved blocks of a touched-blocks image record.

#include "document/undorec/undoblocks.h"

#include <cstring>
#include <new>

#include "document/image/blockvmtc.h"

namespace {

// dst := the block state of src (position, memory, fill colour), without a view.
void copyState(SBlockPack& dst, const SBlockPack& src) {
    // Expects a freshly made dst: for a source without memory, vAddr is not reset. commit is set
    // last, so a failed allocation leaves dst marked as empty.
    dst.bpos = src.bpos;
    dst.size = src.size;
    dst.box = src.box;
    dst.bgCol = src.bgCol;
    dst.commit = false;
    dst.vLength = 0;
    if (src.commit && src.vAddr) {
        dst.vAddr = std::make_unique<uint8_t[]>(src.vLength);
        std::memcpy(dst.vAddr.get(), src.vAddr.get(), src.vLength);
        dst.vLength = src.vLength;
        dst.commit = true;
    }
}

}  // namespace

// Earlier saved blocks are dropped first. Positions without a block are skipped, so fewer blocks
// than positions may be kept.
void CUndoBlocks::save(const CBlockVMTC& src, const std::vector<TPoint>& at) {
    m_blocks.clear();
    m_blocks.reserve(at.size());
    for (const TPoint& b : at) {
        const SBlockPack* p = src.getBlockPack(b.X, b.Y);
        if (p == nullptr) continue;
        m_blocks.emplace_back();
        copyState(m_blocks.back(), *p);
        // The requested position is the key restore and positions work with, so it overrides the
        // one copied from the block.
        m_blocks.back().bpos = b;
    }
}

bool CUndoBlocks::restore(CBlockVMTC& dst) const {
    if (!dst.isEnable()) return false;
    bool ok = true;
    {
        CBlockImage::COpScope op(dst);
        for (const SBlockPack& s : m_blocks) {
            SBlockPack* d = dst.seekBlockBP(s.bpos.X, s.bpos.Y, false);
            // A position dst has no block for is passed over and does not by itself make the
            // result false.
            if (d != nullptr) dst.copyBlockPack(d, &s);
        }
        // Read before the brace ends the scope object; the trace rectangle is set up only after
        // that.
        ok = !op.failed();
    }
    dst.setupTraceRect();
    return ok;
}

std::vector<TPoint> CUndoBlocks::positions() const {
    std::vector<TPoint> v;
    v.reserve(m_blocks.size());
    for (const SBlockPack& s : m_blocks) v.push_back(s.bpos);
    return v;
}

// Copies the block memory too; nullptr when memory runs out, the partial copy being freed.
std::unique_ptr<CUndoBlocks> CUndoBlocks::clone() const {
    try {
        auto c = std::make_unique<CUndoBlocks>();
        c->m_blocks.resize(m_blocks.size());
        for (size_t i = 0; i < m_blocks.size(); ++i) copyState(c->m_blocks[i], m_blocks[i]);
        return c;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint64_t CUndoBlocks::memSize() const {
    uint64_t sum = 0;
    // Blocks without memory count 0.
    for (const SBlockPack& s : m_blocks) sum += s.vLength;
    return sum;
}
