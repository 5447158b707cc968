#pragma once

// Event files (".pe5", ".pe4", ".pe3", ".pes" and the edition kinds ".pve", ".dl4", ".dl3"):
// an optional thumbnail chunk ("PTNL"), then one event chunk, either "PEVP" followed by its
// "PBEV" event blocks (packed) or "PEVS" (plain).  The stream inside is the document's event
// stream; the result codes are those of events/chunkio.h.
//
// Layouts, little-endian:
// - "PEVP", 56 bytes: tag, size 48, document width and height (u32), stream version (u16, at
//   most 49), file flags (u16), 5 and 5 (u16, not read), event count, stream length, 8 zero
//   bytes, block count (the stream length divided by the unit length, rounded up), unit length
//   (the recorder's segment size), 8 zero bytes.
// - "PBEV", 28-byte head: tag, size (20 + packed length + padding), the block's position in the
//   stream, its unpacked length (1 .. unit length), its packed length, 8 zero bytes; then the
//   packed stream bytes and zero bytes up to a multiple of 4.  One block per segment.
// - "PEVS", 40-byte head: tag, size (32 + stream length + padding), document width and height,
//   stream version, file flags (0), 5 and 5, event count, stream length, 8 zero bytes; then the
//   stream bytes and zero bytes up to a multiple of 4.
//
// Every reader treats the file as hostile: each length is checked against the chunk, the bytes
// left and the recorder before anything is allocated or loaded, and a stream that cannot be
// read whole is not kept (the recorder is left empty).  Saving writes a temporary file next to
// the target and renames it over it, so a failed save leaves the old file as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"
#include "base/stream.h"
#include "foundation/thumbchunk.h"

class CEventMngr;
class IProgressWindow;
class TChannel;
class TMTC;
class TPaper;

// The first 40 bytes of an event chunk ("PEVP" or "PEVS").
struct SEventChunkHead {
    static constexpr uint32_t cBytes = 40;
    uint32_t tag = 0;
    uint32_t size = 0;
    uint32_t width = 0;   // document width
    uint32_t height = 0;  // document height
    uint16_t version = 0;
    uint16_t flags = 0;
    uint32_t eventCount = 0;
    uint32_t streamLength = 0;
};

// The highest stream version a file may state.
inline constexpr uint16_t cEventFileMaxVersion = 49;
// The file flags written when the caller hands over -1.
inline constexpr uint16_t cEventFileDefaultFlags = 0;

// ---- event files ----

// Writes the document's recorded events to a new file at path (through a temporary file
// renamed over it).  flags: the file flags, -1 for the default; version: the stream version
// to state (outside 0..49: 49), above 15 also a scrambled thumbnail; packed: "PEVP" or "PEVS".
// False, nothing written, when the document is not recording or its stream is broken.  The
// closing event is appended for the file and removed again, so the stream is as before.
bool saveEventFile(const std::string& path, TPaper& paper, bool withThumbnail, int32_t flags,
                   int32_t version, bool packed);
// Loads an event file into the document's event manager: 4 (no file), 40 (no manager), 6
// (cannot be opened), 3 (an exception), or the codes of findEventChunk and readEventChunk.
int32_t loadEventFile(const std::string& path, TPaper& paper);
// The event chunk at the stream's position, with its blocks, into the document's manager; on
// failure the stream goes back to where the chunk began and the manager is left empty when
// it was touched.
int32_t readEventChunk(TStream& s, TPaper& paper, IProgressWindow* progress);
int32_t readEventChunk(TStream& s, CEventMngr& mngr, IProgressWindow* progress);
// The event chunk of the document written at the stream's position, the closing event appended
// for it and removed again afterwards (as the event file writer does).  40 without a recording
// manager or when the closing event cannot be appended.
int32_t writeEventChunk(TStream& s, TPaper& paper, int32_t flags, int32_t version, bool packed,
                        IProgressWindow* progress);
// The committed events of mngr written as one event chunk of a document of size doc, as they
// are: 0, 40 (no manager, or a stream marked broken: never written as valid data), 42 (a packed
// chunk of no events), 43 (the stream gave fewer bytes than asked), 1, 8 (a short write).
int32_t writeEventChunkData(TStream& s, const CEventMngr& mngr, const sSize& doc, int32_t flags,
                            int32_t version, bool packed, IProgressWindow* progress);
// From the stream's position: one thumbnail chunk skipped when there is one, then the 40 bytes
// of the next chunk's head; 16 unless it is an event chunk, 9 when short, 11 when the skipped
// thumbnail reaches beyond the end.  The stream then stands behind the 40 bytes.
int32_t findEventChunk(TStream& s, SEventChunkHead& head);
// The thumbnail and the document size of an event file, for the file dialogs' preview: 4, 6,
// the code of findEventChunk, then of findThumbnailImage (0 with image untouched when the file
// has no colour thumbnail).
int32_t readEventFileThumbnail(const std::string& path, TMTC& image, sSize& docSize);

// ---- thumbnail chunks in a stream ----

// The side of the box a document of size doc is reduced into for its thumbnail: 256 x 256 for
// a square document, else 256 for the longer side and the other side's share of it (integer,
// at least 1).
sSize paperThumbnailSize(const sSize& doc);
// The thumbnail chunk of desc (plain or scrambled) of desc.unpackedLength bytes at pixels,
// written at the stream's position: 0, 14, 1, 8; a failure leaves no part of it in the stream.
int32_t writeThumbnailChunk(TStream& s, const SThumbnailHead& desc, const uint8_t* pixels);
// The document's composed view reduced to fit 256 x 256 (alpha 255; without the grid), written
// as a thumbnail chunk (kind 2 when scrambled); 1 when the image cannot be made, 3 on an
// exception; a failure leaves no part of the chunk in the stream.
int32_t writePaperThumbnail(TStream& s, TPaper& paper, bool scrambled);
// One thumbnail chunk of either kind read at the stream's position: 0, 9, 16, 14, 17, 13, 1;
// length becomes its whole length.  The stream stands behind the chunk once its bytes are
// read.
int32_t readThumbnailData(TStream& s, SThumbnailHead& head, std::vector<uint8_t>& pixels,
                          uint32_t& length);
// readThumbnailData into a colour image (image kind 0, else 15).
int32_t readThumbnailImage(TStream& s, SThumbnailHead& head, TMTC& image, uint32_t& length);
// readThumbnailData of the plain kind into an 8-bit image (image kinds 2 and 4, else 15).
int32_t readThumbnailChannel(TStream& s, SThumbnailHead& head, TChannel& ch, uint32_t& length);
// Walks the chunks from the stream's position to the first colour thumbnail and reads it into
// image (found true); other chunks, and thumbnails of other image kinds, are skipped by their
// size (11 beyond the end, 10 when the seek fails, 9 for a head cut short).  The end of the
// stream without one gives 0 with found false.
int32_t findThumbnailImage(TStream& s, TMTC& image, bool& found);
