/*
 * Packs a block in a single call into a buffer sized for the worst case, then cuts the buffer to
 * the packed length. The packer object is reused by later calls on the same thread.
 */
#include "platform/blockpack.h"

#include <libdeflate.h>

#include <limits>
#include <memory>
#include <new>

namespace platform {

namespace {

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

libdeflate_compressor* threadDeflater() {
    // One packer per thread means no locking; the deleter frees it when the thread ends.
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorFree> packer(
        libdeflate_alloc_compressor(kBlockPackLevel));
    return packer.get();
}

GDllErr packBlocks(const void* src, size_t srcLen, std::vector<uint8_t>& out) {
    out.clear();
    if (src == nullptr && srcLen > 0) return GDLLERR_PARAM;
    libdeflate_compressor* packer = threadDeflater();
    if (packer == nullptr) return GDLLERR_NO_MEMORY;
    // With room for the worst case, incompressible input needs no second attempt with a larger
    // buffer.
    const size_t bound = libdeflate_zlib_compress_bound(packer, srcLen);
    try {
        out.resize(bound);
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
    const size_t n = libdeflate_zlib_compress(packer, src, srcLen, out.data(), out.size());
    // libdeflate reports failure as length 0; a zlib stream is never empty, even for empty input.
    if (n == 0) {
        out.clear();
        return GDLLERR_FAILED;
    }
    if (n > std::numeric_limits<uint32_t>::max()) {
        out.clear();
        return GDLLERR_RANGE;
    }
    out.resize(n);
    return GDLLERR_NOTHING;
}

}  // namespace platform
