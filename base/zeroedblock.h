#pragma once

// A zero-filled byte block from calloc.  A large block comes straight from the system as pages
// that read as zero and cost nothing until first written, so an image that is overwritten
// whole (composed, loaded, copied) is written once, by whichever thread writes it, instead of
// being cleared on one thread first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct ZeroedBlockFree {
    void operator()(uint8_t* p) const { std::free(p); }
};

using ZeroedBlock = std::unique_ptr<uint8_t[], ZeroedBlockFree>;

// bytes zero bytes; empty when bytes is 0 or the memory cannot be had.
ZeroedBlock allocZeroedBlock(size_t bytes);
