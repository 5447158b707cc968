// The decoder of PNG files held in memory.  Each chunk carries a CRC that a mutated chunk
// would fail before the decoder sees anything else, so the mutator puts the CRCs right after
// every mutation.

#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "platform/imagedecode.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t kSignatureBytes = 8;

// Each whole chunk (length, type, data, CRC) gets the CRC of its type and data.
void fixChunkCrcs(uint8_t* data, size_t size) {
    size_t p = kSignatureBytes;
    while (p + 12 <= size) {
        const uint64_t len = loadBE32(data + p);
        if (len > size - p - 12) break;
        const uint8_t* typeAndData = data + p + 4;
        const uLong crc = crc32(crc32(0, nullptr, 0), typeAndData, uInt(len + 4));
        storeBE32(data + p + 8 + len, uint32_t(crc));
        p += 12 + size_t(len);
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    fixChunkCrcs(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DecodedImage img;
    const GDllErr err = platform::pngGetImageFromMemory(data, size, img);
    fuzzing::checkDecoded(err, img);
    return 0;
}
