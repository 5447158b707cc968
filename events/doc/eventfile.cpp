/*
 * Each function here answers with a fixed result and leaves its stream, document and image
 * arguments untouched; only findThumbnailImage sets an output, clearing found and returning
 * cChunkOK, the answer its callers get when no thumbnail exists.
 */
#include "events/doc/eventfile.h"

#include "events/chunkio.h"

// To be built.
bool saveEventFile(const std::string&, TPaper&, bool, int32_t, int32_t, bool) {
    return false;
}
int32_t loadEventFile(const std::string&, TPaper&) {
    return cChunkNoFile;
}
int32_t readEventChunk(TStream&, TPaper&, IProgressWindow*) {
    return cChunkNoEvents;
}
int32_t writeEventChunk(TStream&, TPaper&, int32_t, int32_t, bool, IProgressWindow*) {
    return cChunkNoEvents;
}
int32_t findEventChunk(TStream&, SEventChunkHead&) {
    return cChunkWrongTag;
}
int32_t readEventFileThumbnail(const std::string&, TMTC&, sSize&) {
    return cChunkNoFile;
}
int32_t writePaperThumbnail(TStream&, TPaper&, bool) {
    return cChunkNoMemory;
}
int32_t findThumbnailImage(TStream&, TMTC&, bool& found) {
    found = false;
    return cChunkOK;
}
