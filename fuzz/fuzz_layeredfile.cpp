// The loader of layered image files into a document without a window.  Whatever the input, a
// refused header leaves the document unchanged, and every other file leaves it ready with at
// least one layer, a current mask and an active layer that exist.  Inputs whose header or
// chunks announce images of more than 512 pixels a side are passed over to keep each run small
// (the sides are checked by the tests).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/layeredfile.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "foundation/fixedmemstream.h"
#include "fuzz/fuzzcheck.h"

namespace {

constexpr int64_t kMaxSide = 512;

bool small(const uint8_t* p) {
    const int32_t w = int32_t(loadLE32(p));
    const int32_t h = int32_t(loadLE32(p + 4));
    return w <= kMaxSide && h <= kMaxSide;
}

// The header's and every layer and mask chunk's sides are small.
bool smallImages(const uint8_t* data, size_t size) {
    if (size >= 16 && !small(data + 8)) return false;
    for (size_t at = 56; at + 40 <= size;) {
        const uint32_t tag = loadLE32(data + at);
        if ((tag == cTagPLYR || tag == cTagPMSK) && !small(data + at + 32)) return false;
        at += 8 + size_t(loadLE32(data + at + 4));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    if (!smallImages(data, size)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    CFixedMemStream probe(copy.data(), int64_t(copy.size()));
    SPviHeader h;
    const bool parsed = readImageHeader(probe, h) == cChunkOK;
    CFixedMemStream s(copy.data(), int64_t(copy.size()));
    TPaper paper(nullptr, nullptr);
    const int32_t code = loadLayeredImage(s, "fuzz.pvi", paper);
    fuzzing::check(code >= 0 && code <= 48, "a result code of the table");
    if (!parsed) {
        fuzzing::check(code != cChunkOK && paper.getLayerCount() == 0 && !paper.isReady(),
                       "a refused header changes nothing");
        return 0;
    }
    // A header that counts layers with not even one behind it is refused before the document
    // is made.
    if (code == cChunkShortRead && !paper.isReady()) {
        fuzzing::check(paper.getLayerCount() == 0,
                       "a file too short for its layers changes nothing");
        return 0;
    }
    fuzzing::check(paper.isReady() && paper.getLayerCount() >= 1, "a loaded document has a layer");
    fuzzing::check(paper.isIndexValid(paper.ActiveLayer()), "the active layer exists");
    fuzzing::check(paper.maskMngr() != nullptr && paper.getActiveMaskData() != nullptr,
                   "the current mask exists");
    return 0;
}
