#pragma once

// What the preset set files (gradient, tone, pen-tip and brush sets) share: their result codes,
// the whole-file read, the 32-byte header chunk, the walk over the item chunks, the load into a
// list and the texts that report a failed or partial read.
//
// A set file is a header chunk (a 4-character tag, size 24, a 24-byte body the kind lays out)
// followed by chunks.  Item chunks carry the set's item tag; chunks of other tags may stand
// between them and are passed over by their size.  An item chunk may be followed, outside its
// size, by chunks that belong to it (images): the item's reader measures them.

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/warningbox.h"

// Result codes of the set-file readers (0 is success).
inline constexpr int32_t cGsOK = 0;
inline constexpr int32_t cGsNoMemory = 1;        // no memory for a name or an image
inline constexpr int32_t cGsException = 3;       // an exception while reading a chunk
inline constexpr int32_t cGsNoFile = 4;          // the file is missing
inline constexpr int32_t cGsCannotOpen = 6;      // the file cannot be opened
inline constexpr int32_t cGsShortWrite = 8;      // a write came up short
inline constexpr int32_t cGsShortRead = 9;       // fewer bytes than a field needs
inline constexpr int32_t cGsChunkTooLarge = 10;  // a chunk larger than the rest of the file
inline constexpr int32_t cGsItemTooShort = 11;   // an item shorter than its record and name
inline constexpr int32_t cGsTooNew = 12;         // a version above the ones known
inline constexpr int32_t cGsKind = 15;           // a kind or pixel depth not supported
inline constexpr int32_t cGsWrongTag = 16;
inline constexpr int32_t cGsWrongSize = 17;    // a header of the wrong size
inline constexpr int32_t cGsTooFewSlots = 20;  // fewer than two slots, or an unpacked ramp
inline constexpr int32_t cGsNothing = 37;      // nothing to load, or nothing loaded
inline constexpr int32_t cGsSlotStore = 48;    // a slot or an item cannot be stored

// Bytes of the header chunk and of its body.
inline constexpr uint32_t cSetHeaderBodyBytes = 24;
inline constexpr uint32_t cSetHeaderBytes = 8 + cSetHeaderBodyBytes;

// The name bytes of an item record: UTF-16LE when utf16, else the system code page; the text
// ends at its first zero character.
std::string decodeSetName(const std::string& bytes, bool utf16);
// A name as UTF-16LE bytes, cut to the 0x7FFF units a record's name length can hold.
std::string encodeSetName(const std::string& name);

// Reads the set file at path whole: 0, 4 when it is missing, 6 when it cannot be opened or
// is larger than any set file.
int32_t readSetFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

// Reads the header chunk at the reader's position: 0 with body the 24 bytes after the
// chunk's lead, 9 (short), 16 (tag) or 17 (size not 24).
int32_t readSetFileHeader(ByteReader& r, const char (&tag)[4], std::span<const uint8_t>& body);

// Reads one item.  The reader stands at the item chunk's lead, whose size is known to fit the
// bytes left.  True when the item was read: the reader then stands behind it and what belongs
// to it.  False: the item is passed over with its chunk and the extra bytes after it (the
// chunks of it that were already measured).
using SetItemReader = std::function<bool(ByteReader& r, uint64_t& extra)>;

// Reads up to wanted items from the reader's position: chunks with the item tag go to
// readItem, chunks of other tags and failed items are passed over.  0 when the count or the
// bytes are used up; 9 when a chunk's lead is cut short, 10 when a chunk is larger than the
// bytes after its lead (the reading stops there, what was read before stays read).
int32_t readSetItems(ByteReader& r, int32_t wanted, const char (&tag)[4],
                     const SetItemReader& readItem);

// Reads one item through read(at) on a copy at of the reader: r moves on only when read answers
// 0; an exception while reading answers 3.
template <class Read>
int32_t readSetItemAt(ByteReader& r, Read&& read) {
    ByteReader at = r;
    int32_t code = cGsException;
    try {
        code = read(at);
    } catch (const std::bad_alloc&) {
        code = cGsException;
    }
    if (code == cGsOK) r = at;
    return code;
}

// readSetItems with readOne(r, item, extra), each item read going to out (an item that cannot
// be kept counts as failed).
template <class Item, class ReadOne>
int32_t readSetItemsInto(ByteReader& r, int32_t wanted, const char (&tag)[4],
                         std::vector<std::unique_ptr<Item>>& out, ReadOne&& readOne) {
    return readSetItems(r, wanted, tag, [&](ByteReader& at, uint64_t& extra) {
        std::unique_ptr<Item> item;
        if (readOne(at, item, extra) != cGsOK) return false;
        try {
            out.push_back(std::move(item));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    });
}

// The search for a list's default set file: file when it exists; else name in folder; else
// folder becomes the preset folder's "preset" folder and file name in it; else the same in the
// program's folder.  Whether the file (the last one tried) exists.
bool findDefaultSetFile(std::string& file, std::string& folder, const std::string& presetPath,
                        const std::string& appPath, const char* name);

// A list's default set: the file findDefaultSetFile finds (with the settings' preset and
// program folders) read by load.  Without a file, or when it fails to load: build when make,
// file emptied and forget called (the list empties its LastPath).  Whether the file loaded or
// the built-in items were made.
bool loadDefaultSet(std::string& file, std::string& folder, const char* name, bool make,
                    const std::function<bool(const std::string&)>& load,
                    const std::function<bool()>& build, const std::function<void()>& forget);

// "<kind>の読み込みに失敗しました! (err=<code>)".
std::string setLoadFailedText(const char* kind, int32_t code);
// "<missing>個の<kind>が読み込めませんでした！".
std::string setShortfallText(int32_t missing, const char* kind);

// Whether the 4 bytes at p are the tag.
bool isSetTag(const uint8_t* p, const char (&tag)[4]);

// The name of an item record, the nameLength bytes that follow the record inside the rest of
// the item's body, read and the rest passed over: 0, 11 when the name runs past the rest, 9
// when a read comes up short.
int32_t readSetItemNameBytes(ByteReader& r, uint32_t rest, uint16_t nameLength, std::string& name);

// Reads the record rec (a field record with a nameLength) at the head of an item body of
// bodySize bytes, then its name, the rest of the body passed over: 0 with the reader behind
// the body, 11 for a body shorter than the record or a name running past it, 9 for a short
// read.  The record's version is the caller's to check.
template <class Rec>
int32_t readSetItemName(ByteReader& r, uint32_t bodySize, Rec& rec, std::string& name) {
    if (bodySize < cRecordBytes<Rec>) return cGsItemTooShort;
    if (!rec.get(r)) return cGsShortRead;
    return readSetItemNameBytes(r, uint32_t(bodySize - cRecordBytes<Rec>), rec.nameLength, name);
}

// Writes the lead of an item chunk whose body (record and name) holds bodyBytes: the tag and
// the body's size rounded up to a multiple of 4.  The zero bytes the caller writes behind the
// body to fill it up.
uint32_t writeSetItemLead(ByteWriter& w, const char (&tag)[4], uint32_t bodyBytes);

// Writes a whole set: writeItem(items, i) for i in 0 .. count - 1 (true when it wrote item i)
// into a buffer until 65535 are written, then writeHeader(w, written, current clamped into
// -1 .. written - 1) and the items.  0, or 37 (nothing written) when no item was written.
int32_t writeSetItems(
    ByteWriter& w, int32_t count, int32_t current,
    const std::function<bool(ByteWriter& items, int32_t i)>& writeItem,
    const std::function<void(ByteWriter& w, int32_t written, int32_t current)>& writeHeader);

// The set write(w) makes into the file at path (replaced whole, or left as it was on
// failure): the code of write when not 0, else 0, or 8 when the file cannot be written.
int32_t saveSetFile(const std::string& path, const std::function<int32_t(ByteWriter& w)>& write);

// The load of the set file at path into a preset list of Items.  readHeader(r, head) reads the
// header chunk; readItems(r, head.count, out) collects the items.  The codes of the file and
// the header, and a file without an item that could be read (37), leave the list as it was.
// With items read, a plain load calls clear(head) (the list emptied, and whatever the kind puts
// before the items), then add(item) appends each one (its index, -1 when it cannot be kept); no
// item kept: 37.  Otherwise done(head) (current index, LastPath, Modified: the kind's own), and
// a shortfall against head.count is shown with kind.  The code of readItems.
template <class Head, class Item, class ReadHeader, class ReadItems, class Clear, class Add,
          class Done>
int32_t loadSetInto(const std::string& path, const char* kind, bool append, ReadHeader&& readHeader,
                    ReadItems&& readItems, Clear&& clear, Add&& add, Done&& done) {
    std::vector<uint8_t> bytes;
    if (const int32_t code = readSetFileBytes(path, bytes); code != cGsOK) return code;
    ByteReader r(bytes.data(), bytes.size());
    Head head;
    if (const int32_t code = readHeader(r, head); code != cGsOK) return code;

    std::vector<std::unique_ptr<Item>> read;
    const int32_t code = readItems(r, int32_t(head.count), read);
    if (read.empty()) return cGsNothing;
    if (!append) clear(head);
    int32_t loaded = 0;
    for (auto& item : read) {
        if (add(std::move(item)) >= 0) ++loaded;
    }
    if (loaded == 0) return cGsNothing;

    done(head);
    if (loaded < head.count) showWarningMsg(setShortfallText(head.count - loaded, kind));
    return code;
}
