// Writing a document as a layered image file.

#include <memory>
#include <string>

#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "platform/filestream.h"
#include "platform/filesystem.h"

namespace {

// Fixes the order of the chunks: header, thumbnail, each layer with its blocks, masks, then
// events. The first code that is not cChunkOK ends the writing, apart from the two exceptions
// noted below.
int32_t writeDocument(TStream& s, TPaper& paper) {
    if (const int32_t c = writeImageHeader(s, makeImageHeader(paper)); c != cChunkOK) return c;
    // A thumbnail that cannot be made leaves nothing in the file; the document goes on.
    writePaperThumbnail(s, paper, false);
    for (int32_t i = 0; i < paper.getLayerCount(); ++i) {
        const CLayerData* ld = paper.getLayerData(i);
        if (const int32_t c = writeLayerChunk(s, *ld); c != cChunkOK) return c;
        // A layer without an image is stored as its layer chunk alone.
        if (ld->imageTC == nullptr) continue;
        if (const int32_t c = writeLayerBlocks(s, *ld->imageTC); c != cChunkOK) return c;
    }
    for (int32_t i = 0; i < paper.getMaskCount(); ++i) {
        if (const int32_t c = writeMaskChunk(s, *paper.getMaskData(i)); c != cChunkOK) return c;
    }
    const CEventMngr* events = paper.eventMngr();
    if (events != nullptr && events->isRecording() && events->getTopEventPos() > 0) {
        const int32_t c = writeEventChunk(s, paper, -1, -1, true, nullptr);
        // No event data to write is no failure of the document.
        if (c != cChunkOK && c != cChunkNoEvents) return c;
    }
    return cChunkOK;
}

}  // namespace

// The document goes to the temporary path of the pending save, and finishSave is reached only when
// every required chunk was written. Any other code abandons the save and is returned as it is.
int32_t saveLayeredImageFile(const std::string& path, TPaper& paper) {
    platform::PendingSave save;
    if (!platform::beginSave(path, save)) return cChunkCannotOpen;
    const int32_t code = guardChunk([&]() -> int32_t {
        // The stream is owned inside the lambda, so it is closed by the time finishSave or
        // abandonSave deals with the temporary file.
        std::unique_ptr<TFileStream> file =
            TFileStream::open(save.tempPath, fmOpenReadWrite | fmShareExclusive);
        return file != nullptr ? writeDocument(*file, paper) : cChunkCannotOpen;
    });
    if (code != cChunkOK) {
        platform::abandonSave(save);
        return code;
    }
    return platform::finishSave(save) ? cChunkOK : cChunkShortWrite;
}
