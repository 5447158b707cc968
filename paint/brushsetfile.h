#pragma once

// The brush set file (".pmt"): the header chunk "PMST" (see paint/pensetfile.h: the format
// version, the number of brushes, the current index, flags saying whether the secondary index
// and the shortcut table are given, the secondary index, the five shortcut slots), then one
// "PMTD" chunk per brush (the 72-byte brush record, the name, the rest of the chunk passed
// over), each followed directly, outside its size and as its record's flags say, by the
// brush's icon as a 32-bit thumbnail chunk and by its tip as a complete "PSHP" chunk (with the
// tip's image chunk for an image tip).  Chunks of other tags may stand between the brushes and
// are passed over by their size.
//
// The readers treat their bytes as hostile: every size is checked against the bytes left
// before use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "paint/penmethodobj.h"
#include "paint/presetsetfile.h"

class CPenMethodMngr;

// Reads one brush at the reader's position (the lead of its "PMTD" chunk) with the icon and
// tip chunks behind it.  0 with the reader behind all of it, or a code (the reader unmoved):
// 9 short, 11 a chunk shorter than its record or a name running past it, 12 a record version
// of 4 or more, 16 a tip chunk of another tag, the codes of the tip reader, 3 an exception.
// An icon that cannot be read leaves the brush without one,
// the tip (if any) then being looked for where the icon chunk stands.  extra is the length of
// the chunks behind the brush's chunk as far as they were measured (0 before).
int32_t readPenMethodItem(ByteReader& r, std::unique_ptr<CPenMethodObj>& brush, uint64_t& extra);

// Reads up to wanted brushes from the reader's position into out (readSetItems with
// readPenMethodItem); the code of readSetItems.
int32_t readPenMethodItems(ByteReader& r, int32_t wanted,
                           std::vector<std::unique_ptr<CPenMethodObj>>& out);

// Reads the brush set at path into mngr: a plain load replaces the list, an append adds to it.
// 0 or a code: 4 missing, 6 cannot be opened, the header's codes (mngr untouched), 9 or 10
// from the chunks (what was read before stays), 37 when no brush was read.  With brushes read,
// a plain load makes the header's current index (clamped) current, takes the secondary index
// when the header gives one that names a brush, the shortcut table when the header gives it,
// and the file as the LastPath; Modified becomes append; a shortfall is shown in the warning
// box.
int32_t readPenMethodSet(const std::string& path, CPenMethodMngr& mngr, bool append);

// Writes one brush: its "PMTD" chunk (record version 3, the name in UTF-16LE, zero bytes up to
// a multiple of 4), its stored icon when it has one and its tip when it has one.  0, or 15
// (nothing written) for a brush that is not enabled or whose icon or tip cannot be written.
int32_t writePenMethodItem(ByteWriter& w, const CPenMethodObj& brush);
// Writes the whole set: the header (the brushes that could be written, the current index, the
// secondary index when valid, the shortcut table when set) and the brushes in list order.  0,
// or 37 (nothing written) when no brush can be written.
int32_t writePenMethodSet(ByteWriter& w, const CPenMethodMngr& mngr);
// writePenMethodSet into the file at path (replaced whole, or left as it was on failure): 0,
// 37, or 8 when the file cannot be written.
int32_t savePenMethodSet(const std::string& path, const CPenMethodMngr& mngr);

// The text of the failure and shortfall messages of brush sets.
inline constexpr const char* kPenMethodSetKind = "ブラシ集";
