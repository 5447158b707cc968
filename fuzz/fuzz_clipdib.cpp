// The clipboard's DIB reader: the header check and the reader must agree, a read image has the
// sides the header check gives, and both keep to the block.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "docio/clipformats.h"
#include "foundation/tmtc.h"
#include "fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t w = 0, h = 0, bits = 0;
    const bool infoOk = readClipDibInfo(data, size, w, h, bits);
    const std::unique_ptr<TMTC> keep = readClipDib(data, size, true);
    const std::unique_ptr<TMTC> opaque = readClipDib(data, size, false);
    fuzzing::check(infoOk == (keep != nullptr) && infoOk == (opaque != nullptr),
                   "the header check and the reader agree");
    if (!infoOk) return 0;
    fuzzing::check(w >= 1 && w <= 10000 && h >= 1 && h <= 10000, "sides 1..10000");
    fuzzing::check(keep->size().x == w && keep->size().y == h, "the image has the header's sides");
    fuzzing::check(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32,
                   "a known bit count");
    return 0;
}
