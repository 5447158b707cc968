// The unpacker of packed data blocks.  The input is the unpacked length (u32, little-endian,
// taken modulo kMaxUnpacked + 1) followed by the packed bytes.  zlib is not instrumented, so
// guard bytes behind the output show a write past its end; a block that unpacks must pack and
// unpack back to itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytebuffer.h"
#include "fuzz/fuzzcheck.h"
#include "platform/datapack.h"

namespace {

constexpr uint32_t kMaxUnpacked = 1u << 18;
constexpr size_t kGuardBytes = 64;

uint8_t guardByte(size_t i) {
    return uint8_t(i * 131 + 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t dstLen = loadLE32(data) % (kMaxUnpacked + 1);
    const uint8_t* packed = data + 4;
    const size_t packedLen = size - 4;

    std::vector<uint8_t> out(dstLen + kGuardBytes);
    for (size_t i = 0; i < kGuardBytes; ++i) out[dstLen + i] = guardByte(i);
    const GDllErr err = platform::unpackData(packed, packedLen, out.data(), dstLen);
    for (size_t i = 0; i < kGuardBytes; ++i) {
        fuzzing::check(out[dstLen + i] == guardByte(i), "the unpacker stays inside its output");
    }
    if (err != GDLLERR_NOTHING) return 0;

    std::vector<uint8_t> repacked;
    fuzzing::check(platform::packToVector(out.data(), dstLen, repacked) == GDLLERR_NOTHING,
                   "an unpacked block packs again");
    std::vector<uint8_t> again(dstLen);
    fuzzing::check(platform::unpackData(repacked.data(), repacked.size(), again.data(), dstLen) ==
                       GDLLERR_NOTHING,
                   "a packed block unpacks");
    fuzzing::check(dstLen == 0 || std::memcmp(again.data(), out.data(), dstLen) == 0,
                   "packing and unpacking give the block back");
    return 0;
}
