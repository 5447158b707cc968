#pragma once

// An ordered list of undo records, newest at index 0 and oldest at the last index.  The list
// owns its records.  A list that cannot extend keeps at most its capacity (the larger of its
// limit and 4) and drops its oldest record to make room; an extensible list is trimmed by its
// manager instead.  It trims from its oldest end only.

#include <cstdint>
#include <deque>
#include <memory>

#include "document/undorec/undodata.h"

class CUndoList {
  public:
    // The smallest capacity a list has, whatever its limit.
    static constexpr int32_t kMinCapacity = 4;

    CUndoList(int32_t max, bool ext);
    ~CUndoList();

    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;

    // bCanExtend = ext; capacity = the larger of lmt and 4.
    void changeLimit(int32_t lmt, bool ext);

    // When the list is full and cannot extend, the oldest record is deleted first; undo is then
    // inserted at index 0.  A null record is ignored.
    void addTop(std::unique_ptr<CUndoData> undo);
    // The record at idx, not removed; nullptr out of range.
    CUndoData* getAt(int32_t idx) const;
    // The record at idx, removed from the list and handed to the caller; nullptr out of range.
    std::unique_ptr<CUndoData> popAt(int32_t idx);
    // Frees and removes the record at idx when 0 <= idx <= count - 1; false (nothing freed)
    // otherwise.
    bool deleteAt(int32_t idx);
    // deleteAt(count - 1): the oldest record.
    bool deleteBottom();
    // Frees every record, oldest first; the count the list had.
    int32_t deleteAll();
    // Takes src's capacity and bCanExtend, deletes all, then appends a copy of every record of
    // src in src's order.  False when memory is short (the copies made so far stay).
    bool copy(const CUndoList& src);
    // Sum of the records' getUsedMemSize, in 64 bits.
    uint64_t getUsedMemSize() const;

    // The number of heavy records (CUndoData.isHeavy).
    int32_t countHeavyRecords() const;
    // For a list that cannot extend: addTop.  Otherwise the oldest records are deleted (heavy or
    // not) while the list holds limit or more heavy records, then rec is inserted at index 0, so
    // the list then holds at most limit heavy records.  A limit of 0 or less keeps no record:
    // the list is emptied and rec freed.  True when rec was inserted.
    bool insertWithLimit(int32_t limit, std::unique_ptr<CUndoData> rec);

    int32_t getCount() const { return static_cast<int32_t>(m_items.size()); }
    int32_t getCapacity() const { return m_capacity; }
    bool canExtend() const { return bCanExtend; }

  private:
    std::deque<std::unique_ptr<CUndoData>> m_items;
    int32_t m_capacity = kMinCapacity;
    bool bCanExtend = false;
};
