// Loading a layered image file into a document, and its thumbnail for the file dialogs.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/warningbox.h"
#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "document/host/progresswindow.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "events/layeredimagefile.h"
#include "foundation/layermode.h"
#include "foundation/tmtc.h"
#include "paint/presetsetfile.h"
#include "platform/filestream.h"
#include "platform/filesystem.h"

namespace {

const char* const kMsgLoadError = "読み込み中にエラーが検出されました! (err=%d)";
const char* const kMsgEventsDropped =
    "イベントデータ部の読み込みに失敗しました!\rイベントは破棄されました。";
const char* const kMsgUnknownChunks = "%d個の未知のデータブロックを無視しました!  (id = %s)";

// The least bytes of a layer chunk with its blocks: its head, no title, and one fill chunk for
// a layer of one block.
constexpr uint64_t kLeastLayerBytes =
    SChunkHead::cBytes + cKlyHeaderBytes + SChunkHead::cBytes + SPviBlockHead::kBytes + 4;

// What the chunk loop met.
struct SChunkTally {
    int32_t layers = 0;   // layer chunks, read or not
    int32_t masks = 0;    // mask chunks, read or not
    int32_t unknown = 0;  // chunks of unknown tags
    uint32_t lastUnknown = 0;
};

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withCode(const char* format, int32_t code) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, int(code));
    return buf;
}

// The file opened for reading, others allowed to read: 0, 4 missing, 6 cannot be opened.
int32_t openForReading(const std::string& path, std::unique_ptr<TFileStream>& file) {
    if (!platform::fileExists(path)) return cChunkNoFile;
    file = TFileStream::open(path, fmOpenRead | fmShareDenyWrite);
    return file != nullptr ? cChunkOK : cChunkCannotOpen;
}

int32_t readEventPart(TStream& s, int64_t start, TPaper& paper, IProgressWindow* progress) {
    if (progress != nullptr) progress->setMsg2("イベントデータをロードしています...");
    if (!s.SetPosition(start)) return cChunkSeekFailed;
    const int32_t code = readEventChunk(s, paper, progress);
    CEventMngr* events = paper.eventMngr();
    if (code != cChunkOK) {
        s.SetPosition(start + int64_t(SChunkHead::cBytes));
        showWarningMsg(kMsgEventsDropped);
        if (events != nullptr) events->stopRecording();
    } else if (events != nullptr && events->isProtected()) {
        events->stopRecording();
    }
    return code;
}

// One chunk whose head was just read at start: the code of its reader.
int32_t readChunk(TStream& s, const SChunkHead& head, int64_t start, TPaper& paper, bool wide,
                  IProgressWindow* progress, SChunkTally& tally) {
    int32_t code = cChunkOK;
    switch (head.tag) {
        case cTagPLYR:
            ++tally.layers;
            code = readLayerChunk(s, head, paper, wide, progress);
            if (code != cChunkOK) showWarningMsg(setLoadFailedText("レイヤ", code));
            return code;
        case cTagPMSK:
            ++tally.masks;
            code = readMaskChunk(s, head, paper, wide, progress);
            if (code != cChunkOK) showWarningMsg(setLoadFailedText("マスク", code));
            return code;
        case cTagPEVP:
        case cTagPEVS:
            return readEventPart(s, start, paper, progress);
        case cTagPTNL:
            return cChunkThumbnail;
        case cTagPBIM:
        case cTagPBMK:
        case cTagPBEV:
            return cChunkStrayBlock;
        default:
            ++tally.unknown;
            tally.lastUnknown = head.tag;
            return cChunkWrongTag;
    }
}

// The chunks from the stream's position to the end of the file: the first failure, 0 when
// every chunk was read or skipped as it should be.
int32_t readChunks(TStream& s, TPaper& paper, bool wide, IProgressWindow* progress,
                   SChunkTally& tally) {
    const int64_t length = s.Size();
    int32_t result = cChunkOK;
    for (;;) {
        const int64_t start = s.Position();
        if (start < 0 || start >= length) break;
        SChunkHead head;
        if (readChunkHead(s, head) != cChunkOK) {
            if (result == cChunkOK) result = cChunkShortRead;
            break;
        }
        int32_t code = readChunk(s, head, start, paper, wide, progress, tally);
        bool stop = false;
        if (code != cChunkOK) {
            // Past a chunk that was not read, by its size.
            const int64_t next = start + int64_t(SChunkHead::cBytes) + int64_t(head.size);
            if (next > length) {
                code = cChunkPastEnd;
                stop = true;
            } else if (!s.SetPosition(next)) {
                code = cChunkSeekFailed;
                stop = true;
            }
        }
        const bool skipped = code == cChunkThumbnail || code == cChunkStrayBlock;
        if (result == cChunkOK && code != cChunkOK && !skipped) result = code;
        if (stop) break;
    }
    if (tally.unknown > 0) {
        char buf[200];
        std::snprintf(buf, sizeof buf, kMsgUnknownChunks, int(tally.unknown),
                      chunkTagText(tally.lastUnknown).c_str());
        showWarningMsg(buf);
    }
    return result;
}

// The end of loading: caption counters, the layer and the mask a document needs, the current
// mask and layer.
void finishLoad(TPaper& paper, const SPviHeader& h, TFlowImage* flow) {
    if (paper.layerMngr() != nullptr && (h.flags & cPviLayerCaption) != 0)
        paper.layerMngr()->resetTotalNum(h.layerCaption);
    CMaskMngr* masks = paper.maskMngr();
    if (masks != nullptr && (h.flags & cPviMaskCaption) != 0) masks->resetTotalNum(h.maskCaption);
    if (paper.getLayerCount() == 0) paper.CreateLayer(0, LM_STD, 255, true);
    if (masks != nullptr) {
        if (masks->getMaskCount() == 0) {
            masks->resetTotalNum(0);
            masks->setCurIndex(0);
        } else {
            const int32_t cur = masks->chkIndex(h.currentMask) ? h.currentMask : 0;
            masks->setCurIndex(cur);
            masks->createAnts(paper.paperSize(), cur);
            paper.setVisMask((h.flags & cPviMaskVisible) != 0);
            paper.setEnbMask((h.flags & cPviMaskEnabled) != 0);
        }
    }
    const int32_t active = paper.isIndexValid(h.activeLayer) ? h.activeLayer : 0;
    paper.EventLayerActive(flow, active);
    paper.UpdateVRAM(false, true);
    paper.eventBeginRecording();
}

}  // namespace

int32_t loadLayeredImageFile(const std::string& path, TPaper& paper) {
    std::unique_ptr<TFileStream> file;
    if (const int32_t c = openForReading(path, file); c != cChunkOK) return c;
    return loadLayeredImage(*file, path, paper);
}

int32_t loadLayeredImage(TStream& s, const std::string& path, TPaper& paper) {
    try {
        SPviHeader h;
        if (const int32_t c = readImageHeader(s, h); c != cChunkOK) return c;
        const int32_t layers =
            (h.flags & cPviLayerCount) != 0 ? std::max<int32_t>(0, h.layerCount) : 0;
        const int32_t masks =
            (h.flags & cPviMaskCount) != 0 ? std::max<int32_t>(0, h.maskCount) : 0;
        // A header that counts layers with not even one behind it makes no document: the
        // paper it states is made only when the file holds data for it.
        if (layers > 0 && !chunkBytesLeft(s, kLeastLayerBytes)) return cChunkShortRead;
        const std::unique_ptr<IProgressWindow> progress =
            startProgressDlg(layers + masks, "画像ロード中 (" + fileNameOf(path) + ")", "");
        TFlowImage* flow = paper.getActiveFlow();
        if (!paper.EventEditCreate(path, flow, h.width, h.height, h.dpi,
                                   (h.flags & cPviNoCanvas) != 0, true))
            return cChunkLayerCreate;
        paper.setVisBGPat((h.flags & cPviBGPattern) != 0);
        paper.DeleteLayer(0);
        paper.changePaperColor(h.paperColor);
        if (paper.maskMngr() != nullptr) paper.maskMngr()->deleteAll();

        SChunkTally tally;
        int32_t code = readChunks(s, paper, h.wideTitles(), progress.get(), tally);
        // A file that ends before everything its header counts is incomplete.
        if (code == cChunkOK && (tally.layers < layers || tally.masks < masks))
            code = cChunkShortRead;
        if (code != cChunkOK) showWarningMsg(withCode(kMsgLoadError, code));
        finishLoad(paper, h, flow);
        return code;
    } catch (...) {
        return cChunkException;
    }
}

int32_t readImageFileThumbnail(const std::string& path, TMTC& image, sSize& docSize) {
    std::unique_ptr<TFileStream> file;
    if (const int32_t c = openForReading(path, file); c != cChunkOK) return c;
    try {
        SPviHeader h;
        if (const int32_t c = readImageHeader(*file, h); c != cChunkOK) return c;
        docSize = sSize{h.width, h.height};
        bool found = false;
        return findThumbnailImage(*file, image, found);
    } catch (...) {
        return cChunkException;
    }
}
