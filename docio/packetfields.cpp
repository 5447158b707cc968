/*
 * Decodes single fields of an event packet from a ByteReader. The index, position, point, box and
 * list readers fill a local value first and assign it only after the whole field was read, so a
 * failure leaves the caller's variable unchanged.
 */
#include "docio/packetfields.h"

#include "events/chunkio.h"
#include "foundation/fixedmemstream.h"

bool readEvIdx(ByteReader& r, int32_t& idx) {
    int16_t v = 0;
    if (!r.i16(v)) return false;
    idx = v;
    return true;
}

bool readEvPos(ByteReader& r, sPos& p) {
    sPos v;
    if (!r.i32(v.X) || !r.i32(v.Y)) return false;
    p = v;
    return true;
}

bool readEvFPos(ByteReader& r, sFPos& p) {
    sFPos v;
    if (!r.f32(v.x) || !r.f32(v.y)) return false;
    p = v;
    return true;
}

bool readEvBox(ByteReader& r, sBox& b) {
    sBox v;
    if (!r.i32(v.x) || !r.i32(v.y) || !r.i32(v.w) || !r.i32(v.h)) return false;
    b = v;
    return true;
}

bool readEvFPosList(ByteReader& r, uint32_t cnt, std::vector<sFPos>& list) {
    // Tested before the vector is allocated, and in 64 bits: a count of 0x20000000 times 8 would
    // wrap to 0 in 32 bits and pass.
    if (uint64_t(cnt) * 8 > r.remaining()) {
        r.skip(r.remaining() + 1);  // marks the reader failed
        return false;
    }
    std::vector<sFPos> v(cnt);
    for (sFPos& p : v) readEvFPos(r, p);
    if (!r.ok()) return false;
    list = std::move(v);
    return true;
}

bool readEvName(ByteReader& r, uint32_t n, bool wide, std::string& name) {
    const std::span<const uint8_t> bytes = r.view(n);
    if (!r.ok()) return false;
    // The string readers take a stream, which works on this copy.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    CFixedMemStream s(copy.data(), int64_t(copy.size()));
    const int32_t code = wide ? readWideString(s, n, name) : readAnsiString(s, n, name);
    return code == cChunkOK;
}
