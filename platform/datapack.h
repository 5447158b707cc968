#pragma once

// Lossless packing of data blocks (zlib streams) and the matching unpacker.
//
// The packer writes either through a write routine, portion by portion (a stream), or into a
// caller's memory block that it grows through a re-allocation routine.  The unpacker is given
// the packed length and the exact unpacked length: it never reads past the one nor writes past
// the other, and fails when the input runs out, the data is damaged or the lengths disagree.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdllerr.h"

namespace platform {

// Writes size x count bytes from ptr; answers the number of whole items written.
using PackWriteFn = size_t (*)(const void* ptr, size_t size, size_t count, void* userData);
// Re-allocates the block at ptr (nullptr for none yet) to newSize bytes keeping its content;
// answers the new address, or nullptr (the old block left as it was) when that fails.
using PackReallocFn = uint8_t* (*)(uint8_t* ptr, size_t newSize);

struct PackContext {
    void* userData = nullptr;         // handed to write
    PackWriteFn write = nullptr;      // set: the packed bytes go through it
    PackReallocFn realloc = nullptr;  // used to grow the block when write is nullptr
    uint32_t result = 0;              // the packed length, set on success (0 otherwise)
};

// Packs srcLen bytes of src.
// - With ctx.write set: buf (capacity bytes) serves as the work block, each time it fills it
//   goes to write (an internal 16384-byte block is used when buf is nullptr or capacity 0); a
//   short write gives GDLLERR_FILE_WRITE.
// - Without: the packed bytes go into buf from its start; when capacity is too small the
//   block grows through ctx.realloc (buf and capacity updated; the block stays the caller's,
//   also on failure).  Without a realloc routine too small a block gives GDLLERR_RANGE; a
//   failing re-allocation GDLLERR_NO_MEMORY.
// On success ctx.result is the packed length.
GDllErr packData(const void* src, size_t srcLen, uint8_t*& buf, int32_t& capacity,
                 PackContext& ctx);

// Packs into out, which ends up exactly the packed length long.
GDllErr packToVector(const void* src, size_t srcLen, std::vector<uint8_t>& out);

// No packed stream unpacks to more than this many bytes per packed byte: an unpacked length
// beyond packed length x this cannot be met, and is refused before a buffer is taken for it.
inline constexpr uint64_t kMaxUnpackRatio = 1032;

// Unpacks the packedLen bytes at packed into exactly dstLen bytes at dst.  Bytes after the end
// of the packed stream (padding) are ignored.  GDLLERR_NO_DATA when the input ends before the
// stream does, GDLLERR_EXTRACT for damaged data, GDLLERR_RANGE when the stream holds more or
// fewer than dstLen bytes (dst is then partly written, never past dstLen).
GDllErr unpackData(const void* packed, size_t packedLen, void* dst, size_t dstLen);

}  // namespace platform
