#include "base/zeroedblock.h"

#include <sys/mman.h>

namespace {

// Blocks from this size on are asked to be backed by huge pages where the system allows it:
// the first write of a page costs one fault per 2 MB instead of one per 4 KB.
constexpr size_t kHugePageFrom = size_t(4) << 20;
constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

}  // namespace

ZeroedBlock allocZeroedBlock(size_t bytes) {
    if (bytes == 0) return {};
    ZeroedBlock block(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (block && bytes >= kHugePageFrom) {
        const uintptr_t begin =
            (reinterpret_cast<uintptr_t>(block.get()) + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(block.get()) + bytes) & ~(kHugePage - 1);
        if (end > begin)
            static_cast<void>(
                ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
    }
    return block;
}
