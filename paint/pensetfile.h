#pragma once

// The pen-tip set file (".psh") and what the brush set file (paint/brushsetfile.h) shares with
// it: the header chunk ("PSST" here, "PMST" for brushes; body: format version at most 1, 2 bytes
// not read, the number of items, the current index, then for brushes the flags, the secondary
// index and the five shortcut slots) and the tip chunk "PSHP" (the 120-byte tip record, the
// name, the rest of the chunk passed over), which an image tip follows directly, outside its
// size, with its 8-bit image as a thumbnail chunk.  Chunks of other tags may stand between the
// items and are passed over by their size.
//
// The readers treat their bytes as hostile (see paint/presetsetfile.h and
// foundation/thumbchunk.h): every size is checked against the bytes left before use.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "paint/penshapeobj.h"
#include "paint/presetsetfile.h"

class CPenShapeMngr;

inline constexpr int32_t kPenSetShortcuts = 5;

struct SPenSetHeader {
    static constexpr uint16_t cMaxVersion = 1;
    static constexpr uint8_t cFlagSubIndex = 0x01;
    static constexpr uint8_t cFlagShortcuts = 0x02;

    uint16_t version = cMaxVersion;
    uint16_t count = 0;   // items announced
    int16_t current = 0;  // the current index
    // Brush sets only.
    uint8_t flags = 0;
    int16_t subIndex = 0;
    uint8_t shortcuts[kPenSetShortcuts] = {0, 0, 0, 0, 0};
};

// Reads the header chunk with the tag at the reader's position: 0, 9 (short), 16 (tag), 17
// (size not 24), 12 (version above 1), 37 (no item announced).
int32_t readPenSetHeader(ByteReader& r, const char (&tag)[4], SPenSetHeader& head);
// Writes the header chunk with the tag (version 1).
void writePenSetHeader(ByteWriter& w, const char (&tag)[4], const SPenSetHeader& head);

// The load of a pen-tip or brush set at path into mngr (a preset list): loadSetInto with the
// header with the tag and readItems(r, wanted, out); a plain load empties the list first (reset)
// and, with an item kept, makes the header's current index (clamped) current, calls
// takeHeader(head) and makes the file the LastPath; Modified becomes append.
template <class Item, class Mngr, class ReadItems, class Add, class TakeHeader>
int32_t loadPenSetInto(const std::string& path, const char (&tag)[4], const char* kind, Mngr& mngr,
                       bool append, ReadItems&& readItems, Add&& add, TakeHeader&& takeHeader) {
    return loadSetInto<SPenSetHeader, Item>(
        path, kind, append,
        [&](ByteReader& r, SPenSetHeader& head) { return readPenSetHeader(r, tag, head); },
        readItems, [&](const SPenSetHeader&) { mngr.reset(); }, add,
        [&](const SPenSetHeader& head) {
            if (!append) {
                mngr.setCurIndex(std::clamp<int32_t>(head.current, 0, mngr.Count() - 1));
                takeHeader(head);
                mngr.setLastPath(path);
            }
            mngr.setModified(append);
        });
}

// Reads one tip at the reader's position (the lead of its "PSHP" chunk) with the image chunk
// behind an image tip.  0 with the reader behind the tip, or a code (the reader unmoved): 9
// short, 16 a tag other than "PSHP", 11 a chunk shorter than its record or a name running past
// it, 12 a record version of 3 or more, 15 a kind other than standard or image or an image that
// is not 8-bit, the codes of the thumbnail reader, 48 a tip that cannot be made, 3 an
// exception.  imageLength is the length of the image chunk as far as it was measured (0 before);
// chunkLength that of the "PSHP" chunk, lead included, once its tag was found right (else 0).
int32_t readPenShapeItem(ByteReader& r, std::unique_ptr<CPenShapeObj>& tip, uint64_t& imageLength,
                         uint64_t& chunkLength);
// readPenShapeItem without the chunk's length.
int32_t readPenShapeItem(ByteReader& r, std::unique_ptr<CPenShapeObj>& tip, uint64_t& imageLength);

// Reads up to wanted tips from the reader's position into out (readSetItems with
// readPenShapeItem); the code of readSetItems.
int32_t readPenShapeItems(ByteReader& r, int32_t wanted,
                          std::vector<std::unique_ptr<CPenShapeObj>>& out);

// Reads the pen-tip set at path into mngr: a plain load replaces the list, an append adds to
// it.  0 or a code: 4 missing, 6 cannot be opened, the header's codes (mngr untouched), 9 or 10
// from the chunks (what was read before stays), 37 when no tip was read.  With tips read, a
// plain load makes the header's current index (clamped) current and the file the LastPath;
// Modified becomes append; a shortfall is shown in the warning box.
int32_t readPenShapeSet(const std::string& path, CPenShapeMngr& mngr, bool append);

// Writes one tip: its "PSHP" chunk (record version 2, the name in UTF-16LE, zero bytes up to a
// multiple of 4) and, for an image tip, its image as a thumbnail chunk.  0, or 15 (nothing
// written) for a tip that is not enabled or whose image cannot be packed.
int32_t writePenShapeItem(ByteWriter& w, const CPenShapeObj& tip);
// Writes the whole set: the header (the tips that could be written, the current index) and the
// tips in list order.  0, or 37 (nothing written) when no tip can be written.
int32_t writePenShapeSet(ByteWriter& w, const CPenShapeMngr& mngr);
// writePenShapeSet into the file at path (replaced whole, or left as it was on failure): 0, 37,
// or 8 when the file cannot be written.
int32_t savePenShapeSet(const std::string& path, const CPenShapeMngr& mngr);

// The text of the failure and shortfall messages of pen-tip sets.
inline constexpr const char* kPenShapeSetKind = "ペン先集";
