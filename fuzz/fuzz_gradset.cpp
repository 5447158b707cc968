// The reader of gradient set files and gradient chunks.  Whatever the input, the header is
// refused or read, the chunks after it are read or passed over, and every gradient that was
// read, once packed, is written as a chunk that reads back the same (a ramp packed down to one
// stop is written, and refused when read, as every chunk of fewer than two slots).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "paint/gradsetfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    const int32_t wanted = fuzzing::wantedItems(r, data, size, [](ByteReader& at, int32_t& n) {
        SGradSetHeader head;
        const int32_t code = readGradSetHeader(at, head);
        n = head.count;
        return code;
    });
    std::vector<std::unique_ptr<CGradObj>> grads;
    readGradChunks(r, wanted, grads);
    fuzzing::check(grads.size() <= size_t(wanted), "no more gradients than asked for");
    for (const auto& g : grads) {
        fuzzing::check(g->crsg->slotMaxIdx >= 1, "a gradient has two slots or more");
        std::unique_ptr<CColorSlotGroup> packed = g->crsg->makePacked();
        if (!packed) continue;
        ByteWriter w;
        fuzzing::check(writeGradChunk(w, *packed, g->attr) == cGsOK, "a packed ramp is written");
        ByteReader back(w.data().data(), w.size());
        CColorSlotGroup ramp(16);
        SGradAttr attr;
        const int32_t code = readGradChunk(back, ramp, attr);
        // A ramp of one enabled stop is written but, with fewer than two slots, not read.
        if (packed->slotMaxIdx == 0) {
            fuzzing::check(code == cGsTooFewSlots, "a one-stop chunk is refused");
            continue;
        }
        fuzzing::check(code == cGsOK, "the chunk reads back");
        fuzzing::check(back.remaining() == 0, "the whole chunk is read");
        ramp.refresh();
        fuzzing::check(ramp.compare(packed.get()), "the same slots come back");
        fuzzing::check(attr.gradType == g->attr.gradType && attr.gradMap == g->attr.gradMap &&
                           attr.gradRep == g->attr.gradRep && attr.enbAttr == g->attr.enbAttr,
                       "the same attributes come back");
    }
    return 0;
}
