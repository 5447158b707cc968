#pragma once

// Reading a kernel's parameter record: the len bytes at obj copied into the record, only when
// len is the record's size.

#include <cstdint>
#include <cstring>

template <class T>
bool readFltRecord(const void* obj, int32_t len, T& rec) {
    if (obj == nullptr || len != int32_t(sizeof(T))) return false;
    std::memcpy(&rec, obj, sizeof(T));
    return true;
}
