// The ordered list of undo records, newest first.

#include "document/undorec/undolist.h"

#include <algorithm>
#include <new>
#include <utility>

// Keeps undo records in a deque that owns them, newest at the front. Additions go in at index 0
// and trimming takes records off the back, so the history loses its oldest steps first. Single
// removals go through popAt, which hands ownership out, and an index out of range changes nothing.
CUndoList::CUndoList(int32_t max, bool ext) {
    changeLimit(max, ext);
}

CUndoList::~CUndoList() {
    deleteAll();
}

void CUndoList::changeLimit(int32_t lmt, bool ext) {
    bCanExtend = ext;
    // Changing the limit deletes nothing; a list that is now too long is cut by the next addTop. A
    // limit of 2 still gives capacity 4.
    m_capacity = std::max(lmt, kMinCapacity);
}

void CUndoList::addTop(std::unique_ptr<CUndoData> undo) {
    if (!undo) return;
    // Room is made before the insert, so the count ends at or below capacity. With 6 records and a
    // capacity lowered to 4, three are deleted and the new one makes 4.
    if (!bCanExtend) {
        while (getCount() >= m_capacity) deleteBottom();
    }
    m_items.push_front(std::move(undo));
}

CUndoData* CUndoList::getAt(int32_t idx) const {
    if (idx < 0 || idx >= getCount()) return nullptr;
    return m_items[size_t(idx)].get();
}

std::unique_ptr<CUndoData> CUndoList::popAt(int32_t idx) {
    if (idx < 0 || idx >= getCount()) return nullptr;
    std::unique_ptr<CUndoData> rec = std::move(m_items[size_t(idx)]);
    m_items.erase(m_items.begin() + idx);
    return rec;
}

bool CUndoList::deleteAt(int32_t idx) {
    // The record leaves the list before it is freed, so its destructor never sees it listed.
    std::unique_ptr<CUndoData> rec = popAt(idx);
    return rec != nullptr;
}

bool CUndoList::deleteBottom() {
    // On an empty list the index is -1, which deleteAt rejects, so trimming loops can stop on
    // false.
    return deleteAt(getCount() - 1);
}

int32_t CUndoList::deleteAll() {
    const int32_t n = getCount();
    while (!m_items.empty()) {
        std::unique_ptr<CUndoData> rec = std::move(m_items.back());
        m_items.pop_back();
    }
    return n;
}

bool CUndoList::copy(const CUndoList& src) {
    if (&src == this) return true;
    m_capacity = src.m_capacity;
    bCanExtend = src.bCanExtend;
    deleteAll();
    try {
        for (const auto& rec : src.m_items) {
            std::unique_ptr<CUndoData> c = CUndoData::createCopy(*rec);
            if (!c) return false;
            // Appending while walking newest to oldest keeps the order; addTop would reverse it.
            m_items.push_back(std::move(c));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

uint64_t CUndoList::getUsedMemSize() const {
    uint64_t sum = 0;
    for (const auto& rec : m_items) sum += rec->getUsedMemSize();
    return sum;
}

int32_t CUndoList::countHeavyRecords() const {
    int32_t n = 0;
    for (const auto& rec : m_items) {
        if (rec->isHeavy()) ++n;
    }
    return n;
}

bool CUndoList::insertWithLimit(int32_t limit, std::unique_ptr<CUndoData> rec) {
    if (!rec) return false;
    if (!bCanExtend) {
        addTop(std::move(rec));
        return true;
    }
    if (limit <= 0) {
        // No heavy count can fall below 0: the list keeps nothing.
        deleteAll();
        return false;
    }
    while (countHeavyRecords() >= limit) deleteBottom();
    // With limit 2 and heavy, light, heavy, light from the newest, the loop has removed the last
    // two records.
    m_items.push_front(std::move(rec));
    return true;
}
