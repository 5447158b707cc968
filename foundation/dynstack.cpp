/*
 * Keeps fixed-size items in a ring described by dataHead and count, from which the end for new
 * items is derived. push and pop work at that end and refresh dataTop, while unshift advances
 * dataHead.
 */
#include "foundation/dynstack.h"

#include <cstring>

CDynStack::CDynStack(int32_t sz, int32_t len) {
    allocDynArray(dataAry, sz, len);
    // The allocation result need not be kept, because resetStack and isOk look at the block
    // itself.
    resetStack();
}

uint8_t* CDynStack::slot(int32_t index) const {
    return dataAry.data() + static_cast<ptrdiff_t>(index) * dataAry.size;
}

int32_t CDynStack::nextSlot(int32_t index) const {
    return index + 1 < dataAry.num ? index + 1 : 0;
}

int32_t CDynStack::prevSlot(int32_t index) const {
    return index > 0 ? index - 1 : dataAry.num - 1;
}

int32_t CDynStack::topSlot() const {
    // dataHead < num and count <= num, so the sum stays below 2^31.
    const int32_t t = dataHead + count;
    // With 4 slots, head 3 and count 2, the items are in slots 3 and 0 and this gives 1. A full
    // ring gives dataHead itself.
    return t >= dataAry.num ? t - dataAry.num : t;
}

bool CDynStack::resetStack() {
    count = 0;
    overflow = false;
    dataHead = 0;
    dataTop = isOk() ? slot(0) : nullptr;
    return isOk();
}

bool CDynStack::push(const void* item) {
    if (item == nullptr) return false;
    if (!isOk() || count >= dataAry.num) {
        // Missing storage sets the mark too, not just a full ring.
        overflow = true;
        return false;
    }
    const int32_t t = topSlot();
    std::memcpy(slot(t), item, static_cast<size_t>(dataAry.size));
    ++count;
    dataTop = slot(nextSlot(t));
    return true;
}

bool CDynStack::pop(void* item) {
    if (count <= 0) return false;
    const int32_t t = prevSlot(topSlot());
    if (item != nullptr) std::memcpy(item, slot(t), static_cast<size_t>(dataAry.size));
    --count;
    dataTop = slot(t);
    return true;
}

bool CDynStack::unshift(void* item) {
    if (count <= 0) return false;
    if (item != nullptr) std::memcpy(item, slot(dataHead), static_cast<size_t>(dataAry.size));
    dataHead = nextSlot(dataHead);
    --count;
    // dataTop stays: the items behind the oldest keep their slots.
    return true;
}
