#pragma once

// Event files (".pe5", ".pe4", ".pe3", ".pes" and the edition kinds ".pve", ".dl4", ".dl3"):
// an optional thumbnail chunk ("PTNL"), then one event chunk, either "PEVP" followed by its
// "PBEV" event blocks (packed) or "PEVS" (plain).  The stream inside is the document's event
// stream; the result codes are those of events/chunkio.h.

#include <cstdint>
#include <string>

#include "base/records.h"
#include "base/stream.h"

class IProgressWindow;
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

// Writes the document's recorded events to a new file at path (through a temporary file
// renamed over it).  flags: the file flags, -1 for the default; version: the stream version
// to state (outside 0..49: 49), above 15 also a scrambled thumbnail; packed: "PEVP" or "PEVS".
bool saveEventFile(const std::string& path, TPaper& paper, bool withThumbnail, int32_t flags,
                   int32_t version, bool packed);
// Loads an event file into the document's event manager.
int32_t loadEventFile(const std::string& path, TPaper& paper);
// The event chunk at the stream's position, with its blocks, into the document's manager; on
// failure the stream goes back to where the chunk began.
int32_t readEventChunk(TStream& s, TPaper& paper, IProgressWindow* progress);
// The event chunk of the document written at the stream's position, the closing event appended
// for it and removed again afterwards (as the event file writer does).
int32_t writeEventChunk(TStream& s, TPaper& paper, int32_t flags, int32_t version, bool packed,
                        IProgressWindow* progress);
// From the stream's position: one thumbnail chunk skipped when there is one, then the 40 bytes
// of the next chunk's head; 16 unless it is an event chunk.
int32_t findEventChunk(TStream& s, SEventChunkHead& head);
// The thumbnail and the document size of an event file, for the file dialogs' preview.
int32_t readEventFileThumbnail(const std::string& path, TMTC& image, sSize& docSize);

// The document's composed view reduced to fit 256 x 256, written as a thumbnail chunk (kind 2
// when scrambled); a failure leaves no part of the chunk in the stream.
int32_t writePaperThumbnail(TStream& s, TPaper& paper, bool scrambled);
// Walks the chunks from the stream's position to the first colour thumbnail and reads it into
// image (found true); the end of the stream without one gives 0 with found false.
int32_t findThumbnailImage(TStream& s, TMTC& image, bool& found);
