/*
 * Multiplies the system's page count by its page size on the first call and keeps the product for
 * later calls.
 */
#include "platform/physicalmemory.h"

#include <unistd.h>

namespace platform {

uint64_t physicalMemoryBytes() {
    static const uint64_t bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long size = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || size <= 0) return uint64_t(0);
        return uint64_t(pages) * uint64_t(size);
    }();
    return bytes;
}

}  // namespace platform
