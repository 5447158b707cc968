#pragma once

// The 72-byte tone record: how tone sets store one pattern (an image pattern or a screen
// tone) in front of its name and its image.  The name's bytes follow the record (system code
// page below version 2, UTF-16LE at 2); the list that reads the set turns them into text.

#include <cstdint>
#include <memory>
#include <string>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/records.h"
#include "foundation/channel.h"
#include "paint/patternobj.h"
#include "paint/tonemaker.h"

struct SToneRecord : SFieldRecord<SToneRecord> {
    static constexpr uint32_t cLength = 72;
    static constexpr uint16_t cVersion = 2;  // the version written
    static constexpr uint32_t cFlagGenName = 0x001;
    static constexpr uint32_t cFlagNegative = 0x002;
    static constexpr uint32_t cFlagImage = 0x100;
    // The reader's error codes (those of the preset readers).
    static constexpr int32_t cErrShort = 9;     // a read came up short
    static constexpr int32_t cErrChunk = 11;    // the chunk is shorter than its record and name
    static constexpr int32_t cErrVersion = 12;  // the record version is too high
    static constexpr int32_t cErrKind = 15;     // not 8-bit, an unknown kind, a bad size
    static constexpr int32_t cErrMake = 48;     // the pattern could not be made

    uint16_t depth = 0;  // pixel depth, 8
    uint8_t kind = 0;    // 0 image pattern, 1 screen tone
    uint16_t nameLength = 0;
    uint16_t version = 0;
    uint32_t flags = 0;
    int32_t zoom = 0;
    TPoint ofs;
    int32_t width = 0;
    int32_t height = 0;
    SToneAttr values;  // pattern .. band; genName travels in the flags, the name behind

    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.depth, s.kind, SZeros<1>{}, s.nameLength, s.version, s.flags, s.zoom, s.ofs,
                 s.width, s.height, SZeros<8>{}, s.values, SZeros<8>{});
    }
};

// The record of an image pattern: depth 8, kind 0, version 2, flags 0x100 (0x102 when
// negative), zoom, offset and size; name length 0.
void patternToToneRecord(SToneRecord& rec, const CPat8& pat);
// The record of a screen tone: depth 8, kind 1, version 2, flags bit 1 when negative, zoom,
// offset, size and its attributes (toneAttrToToneRecord).
void toneToToneRecord(SToneRecord& rec, const CPat8Tone& tone);
// Flag bit 0 = genName; the six values pattern .. band.
void toneAttrToToneRecord(const SToneAttr& attr, SToneRecord& rec);
// genName = flag bit 0; the six values.  The name is left alone.
void toneAttrFromToneRecord(const SToneRecord& rec, SToneAttr& attr);

// The record and its name at the head of a pattern chunk whose body holds bodySize bytes;
// at 0 the reader ends behind the body (after an error the caller skips the chunk by its
// size), rec and nameBytes are only written then.  The result is 0, or
// cErrChunk for a body shorter than the record or a name running past it, cErrShort for a
// short read, cErrKind for a depth other than 8, cErrVersion for a version above 2.
int32_t readToneRecord(ByteReader& r, uint32_t bodySize, SToneRecord& rec, std::string& nameBytes);
// The record and the name bytes as a chunk body.
void writeToneRecord(ByteWriter& w, const SToneRecord& rec, const std::string& nameBytes);

// The pattern a record stands for, with image as its image: kind 0 an image pattern (flags 2,
// enabled), kind 1 a screen tone that takes the image as it is, sharing maker (a maker of its
// own when nullptr) without building it.  Offset, zoom (clamped into the pattern zooms) and
// negative come from the record; the name is the caller's.  The record's size is not used:
// the image gives it.  The result is 0, cErrKind for a kind other than 0 and 1 or an image
// whose sides are not within 1..10000, cErrMake when the pattern cannot be made.
int32_t patternFromToneRecord(const SToneRecord& rec, const TChannel& image, CToneMaker* maker,
                              std::unique_ptr<CPat8>& pat);
