// The readers of the filter records that come out of a filter event: the slot records, the
// custom kernel, the light and the complex head with its data block (for a gradient map, the
// ramp in it).  The first byte names the reader (and for the complex head the code, see
// fuzz/fltcodes.h), the rest is the body.
//
// A read either fails and leaves the record as it was, or takes exactly the record's length;
// what it took writes back to the same bytes.  A complex head that was taken is one the player
// accepts for its code, and its block is all there.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "filters/fltobj.h"
#include "fuzz/fltcodes.h"
#include "fuzz/fuzzcheck.h"

namespace {

using fuzzing::check;
using fuzzing::written;

template <class T, class Read, class Write>
void exercise(const uint8_t* body, size_t size, Read read, Write write, size_t bytes) {
    ByteReader r(body, size);
    T rec{};
    const std::vector<uint8_t> before = written(rec, write);
    const size_t left = r.remaining();
    if (!read(r, rec)) {
        check(written(rec, write) == before, "a failed read leaves the record untouched");
        return;
    }
    check(left >= bytes && r.pos() == bytes, "a read takes the record's length");
    check(written(rec, write) == std::vector<uint8_t>(body, body + bytes),
          "a read record writes the bytes it was read from");
}

void complexEvent(const uint8_t* body, size_t size, uint8_t code) {
    ByteReader r(body, size);
    SEvFilterComplex head;
    head.layer = 0x5A5A;
    std::vector<uint8_t> block = {1, 2, 3};
    const size_t left = r.remaining();
    if (!readFltComplexEvent(r, code, head, block)) {
        check(head.layer == 0x5A5A && block.size() == 3, "a refused head changes nothing");
        return;
    }
    check(acceptFltComplexHead(code, head), "a taken head is accepted for its code");
    check(block.size() == head.allLen, "the block is the head's length");
    check(left >= cEvFilterComplexBytes + head.allLen, "the block was there whole");
    if (code != 54) return;
    // The gradient map's ramp read from the block, or nothing taken.
    SFltGradientMapPlay play;
    if (readFltGradientMapEvent(head, block, true, play)) {
        check(play.ramp != nullptr && play.rec.crsg == play.ramp.get(),
              "a gradient map read holds its ramp");
        check(play.rec.reverse == (head.data[1].b0() != 0) && play.rec.protect,
              "a gradient map read takes its flags");
    } else {
        check(play.ramp == nullptr && play.rec.crsg == nullptr,
              "a refused gradient map takes nothing");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] & 7) {
        case 0:
            exercise<sFltObj2>(body, n, readFltObj2, writeFltObj2, 8);
            break;
        case 1:
            exercise<sFltObj4>(body, n, readFltObj4, writeFltObj4, 16);
            break;
        case 2:
            exercise<sFltObj6>(body, n, readFltObj6, writeFltObj6, 24);
            break;
        case 3:
            exercise<SFltCustom>(body, n, readFltCustom, writeFltCustom, cFltCustomBytes);
            break;
        case 4:
            exercise<SFltLight>(body, n, readFltLight, writeFltLight, cFltLightBytes);
            break;
        default:
            complexEvent(body, n, fuzzing::complexCodeOf(data[0]));
            break;
    }
    return 0;
}
