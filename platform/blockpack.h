#pragma once

// The packer of a layered file's pixel blocks: zlib streams made by libdeflate, which any zlib
// reader (unpackData among them) reads, several times faster than zlib packs at the same
// level.  The event stream's packets keep zlib's packer (packData): their bytes stay those
// the event files have always held.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdllerr.h"

struct libdeflate_compressor;

namespace platform {

// The compression level (libdeflate's 1..12; zlib's default is 6 too).
inline constexpr int kBlockPackLevel = 6;

// The calling thread's libdeflate packer at that level, made on first use and kept while the
// thread lives; nullptr when it cannot be made.
libdeflate_compressor* threadDeflater();

// Packs srcLen bytes of src into out as one zlib stream, out exactly its length long.  Each
// thread keeps its own packer, so runs may be packed on every core at once.
// GDLLERR_PARAM for no source, GDLLERR_NO_MEMORY when memory runs out, GDLLERR_RANGE when the
// packed stream would not fit 32 bits, GDLLERR_FAILED when packing fails (out then empty).
GDllErr packBlocks(const void* src, size_t srcLen, std::vector<uint8_t>& out);

}  // namespace platform
