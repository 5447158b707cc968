// The reader of the stored record of a paint parameter set.  Whatever the input, the record is
// refused with the set left as it was, or read; a set that was read, written again, reads back
// as the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "paint/paintparam.h"

namespace {

std::vector<uint8_t> recordOf(const TPaintParam& p) {
    return fuzzing::written(p, [](ByteWriter& w, const TPaintParam& q) { q.Write(w); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPaintParam p(pmPencil1);
    const std::vector<uint8_t> before = recordOf(p);
    ByteReader r(data, size);
    if (!p.Read(r)) {
        fuzzing::check(recordOf(p) == before, "a refused record changes nothing");
        return 0;
    }
    fuzzing::check(r.pos() <= size, "the reader stays inside the input");
    const std::vector<uint8_t> once = recordOf(p);
    TPaintParam q(pmEraser4);
    ByteReader back(once.data(), once.size());
    fuzzing::check(q.Read(back), "a written record reads back");
    fuzzing::check(back.remaining() == 0, "the whole record is read");
    fuzzing::check(recordOf(q) == once, "the same record comes back");
    return 0;
}
