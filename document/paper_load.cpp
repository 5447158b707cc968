/*
 * Loads a drawing file into the paper: a header, layer records with run-coded pixels, and an
 * optional event part at the end of the file. LoadFromFile2 opens the file and loadYhb does the
 * work in two passes. checkYhbLayers first walks the layer records without decoding them, and only
 * when the announced lengths fit does loadYhb recreate the document and read the same records
 * again for their pixels. Both passes must agree on the record layout, so both go through
 * parseYhbLayerRecord. SaveToFile2 and LoadFromFile only show a message and return false.
 */
#include <memory>
#include <vector>

#include "base/stream.h"
#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/oldest/yhbfile.h"
#include "document/paper.h"
#include "events/legacyevent.h"
#include "foundation/layermode.h"
#include "foundation/tmtc.h"
#include "platform/filestream.h"

namespace {

const char* const kMsgNotImplemented = "not implemented!";
const char* const kMsgUnknownFormat = "未知の形式です！";
const char* const kMsgEventPartBroken = "イベントデータ部が壊れています! イベント出力は無効です...";
// The largest event part read into memory.
constexpr uint32_t kMaxEventPartBytes = uint32_t(1) << 30;

// Walks the layer records from the stream's position, checking each record's layer mode and
// each announced length against the bytes left; the end of the last pixel block, or -1 when a
// mode is not a layer mode or the file ends early.
int64_t checkYhbLayers(TStream& s, int64_t size, int32_t count) {
    // The caller has just read the header, so the walk starts at the first layer record.
    int64_t pos = s.Position();
    uint8_t rec[kYhbLayerRecordBytes];
    for (int32_t i = 0; i < count; ++i) {
        if (size - pos < int64_t(kYhbLayerRecordBytes) || !s.ReadBuffer(rec, sizeof rec)) return -1;
        pos += int64_t(kYhbLayerRecordBytes);
        const SYhbLayerRecord r = parseYhbLayerRecord(rec);
        // Comparing with the bytes left keeps pos within the file: in a file of 1000 bytes with
        // pos at 400, a dataLength of 700 exceeds the 600 left and gives -1.
        if (!isValidLayerMode(r.mode) || int64_t(r.dataLength) > size - pos) return -1;
        pos += r.dataLength;
        if (!s.SetPosition(pos)) return -1;
    }
    return pos;
}

}  // namespace

bool TPaper::SaveToFile2(const std::string& filename, int32_t version, ILegacyEventPacket* event) {
    (void)filename;
    (void)version;
    (void)event;
    showWarningMsg(kMsgNotImplemented);
    return false;
}

bool TPaper::LoadFromFile(TFlowImage* flow, const std::string& filename) {
    (void)flow;
    (void)filename;
    showWarningMsg(kMsgNotImplemented);
    return false;
}

bool TPaper::LoadFromFile2(TFlowImage* flow, const std::string& filename,
                           ILegacyEventPacket* event) {
    // The share mode asks that nobody writes to the file while it is open; the second pass relies
    // on finding what the first one checked.
    const std::unique_ptr<TFileStream> file =
        TFileStream::open(filename, fmOpenRead | fmShareDenyWrite);
    if (file == nullptr) return false;
    return loadYhb(flow, *file, filename, event);
}

bool TPaper::loadYhb(TFlowImage* flow, TStream& s, const std::string& filename,
                     ILegacyEventPacket* event) {
    if (m_lists.layerMngr == nullptr) return false;
    const int64_t size = s.Size();
    uint8_t head[kYhbHeaderBytes];
    if (!s.SetPosition(0) || size < int64_t(kYhbHeaderBytes) || !s.ReadBuffer(head, sizeof head))
        return false;
    SYhbHeader h;
    const eYhbResult hr = parseYhbHeader(head, h);
    // A short header fails without a message, while any other bad header is reported as an unknown
    // format.
    if (hr == yhbShort) return false;
    if (hr != yhbOK) {
        showWarningMsg(kMsgUnknownFormat);
        return false;
    }
    // Everything the header and the records announce is checked before the document changes.
    const int32_t count = int32_t(h.maxLayer) + 1;
    const bool layered = h.storage == 0;
    // maxLayer is the highest index, so a value of 3 means four layers.
    if (layered && count > m_lists.layerMngr->getLimitNum()) {
        showWarningMsg(kMsgUnknownFormat);
        return false;
    }
    const int64_t layersEnd = layered ? checkYhbLayers(s, size, count) : int64_t(kYhbHeaderBytes);
    if (layersEnd < 0) return false;
    // The event part lies at the very end and may not reach back into the layers: with size 10000
    // and layersEnd 7000, at most 3000 bytes are accepted.
    if (int64_t(h.eventLength) > size - layersEnd || h.eventLength > kMaxEventPartBytes)
        return false;
    // Allocated before the document changes, so running out of memory here leaves the paper alone.
    // The one buffer then serves each layer in turn.
    TMTC work(h.width, h.height);
    if (!work.isEnable()) {
        err_memHandler();
        return false;
    }

    if (!EventEditCreate(filename, flow, h.width, h.height, 0, false, true)) return false;
    m_canvas.m_canvascolor = h.canvasColor;
    bool result = false;
    if (layered) {
        // The layer that came with the new paper is removed and the total reset, so that the
        // layers of the file are created from index 0.
        DeleteLayer(0);
        m_lists.layerMngr->resetTotalNum(0);
        // The first pass left the stream behind the last pixel block, so it goes back to the first
        // record.
        result = s.SetPosition(int64_t(kYhbHeaderBytes));
        for (int32_t i = 0; i < count && result; ++i) {
            uint8_t rec[kYhbLayerRecordBytes];
            if (!s.ReadBuffer(rec, sizeof rec)) {
                result = false;
                break;
            }
            const SYhbLayerRecord r = parseYhbLayerRecord(rec);
            const TLayerMode mode = static_cast<TLayerMode>(r.mode);
            const int32_t idx = CreateLayer(i, h.width, h.height, mode, r.opacity, r.visible != 0);
            if (idx < 0) {
                result = false;
                break;
            }
            m_lists.layerMngr->setDefaultCaption(idx, 1);
            // A short pixel block leaves the rest of the layer empty.
            work.fillAll(0);
            CYhbRunDecoder dec(work, h.width, h.height);
            // A failed decode still lets this layer take the pixels decoded so far; the loop
            // condition then stops the loading.
            result = decodeYhbRuns(s, r.dataLength, dec);
            CLayerData* ld = getLayerData(idx);
            ld->imageTC->bltFrom(work, 0, 0, 255);
            ld->imageTC->shrinkMemory();
            setOldMaskMode(idx, mode);
            updatePreview(idx);
        }
        EventLayerActive(flow != nullptr ? flow : getActiveFlow(), h.activeLayer);
    }
    m_state.m_noEventAddMode = h.noEventAdd != 0;
    if (h.eventLength > 0 && event != nullptr) {
        std::vector<uint8_t> part(h.eventLength);
        TEventChecker check;
        bool protect = false;
        // The part is found by counting back from the end of the file, so bytes between the last
        // layer and the events are skipped.
        const bool read = s.SetPosition(size - int64_t(h.eventLength)) &&
                          s.ReadBuffer(part.data(), int64_t(part.size()));
        if (read && event->LoadFromMemory(part, check, protect)) {
            if (protect) m_state.m_lockedMode = true;
            event->AddModeProcedure();
        } else {
            // Broken events do not fail the load: result keeps the outcome of the layers, the
            // events are cleared and adding new ones is switched off.
            showWarningMsg(kMsgEventPartBroken);
            event->EventClear();
            m_state.m_noEventAddMode = true;
        }
    }
    return result;
}
