/*
 * Builds the size query and whole-count transfers on the virtual Read, Write and Seek.
 */
#include "base/stream.h"

TStream::~TStream() = default;

int64_t TStream::Size() {
    const int64_t pos = Seek(0, soCurrent);
    if (pos < 0) return 0;
    const int64_t end = Seek(0, soEnd);
    // Restores the position even when seeking to the end failed.
    Seek(pos, soBeginning);
    return end < 0 ? 0 : end;
}

bool TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0) return false;
    // After a short read, the bytes already moved aren't rewound.
    return count == 0 || Read(buffer, count) == count;
}

bool TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0) return false;
    return count == 0 || Write(buffer, count) == count;
}
