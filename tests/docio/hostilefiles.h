#pragma once

// Small files that declare large documents, written with the program's own writers: an event
// file that makes a paper and does nothing else, one that adds layers and fills each whole
// with one colour, and a layered image file that is only its header.  The tests write them at
// small sizes, the benchmark at 10000 x 10000, where each is a few hundred bytes that cost no
// more than the document they declare.

#include <cstdint>
#include <memory>
#include <string>

#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "document/paper.h"
#include "foundation/layermode.h"
#include "platform/filestream.h"
#include "tests/events/corpus/corpus_runs.h"

namespace hostile {

// A headless document that records (the corpus runs' document), its pen opaque.
class RecordingDoc : public SCorpusDoc {
  public:
    RecordingDoc() { pen.setOpaque(1.0f); }

    bool create(int32_t w, int32_t h) {
        return doc->EventEditCreate("hostile", f(), w, h, 0, false, false);
    }
    // layers layers added, each filled whole with its own opaque colour, recorded with undo.
    bool addFilledLayers(int32_t layers) {
        for (int32_t i = 0; i < layers; ++i) {
            if (!doc->eventLayerAdd(f(), LM_STD, true)) return false;
            pen.m_drawLayer = doc->ActiveLayer();
            const uint32_t colour = 0xFF000000u | (uint32_t(i) * 0x030507u + 0x102030u);
            if (!doc->eventFillAll(f(), doc->ActiveLayer(), colour, true, true)) return false;
        }
        return true;
    }
    bool save(const std::string& path) { return saveEventFile(path, *doc, false, -1, -1, true); }
};

// The event file of a w x h paper and nothing else.
inline bool writePaperOnly(const std::string& path, int32_t w, int32_t h) {
    RecordingDoc doc;
    return doc.create(w, h) && doc.save(path);
}

// The event file of a w x h paper with layers layers added and filled.
inline bool writeFilledLayers(const std::string& path, int32_t w, int32_t h, int32_t layers) {
    RecordingDoc doc;
    return doc.create(w, h) && doc.addFilledLayers(layers) && doc.save(path);
}

// The header the writer states for a w x h document of one layer, and nothing behind it.
inline SPviHeader oneLayerHeader(int32_t w, int32_t h) {
    SPviHeader head;
    head.width = w;
    head.height = h;
    head.flags = cPviLayerCount | cPviMaskCount | cPviLayerCaption | cPviMaskCaption;
    head.layerCount = 1;
    head.layerCaption = 1;
    return head;
}
// Without counted, the header counts nothing (the flags of the counts clear): a document of
// one empty layer that the loader makes.
inline bool writeHeaderOnly(const std::string& path, int32_t w, int32_t h, bool counted = true) {
    std::unique_ptr<TFileStream> f = TFileStream::open(path, fmCreate);
    SPviHeader head = oneLayerHeader(w, h);
    if (!counted) head.flags &= ~(cPviLayerCount | cPviMaskCount);
    return f != nullptr && writeImageHeader(*f, head) == cChunkOK;
}

}  // namespace hostile
