#pragma once

// A bounded stack of fixed-size items in one block (an SDynArray).  With push and pop it is a
// stack; with push and unshift a first-in first-out queue, which is how the seed fills use it.
//
// The items live in the block as a ring: they start at the slot of the oldest item and run on,
// wrapping from the last slot to the first, to the slot before dataTop.  So taking the oldest
// item (unshift) only moves the start on instead of moving every other item down, while the
// order that push, pop and unshift see is that of a plain array growing from slot 0.  The bound
// is the block's item count.

#include <cstdint>

#include "foundation/dynarray.h"

class CDynStack {
  public:
    // Storage for len items of sz bytes; empty.  When the storage cannot be had the stack exists
    // without it (isOk false) and refuses every push.
    CDynStack(int32_t sz, int32_t len);
    virtual ~CDynStack() = default;
    CDynStack(const CDynStack&) = delete;
    CDynStack& operator=(const CDynStack&) = delete;

    bool isOk() const { return isDynArrayValid(dataAry); }
    bool isEmpty() const { return count < 1; }
    bool isFull() const { return count >= dataAry.num; }
    int32_t capacity() const { return dataAry.num; }
    // Empties the stack and clears the overflow mark; returns isOk.
    bool resetStack();
    // Copies the item's bytes behind the newest item.  A full stack refuses it: overflow is set
    // and the result is false.  A null item is refused without marking.
    bool push(const void* item);
    // Takes the newest item (copied to item unless that is null); false when empty.
    bool pop(void* item);
    // Takes the oldest item (copied to item unless that is null); false when empty.
    bool unshift(void* item);

    int32_t getCount() const { return count; }
    // Whether a push found the stack full since the last reset.
    bool chkOverflow() const { return overflow; }

  protected:
    SDynArray dataAry;
    bool overflow = false;
    uint8_t* dataTop = nullptr;  // the slot the next push writes to (null without storage)
    int32_t count = 0;
    int32_t dataHead = 0;  // slot of the oldest item

  private:
    uint8_t* slot(int32_t index) const;
    // index + 1 (index - 1) round the ring.
    int32_t nextSlot(int32_t index) const;
    int32_t prevSlot(int32_t index) const;
    int32_t topSlot() const;
};
