#pragma once

// The tone set file (".pts"): the header chunk "PTST" (body: kind 0, format version at most 1,
// the number of patterns, the current index, 16 bytes not read), then one "PPAT" chunk per
// pattern (the 72-byte tone record, the name, the rest of the chunk passed over), each followed
// directly, outside its size, by the pattern's 8-bit image as a thumbnail chunk.  Chunks of
// other tags may stand between the patterns and are passed over by their size.
//
// The readers treat their bytes as hostile (see paint/presetsetfile.h and
// foundation/thumbchunk.h): every size is checked against the bytes left before use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "paint/patternobj.h"
#include "paint/presetsetfile.h"
#include "paint/tonemaker.h"

class CToneMngr;

struct SToneSetHeader {
    static constexpr uint16_t cMaxVersion = 1;

    uint16_t kind = 0;
    uint16_t version = cMaxVersion;
    uint16_t count = 0;   // patterns announced
    int16_t current = 0;  // the current index
};

// Reads the header chunk at the reader's position: 0, 9 (short), 16 (tag), 17 (size not 24),
// 15 (kind not 0), 12 (version above 1), 37 (no pattern announced).
int32_t readToneSetHeader(ByteReader& r, SToneSetHeader& head);

// Reads one pattern at the reader's position (the lead of its "PPAT" chunk) with the image
// chunk behind it; screen tones share maker (a maker of their own when nullptr) and keep the
// stored image, the maker is not built.  0 with the reader behind the image chunk, or a code:
// 9 short, 11 a chunk shorter than its record or a name running past it, 15 a depth or kind
// not supported or an image that is not 8-bit, 12 a record version above 2, the codes of the
// thumbnail reader, 48 a pattern that cannot be made, 3 an exception.  imageLength is the
// length of the image chunk as far as it was measured (0 before).
int32_t readTonePattern(ByteReader& r, CToneMaker* maker, std::unique_ptr<CPat8>& pat,
                        uint64_t& imageLength);

// Reads up to wanted patterns from the reader's position into out (readSetItems with
// readTonePattern); the code of readSetItems.
int32_t readTonePatterns(ByteReader& r, int32_t wanted, CToneMaker* maker,
                         std::vector<std::unique_ptr<CPat8>>& out);

// Reads the tone set at path into mngr: a plain load replaces the list, an append adds to it.
// 0 or a code: 4 missing, 6 cannot be opened, the header's codes (mngr untouched), 9 or 10 from
// the chunks (what was read before stays), 37 when no pattern was read.  With patterns read, a
// plain load makes the header's current index (clamped) current and the file the LastPath;
// Modified becomes append; a shortfall is shown in the warning box.
int32_t loadToneSet(const std::string& path, CToneMngr& mngr, bool append);

// Writes one pattern: its "PPAT" chunk (record version 2, the name in UTF-16LE, zero bytes up
// to a multiple of 4) and its image as a thumbnail chunk.  0, or 15 (nothing written) for a
// pattern without image or one whose image cannot be packed.
int32_t writeTonePattern(ByteWriter& w, const CPat8& pat);
// Writes the whole set: the header (version 1, the patterns that have an image, the current
// index) and the patterns in list order.  0, or 37 (nothing written) when no pattern has an
// image.
int32_t writeToneSet(ByteWriter& w, const CToneMngr& mngr);
// writeToneSet into the file at path (replaced whole, or left as it was on failure): 0, 37,
// or 8 when the file cannot be written.
int32_t saveToneSet(const std::string& path, const CToneMngr& mngr);

// The text of the failure and shortfall messages of tone sets.
inline constexpr const char* kToneSetKind = "トーン集";
