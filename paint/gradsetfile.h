#pragma once

// The gradient set file (".pgs") and its gradient chunk, the form in which a gradient is kept
// in a set file and travels inside recorded events.
//
// A set file is a 32-byte header (tag "GRST", header body size 24, version 0..2, the number of
// gradient chunks, flags, and for versions below 2 the current gradient stored as one less
// than its index) followed by chunks; chunks of other tags may stand between the gradient
// chunks and are passed over by their size.
//
// A gradient chunk ("PGRD") is a 36-byte head (tag, size of the rest, flags with bit 0 =
// enbAttr, chunk version, the four attribute words, 10 zero bytes, slot count, slot record size
// 24, name length in bytes), the name (UTF-16LE from chunk version 2, the system code page
// below it), zero bytes up to a multiple of 4, then the 24-byte slot records from slot 0.
//
// Every reader treats its bytes as hostile: each size is checked against the bytes left before
// anything is read or allocated.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/bytebuffer.h"
#include "paint/gradobj.h"
#include "paint/presetsetfile.h"

// The header of a set file.
struct SGradSetHeader {
    static constexpr uint32_t cBodyBytes = cSetHeaderBodyBytes;
    static constexpr uint32_t cBytes = cSetHeaderBytes;
    static constexpr uint16_t cMaxVersion = 2;
    static constexpr uint8_t cFlagOpenFirst = 1;  // open the first gradient

    uint16_t version = cMaxVersion;
    uint16_t count = 0;  // gradient chunks that follow
    uint8_t flags = 0;
    int16_t storedIdx = 0;  // versions below 2: the current gradient's index less one
};

// Reads the 32-byte header at the reader's position: 0, 9 (short), 16 (tag), 17 (size),
// 12 (version above 2) or 37 (no chunks announced).
int32_t readGradSetHeader(ByteReader& r, SGradSetHeader& head);

// The chunk head.
inline constexpr uint32_t cGradChunkHeadBytes = 36;
inline constexpr uint16_t cGradChunkVersion = 2;

// Writes one gradient chunk of a packed ramp and attributes (chunk version 2, UTF-16 name);
// 0, or 20 (nothing written) when the ramp is not packed.
int32_t writeGradChunk(ByteWriter& w, const CColorSlotGroup& ramp, const SGradAttr& attr);
// Reads one gradient chunk at the reader's position into the ramp (its name and slots 0, 1,
// ... by setColor; no refresh) and attr.  0 or a code: 9 short, 16 tag, 12 version, 1 no
// memory for the name, 48 a slot cannot be stored, 20 fewer than two slots.  The slot count
// and record size of the head are not consulted: the slots are what the chunk's size leaves
// after the name.
int32_t readGradChunk(ByteReader& r, CColorSlotGroup& ramp, SGradAttr& attr);
// The slot records the gradient chunk at the start of bytes holds by its size and name length,
// at most as many as the bytes after its head and name can hold; -1 when the head or the name is
// cut short or the chunk's tag is another.
int32_t gradChunkSlotCount(std::span<const uint8_t> bytes);
// readGradChunk guarded: an allocation failure gives 3, and on any failure the reader stays
// where the chunk began.
int32_t readGradChunkAt(ByteReader& r, CColorSlotGroup& ramp, SGradAttr& attr);

// Reads up to wanted gradient chunks from the reader's position, each into a fresh gradient
// that is refreshed and added to out; chunks of other tags and gradient chunks that fail are
// passed over by their size.  0 when the count or the bytes are used up; 9 when a chunk head is
// cut short, 10 when a chunk is larger than the bytes after its head (the reading stops there,
// out keeps what was read before).
int32_t readGradChunks(ByteReader& r, int32_t wanted, std::vector<std::unique_ptr<CGradObj>>& out);
