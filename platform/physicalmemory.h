#pragma once

// The machine's physical memory.

#include <cstdint>

namespace platform {

// The bytes of physical memory, read once; 0 when the system does not tell.
uint64_t physicalMemoryBytes();

}  // namespace platform
