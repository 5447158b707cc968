/*
 * Stores outline points in fixed blocks and manages the four lists and the dash mask of the
 * marching ants. Points enter through addPos, which writes at posTop and counts remain down; at 0
 * the next call opens a new block first. Readers walk the blocks with getTable and getTableCount,
 * as offsetList does. The lists start without a block, and rewinding them gives each an empty one.
 */
#include "document/masks/antpoints.h"

#include <limits>
#include <new>

// ---- CPointList ----

CPointList::CPointList(int32_t cap) {
    if (cap > 0) {
        try {
            blocks.reserve(static_cast<size_t>(cap));
        } catch (const std::bad_alloc&) {
            // The reservation is only a hint; the list grows as it needs.
        }
    }
}

CPointList::~CPointList() {
    deleteAll();
}

std::unique_ptr<TPoint[]> CPointList::allocPointBlock() {
    // Value-initialised: every point (0, 0).
    return std::unique_ptr<TPoint[]>(new (std::nothrow) TPoint[kBlockPoints]());
}

int32_t CPointList::deleteAll() {
    const int32_t n = getBlockCount();
    for (auto& blk : blocks) freePointBlock(blk);
    blocks.clear();
    // Must be reset together with the blocks: with room still recorded, addPos would write into
    // freed memory.
    remain = 0;
    posTop = nullptr;
    return n;
}

bool CPointList::addBlock() {
    std::unique_ptr<TPoint[]> blk = allocPointBlock();
    if (!blk) return false;
    try {
        blocks.push_back(std::move(blk));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only once the block is in the list, so a failed allocation leaves the list as it was.
    // The vector owns pointers, not points, so its growth leaves posTop and earlier getTable
    // results valid.
    posTop = blocks.back().get();
    remain = kBlockPoints;
    return true;
}

bool CPointList::start() {
    deleteAll();
    return addBlock();
}

bool CPointList::addPos(const TPoint& pos) {
    if (!ensureRoom()) return false;
    *posTop = pos;
    ++posTop;
    --remain;
    return true;
}

int32_t CPointList::getTopCount() const {
    if (blocks.empty() || posTop == nullptr) return 0;
    return kBlockPoints - remain;
}

int32_t CPointList::getCount() const {
    if (blocks.empty()) return 0;
    // Every block but the last is full: 3 blocks with remain 1000 give 24 + 2 * 1024 = 2072.
    // Summed in 64 bits so that the limit below can take effect.
    const int64_t n = int64_t(getTopCount()) + int64_t(kBlockPoints) * (int64_t(blocks.size()) - 1);
    return n > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                   : static_cast<int32_t>(n);
}

TPoint* CPointList::getTable(int32_t idx) const {
    if (idx < 0 || idx >= getBlockCount()) return nullptr;
    return blocks[static_cast<size_t>(idx)].get();
}

int32_t CPointList::getTableCount(int32_t idx) const {
    const int32_t n = getBlockCount();
    if (idx < 0 || idx >= n) return 0;
    return idx == n - 1 ? getTopCount() : kBlockPoints;
}

bool CPointList::offsetList(const TPoint& pos) {
    const int32_t n = getBlockCount();
    for (int32_t i = 0; i < n; ++i) {
        TPoint* p = getTable(i);
        const int32_t cnt = getTableCount(i);
        for (int32_t j = 0; j < cnt; ++j) {
            // Unsigned addition wraps by definition, where signed overflow would be undefined; an
            // offset of -1 still turns 5 into 4.
            p[j].X = static_cast<int32_t>(uint32_t(p[j].X) + uint32_t(pos.X));
            p[j].Y = static_cast<int32_t>(uint32_t(p[j].Y) + uint32_t(pos.Y));
        }
    }
    return getCount() > 0;
}

// ---- CAntPoints ----

CAntPoints::CAntPoints(IAntView* dw, uint8_t pat)
    : ownerDW(dw),
      patMask(pat),
      curMask(pat),
      xonList(std::make_unique<CPointList>(kListCapacity)),
      xoffList(std::make_unique<CPointList>(kListCapacity)),
      yonList(std::make_unique<CPointList>(kListCapacity)),
      yoffList(std::make_unique<CPointList>(kListCapacity)) {}

CAntPoints::~CAntPoints() = default;

void CAntPoints::rewindLists() {
    // The results can be ignored: a list left without a block has no room, so its next addPos
    // tries to allocate again.
    xonList->start();
    xoffList->start();
    yonList->start();
    yoffList->start();
}

void CAntPoints::clear() {
    rewindLists();
    viewOfs = {0, 0};
}

void CAntPoints::nextPattern() {
    // 204 (11001100) becomes 102 (01100110), then 51, 153 and 204 again. Whatever the pattern,
    // eight calls restore it.
    curMask = static_cast<uint8_t>((curMask >> 1) | ((curMask & 1) << 7));
}

bool CAntPoints::hasPoint() const {
    return xonList->getCount() > 0 && xoffList->getCount() > 0 && yonList->getCount() > 0 &&
           yoffList->getCount() > 0;
}
