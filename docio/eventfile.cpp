// Event files: the writer that saves a document's recorded events and the readers that load
// them into the document's event manager for playback.

#include "docio/eventfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "base/bytebuffer.h"
#include "base/warningbox.h"
#include "document/host/progresswindow.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "events/eventmngr.h"
#include "platform/cursor.h"
#include "platform/datapack.h"
#include "platform/filestream.h"
#include "platform/filesystem.h"

namespace {

constexpr uint32_t cPackedTag = chunkTag("PEVP");
constexpr uint32_t cBlockTag = chunkTag("PBEV");
constexpr uint32_t cPlainTag = chunkTag("PEVS");
constexpr uint32_t cThumbTag = chunkTag("PTNL");

// A chunk's size field leaves out its own tag and size, 8 bytes, so each Rest constant is the head
// length less 8. The packed head states 48 whatever follows it, because its blocks are chunks with
// sizes of their own.
constexpr uint32_t cPackedHeadBytes = 56;
constexpr uint32_t cPackedSize = cPackedHeadBytes - SChunkHead::cBytes;  // 48
constexpr uint32_t cBlockHeadBytes = 28;
constexpr uint32_t cBlockHeadRest = cBlockHeadBytes - SChunkHead::cBytes;          // 20
constexpr uint32_t cPlainHeadRest = SEventChunkHead::cBytes - SChunkHead::cBytes;  // 32
// The growing buffer the blocks are packed into starts at this size.
constexpr size_t cPackBufferStart = 65536;
// Bytes a stated unpacked length may go beyond what the packed bytes can give.
constexpr uint64_t cUnpackSlack = 64;
// The thumbnail is scrambled for stream versions above this one.
constexpr int32_t cPlainThumbnailVersion = 15;

constexpr const char* kMsgSaving = "%s保存中 (%s)";
constexpr const char* kMsgSavingPart = "%sを保存しています...";
constexpr const char* kMsgLoading = "%sロード中 (%s)";
constexpr const char* kMsgLoadingPart = "%sをロードしています...";
constexpr const char* kWordEvents = "イベント";
constexpr const char* kWordThumbnail = "サムネイル";
constexpr const char* kWordEventData = "イベントデータ";
constexpr const char* kMsgFinNotRemoved = "Alert: failed to remove EventFin!";

// fmt with its %s filled by a and then b.
std::string fillText(const char* fmt, const std::string& a, const std::string& b = "") {
    // The first snprintf only measures; its count leaves out the terminator, hence the extra byte
    // that the last resize cuts off again. A format with a single %s ignores b, and an empty or
    // failed result gives back fmt unfilled.
    const int n = std::snprintf(nullptr, 0, fmt, a.c_str(), b.c_str());
    if (n <= 0) return fmt;
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, a.c_str(), b.c_str());
    out.resize(size_t(n));
    return out;
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Anything outside 0..49 is stated as 49: 15 stays 15, while -1 and 50 both become 49. The readers
// refuse a higher number, so no file written here is turned down for its version.
uint16_t statedVersion(int32_t version) {
    return version >= 0 && version <= int32_t(cEventFileMaxVersion) ? uint16_t(version)
                                                                    : cEventFileMaxVersion;
}

// The head of an event chunk (the first 40 bytes of either kind).
void putEventChunkHead(ByteWriter& w, const SEventChunkHead& h) {
    // The order and widths must match the offsets in parseEventChunkHead: four u32, four u16, two
    // u32 and 8 zero bytes make 40.
    w.u32(h.tag);
    w.u32(h.size);
    w.u32(h.width);
    w.u32(h.height);
    w.u16(h.version);
    w.u16(h.flags);
    w.u16(5);
    w.u16(5);
    w.u32(h.eventCount);
    w.u32(h.streamLength);
    w.zeros(8);
}

// b must hold at least 32 bytes. Nothing is judged here, so each caller checks tag, size, version
// and lengths itself; the u16 pair at 20 and the zero bytes from 32 on are passed over.
SEventChunkHead parseEventChunkHead(const uint8_t* b) {
    SEventChunkHead h;
    h.tag = loadLE32(b);
    h.size = loadLE32(b + 4);
    h.width = loadLE32(b + 8);
    h.height = loadLE32(b + 12);
    h.version = loadLE16(b + 16);
    h.flags = loadLE16(b + 18);
    h.eventCount = loadLE32(b + 24);
    h.streamLength = loadLE32(b + 28);
    return h;
}

bool writeBytes(TStream& s, const ByteWriter& w) {
    return s.WriteBuffer(w.data().data(), int64_t(w.size()));
}

// ---- writers ----

SEventChunkHead eventChunkHeadOf(const CEventMngr& m, const sSize& doc, uint32_t tag, uint32_t size,
                                 int32_t version, uint16_t flags) {
    SEventChunkHead h;
    h.tag = tag;
    h.size = size;
    h.width = uint32_t(doc.x);
    h.height = uint32_t(doc.y);
    h.version = statedVersion(version);
    h.flags = flags;
    // Count and length are read at the moment of the call, so the stream must not change between
    // here and the last byte written.
    h.eventCount = m.EventCount();
    h.streamLength = m.getTopEventPos();
    return h;
}

// Writes the head, then cuts the stream into pieces of the recorder's unit length and packs each
// as a block of its own. A failure on the way leaves the head and the earlier blocks in s;
// saveEventFile copes with that by never putting such a temporary file in place.
int32_t writePackedEvents(TStream& s, const CEventMngr& m, const sSize& doc, int32_t flags,
                          int32_t version, IProgressWindow* progress) {
    const uint32_t length = m.getTopEventPos();
    const uint32_t unit = m.getUnitLength();
    // Leaves before the first byte goes out, so an empty stream puts nothing into s.
    if (length == 0 || m.getSegCount() == 0) return cChunkNoEvents;
    // Rounded up, in 64 bits so that a length near the u32 limit cannot wrap. With length 2500 and
    // unit 1000 this is 3499 / 1000 = 3, and the loop below writes blocks of 1000, 1000 and 500
    // bytes.
    const uint32_t blocks = uint32_t((uint64_t(length) + unit - 1) / unit);

    ByteWriter head;
    const uint16_t fileFlags = flags == -1 ? cEventFileDefaultFlags : uint16_t(flags);
    putEventChunkHead(head, eventChunkHeadOf(m, doc, cPackedTag, cPackedSize, version, fileFlags));
    head.u32(blocks);
    head.u32(unit);
    head.zeros(8);
    if (!writeBytes(s, head)) return cChunkShortWrite;

    std::vector<uint8_t> segment;
    std::vector<uint8_t> packed;
    try {
        segment.resize(unit);
        packed.reserve(cPackBufferStart);
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    }
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(unit, length - done);
        // The head has already promised the full length, so a piece that comes back short ends the
        // write.
        if (m.readChunked(done, segment.data(), n) != n) return cChunkSegmentShort;
        if (platform::packToVector(segment.data(), n, packed) != GDLLERR_NOTHING)
            return cChunkNoMemory;
        const uint32_t packedLength = uint32_t(packed.size());
        const uint32_t padding = chunkPadding(packedLength);
        ByteWriter block;
        block.u32(cBlockTag);
        // With 101 packed bytes the padding is 3 and the size 20 + 101 + 3 = 124; the whole block
        // then takes 132 bytes and the next one starts on a multiple of 4.
        block.u32(cBlockHeadRest + packedLength + padding);
        block.u32(done);
        block.u32(n);
        block.u32(packedLength);
        block.zeros(8);
        if (!writeBytes(s, block) || !s.WriteBuffer(packed.data(), packedLength) ||
            writeChunkPadding(s, padding) != cChunkOK)
            return cChunkShortWrite;
        done += n;
        progressIncStep(progress, 1);
    }
    return cChunkOK;
}

// The stream goes out unpacked behind a single head. Unlike the packed writer this one does not
// refuse a length of 0.
int32_t writePlainEvents(TStream& s, const CEventMngr& m, const sSize& doc, int32_t version) {
    const uint32_t length = m.getTopEventPos();
    const uint32_t padding = chunkPadding(length);
    // Summed in 64 bits because the size field has only 32: a length of 4294967290 with 2 bytes of
    // padding gives 4294967324, which is refused before anything is written.
    const uint64_t size = uint64_t(cPlainHeadRest) + length + padding;
    if (size > UINT32_MAX) return cChunkWrongSize;
    ByteWriter head;
    // The flags are always 0 here, as readPlainEvents rejects any other value.
    putEventChunkHead(head, eventChunkHeadOf(m, doc, cPlainTag, uint32_t(size), version, 0));
    if (!writeBytes(s, head)) return cChunkShortWrite;
    if (m.saveDataAll(s) != length) return cChunkShortWrite;
    return writeChunkPadding(s, padding);
}

// ---- readers ----

// Appends one event block read at the stream's position, of which expected stream bytes are
// still awaited; n becomes its length.  The buffers are reused from block to block.
int32_t readEventBlock(TStream& s, CEventMngr& m, uint32_t expected, std::vector<uint8_t>& packed,
                       std::vector<uint8_t>& out, uint32_t& n) {
    uint8_t b[cBlockHeadBytes];
    if (!s.ReadBuffer(b, sizeof b)) return cChunkShortRead;
    if (loadLE32(b) != cBlockTag) return cChunkWrongTag;
    // The block's stated position, at offset 8, is not looked at: blocks are appended in the order
    // in which they stand in the file.
    const uint32_t size = loadLE32(b + 4);
    const uint32_t unpacked = loadLE32(b + 12);
    const uint32_t packedLength = loadLE32(b + 16);
    // Must come before the subtraction, which would wrap to a huge body for a size below 20.
    if (size < cBlockHeadRest) return cChunkWrongSize;
    const uint32_t body = size - cBlockHeadRest;
    if (packedLength > body) return cChunkWrongSize;
    if (unpacked > m.getUnitLength()) return cChunkUnitLength;
    // A block must bring stream bytes, and no more than are still awaited.
    if (unpacked == 0 || unpacked > expected) return cChunkWrongSize;
    // Limits the output buffer by what the packed bytes could yield, so that a tiny block cannot
    // ask for a large allocation.
    if (unpacked > uint64_t(packedLength) * platform::kMaxUnpackRatio + cUnpackSlack)
        return cChunkWrongSize;
    // Checked before the buffers grow, so a false size costs no memory.
    if (!chunkBytesLeft(s, body)) return cChunkShortRead;
    try {
        packed.resize(body);
        out.resize(unpacked);
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    }
    // Reads the padding along with the packed bytes, which leaves the stream at the next block;
    // only the first packedLength bytes are unpacked.
    if (!s.ReadBuffer(packed.data(), body)) return cChunkShortRead;
    // The block must unpack to exactly its stated length.
    if (platform::unpackData(packed.data(), packedLength, out.data(), unpacked) != GDLLERR_NOTHING)
        return cChunkWrongSize;
    if (m.writeDataEx(out.data(), unpacked) != unpacked) return cChunkEventBlock;
    n = unpacked;
    return cChunkOK;
}

// Checks the head completely, then empties the recorder and appends block after block. A failure
// before restart leaves the recorder's old stream alone; a failure reported after it leaves the
// recorder empty.
int32_t readPackedEvents(TStream& s, CEventMngr& m, IProgressWindow* progress) {
    uint8_t b[cPackedHeadBytes];
    if (!s.ReadBuffer(b, sizeof b)) return cChunkShortRead;
    const SEventChunkHead h = parseEventChunkHead(b);
    if (const int32_t code = checkChunkTagSize(SChunkHead{h.tag, h.size}, cPackedTag, cPackedSize);
        code != cChunkOK)
        return code;
    if (h.version > cEventFileMaxVersion) return cChunkVersion;
    const uint32_t blocks = loadLE32(b + 40);
    const uint32_t unit = loadLE32(b + 44);
    if (!m.isInitOK()) return cChunkNoRecorder;
    if (blocks == 0) return cChunkNoEvents;
    // Blocks are not cut anew for another segment size, so the file's unit must be the recorder's
    // own.
    if (unit != m.getUnitLength()) return cChunkUnitLength;
    // The counts must agree with each other before the recorder is touched: the blocks hold the
    // stream, the stream fits the recorder, and every event holds a packet of 2 bytes or more.
    if (uint64_t(blocks) * unit < h.streamLength || h.streamLength > m.getMaxStreamLength() ||
        h.eventCount > h.streamLength / 2)
        return cChunkWrongSize;
    // The old stream is given up here, which is why all checks that need only the head stand
    // above.
    if (!m.restart()) return cChunkNoRecorder;
    // The progress range is a signed 32-bit number; the limit keeps a larger block count from
    // turning negative.
    progressReset(progress, int32_t(std::min<uint32_t>(blocks, INT32_MAX)), 0);

    std::vector<uint8_t> packed;
    std::vector<uint8_t> out;
    uint32_t got = 0;
    int32_t code = cChunkOK;
    // The loop runs on bytes, not on the block count. Each block brings at least 1 byte and never
    // more than is awaited, so got rises to exactly streamLength. A length of 0 skips the loop and
    // setupPlayPos and loads as an empty stream; the check above has then forced the event count
    // to 0.
    while (got < h.streamLength) {
        const int64_t at = s.Position();
        uint32_t n = 0;
        code = readEventBlock(s, m, h.streamLength - got, packed, out, n);
        if (code != cChunkOK) {
            s.SetPosition(at);
            break;
        }
        got += n;
        progressIncStep(progress, 1);
    }
    // A stream read in part is not kept: its events cannot be told apart from the rest.
    if (code != cChunkOK || (got > 0 && !m.setupPlayPos(got, h.eventCount))) {
        m.restart();
        // A block's own error code goes first; cChunkEventBlock here means that all bytes arrived
        // but setupPlayPos refused them.
        return code != cChunkOK ? code : cChunkEventBlock;
    }
    // The cast loses nothing, since versions above 49 were refused. Version and flags are set only
    // once the stream has been accepted.
    m.setFileVersion(uint8_t(h.version));
    m.setFileFlags(h.flags);
    return cChunkOK;
}

int32_t readPlainEvents(TStream& s, CEventMngr& m) {
    uint8_t b[SEventChunkHead::cBytes];
    if (!s.ReadBuffer(b, sizeof b)) return cChunkShortRead;
    const SEventChunkHead h = parseEventChunkHead(b);
    if (h.tag != cPlainTag) return cChunkWrongTag;
    if (h.version > cEventFileMaxVersion) return cChunkVersion;
    if (h.flags != 0) return cChunkUnsupported;
    // Also keeps the padding subtraction further down from going below zero.
    if (uint64_t(h.size) < uint64_t(h.streamLength) + cPlainHeadRest) return cChunkWrongSize;
    if (!m.isInitOK()) return cChunkNoRecorder;
    if (m.loadData(s, h.streamLength, h.eventCount) != h.streamLength) {
        m.restart();
        return cChunkPlainEvents;
    }
    // Taken from the size field, not worked out from the length: size 136 with 101 stream bytes
    // leaves 136 - 32 - 101 = 3 to skip.
    const uint32_t padding = h.size - cPlainHeadRest - h.streamLength;
    // The bytes left are checked before the seek, so a size reaching beyond the end is reported as
    // such. The events are loaded by then, hence the restart.
    if (!chunkBytesLeft(s, padding) || s.Seek(padding, soCurrent) < 0) {
        m.restart();
        return cChunkPastEnd;
    }
    m.setFileVersion(uint8_t(h.version));
    m.setFileFlags(h.flags);
    return cChunkOK;
}

// The closing event appended to the document's stream for a file, and removed again when the
// scope ends.
class CEventFinScope {
  public:
    CEventFinScope(TPaper& paper, CEventMngr& m) : m_mngr(m) {
        // Runs whether or not the push then succeeds, and the destructor does not undo it.
        paper.disposeRedo();
        m_pushed = m.pushEventFin();
    }
    ~CEventFinScope() {
        // Removes only what was pushed. A destructor has no result to return, so a failed removal
        // can only be shown as a warning.
        if (m_pushed && !m_mngr.removeEventFin()) showWarningMsg(kMsgFinNotRemoved);
    }
    // A copy would remove the closing event a second time.
    CEventFinScope(const CEventFinScope&) = delete;
    CEventFinScope& operator=(const CEventFinScope&) = delete;
    bool pushed() const { return m_pushed; }

  private:
    CEventMngr& m_mngr;
    bool m_pushed = false;
};

// Whether the document's stream may be written: a manager that records a stream without fault.
CEventMngr* savableMngr(TPaper& paper) {
    // Both callers ask this before they append the closing event, so a refused document is left
    // unchanged.
    CEventMngr* m = paper.eventMngr();
    if (m == nullptr || m->Status() != esRecording || !m->canSaveStream()) return nullptr;
    return m;
}

// The file's content: the thumbnail when asked, then the event chunk; true when the event
// chunk was written whole.
bool writeEventFileContent(TStream& s, TPaper& paper, CEventMngr& m, bool withThumbnail,
                           int32_t flags, int32_t version, bool packed, IProgressWindow* progress) {
    // The thumbnail has to come first: findEventChunk skips one such chunk in front of the event
    // chunk and looks no further.
    if (withThumbnail) {
        progressSetMsg2(progress, fillText(kMsgSavingPart, kWordThumbnail));
        // A failed thumbnail leaves nothing in the file; the save goes on without it.
        writePaperThumbnail(s, paper, version > cPlainThumbnailVersion);
        progressIncStep(progress, 1);
    }
    progressSetMsg2(progress, fillText(kMsgSavingPart, kWordEventData));
    return writeEventChunkData(s, m, paper.paperSize(), flags, version, packed, progress) ==
           cChunkOK;
}

}  // namespace

// ---- chunks ----

int32_t writeEventChunkData(TStream& s, const CEventMngr& mngr, const sSize& doc, int32_t flags,
                            int32_t version, bool packed, IProgressWindow* progress) {
    // A broken stream is never written as valid event data.
    if (!mngr.canSaveStream()) return cChunkNoRecorder;
    // Exceptions end here as result codes; bytes already written to s stay there.
    try {
        return packed ? writePackedEvents(s, mngr, doc, flags, version, progress)
                      : writePlainEvents(s, mngr, doc, version);
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    } catch (...) {
        return cChunkException;
    }
}

int32_t writeEventChunk(TStream& s, TPaper& paper, int32_t flags, int32_t version, bool packed,
                        IProgressWindow* progress) {
    CEventMngr* m = savableMngr(paper);
    if (m == nullptr) return cChunkNoRecorder;
    // Lives until the return below has finished writing, so the closing event is in the stream for
    // the whole write and is taken out afterwards.
    const CEventFinScope fin(paper, *m);
    if (!fin.pushed()) return cChunkNoRecorder;
    return writeEventChunkData(s, *m, paper.paperSize(), flags, version, packed, progress);
}

int32_t findEventChunk(TStream& s, SEventChunkHead& head) {
    const int64_t start = s.Position();
    SChunkHead first;
    if (readChunkHead(s, first) != cChunkOK) return cChunkShortRead;
    if (first.tag == cThumbTag) {
        // The size leaves out the 8 head bytes: a thumbnail of size 1000 at position 0 puts the
        // next chunk at 1008. The sum is made in 64 bits, so a large size cannot wrap back into
        // the file.
        const int64_t next = start + int64_t(SChunkHead::cBytes) + int64_t(first.size);
        if (next > s.Size()) return cChunkPastEnd;
        if (!s.SetPosition(next)) return cChunkSeekFailed;
    } else if (!s.SetPosition(start)) {
        return cChunkSeekFailed;
    }
    uint8_t b[SEventChunkHead::cBytes];
    if (!s.ReadBuffer(b, sizeof b)) return cChunkShortRead;
    const SEventChunkHead h = parseEventChunkHead(b);
    if (h.tag != cPackedTag && h.tag != cPlainTag) return cChunkWrongTag;
    // Set only on success. Nothing but the tag has been checked, so sizes, version and lengths are
    // still as the file states them.
    head = h;
    return cChunkOK;
}

int32_t readEventChunk(TStream& s, CEventMngr& mngr, IProgressWindow* progress) {
    const int64_t start = s.Position();
    int32_t code = cChunkOK;
    try {
        SChunkHead head;
        code = readChunkHead(s, head);
        // The first 8 bytes are only a look ahead to choose the reader; both readers take the head
        // from its beginning.
        if (code == cChunkOK) code = s.SetPosition(start) ? cChunkOK : cChunkSeekFailed;
        if (code == cChunkOK) {
            if (head.tag == cPackedTag)
                code = readPackedEvents(s, mngr, progress);
            else if (head.tag == cPlainTag)
                code = readPlainEvents(s, mngr);
            else
                code = cChunkWrongTag;
        }
    } catch (const std::bad_alloc&) {
        code = cChunkNoMemory;
    } catch (...) {
        code = cChunkException;
    }
    // Undoes the readers' progress through the stream, so the caller can try something else at the
    // same place.
    if (code != cChunkOK) s.SetPosition(start);
    return code;
}

int32_t readEventChunk(TStream& s, TPaper& paper, IProgressWindow* progress) {
    if (paper.eventMngr() == nullptr) return cChunkNoRecorder;
    return readEventChunk(s, *paper.eventMngr(), progress);
}

// ---- files ----

bool saveEventFile(const std::string& path, TPaper& paper, bool withThumbnail, int32_t flags,
                   int32_t version, bool packed) {
    CEventMngr* m = savableMngr(paper);
    if (m == nullptr) return false;
    const CEventFinScope fin(paper, *m);
    if (!fin.pushed()) return false;

    platform::WaitCursorScope wait;
    // Counted with the closing event already in the stream, since appending it may change the
    // number of segments.
    const int32_t steps = int32_t(m->getDataSegCount()) + (withThumbnail ? 1 : 0);
    std::unique_ptr<IProgressWindow> progress =
        startProgressDlg(steps, fillText(kMsgSaving, kWordEvents, fileNameOf(path)), "");
    // Declared outside the try so that abandonSave can reach it on every path, also after an
    // exception.
    platform::PendingSave save;
    bool ok = false;
    try {
        if (platform::beginSave(path, save)) {
            std::unique_ptr<TFileStream> fs =
                TFileStream::open(save.tempPath, fmOpenReadWrite | fmShareExclusive);
            if (fs != nullptr)
                ok = writeEventFileContent(*fs, paper, *m, withThumbnail, flags, version, packed,
                                           progress.get());
            // Closes the temporary file before finishSave moves it over the target.
            fs.reset();
            // The old file is replaced only by a whole new one.
            ok = ok && platform::finishSave(save);
        }
    } catch (...) {
        ok = false;
    }
    // Also runs after a successful finishSave, and so relies on abandonSave leaving a finished
    // save alone.
    platform::abandonSave(save);
    return ok;
}

int32_t loadEventFile(const std::string& path, TPaper& paper) {
    if (!platform::fileExists(path)) return cChunkNoFile;
    CEventMngr* m = paper.eventMngr();
    // Settled before the progress window opens and before the file is touched.
    if (m == nullptr || !m->isInitOK()) return cChunkNoRecorder;
    std::unique_ptr<IProgressWindow> progress =
        startProgressDlg(1, fillText(kMsgLoading, kWordEvents, fileNameOf(path)),
                         fillText(kMsgLoadingPart, kWordEventData));
    std::unique_ptr<TFileStream> fs = TFileStream::open(path, fmOpenRead | fmShareDenyWrite);
    if (fs == nullptr) return cChunkCannotOpen;
    try {
        SEventChunkHead head;
        if (const int32_t code = findEventChunk(*fs, head); code != cChunkOK) return code;
        // findEventChunk stops behind the 40 head bytes, but readEventChunk starts from the tag.
        // Only the position counts here; the head itself is read and checked again.
        if (fs->Seek(-int64_t(SEventChunkHead::cBytes), soCurrent) < 0) return cChunkSeekFailed;
        return readEventChunk(*fs, *m, progress.get());
    } catch (...) {
        return cChunkException;
    }
}

int32_t readEventFileThumbnail(const std::string& path, TMTC& image, sSize& docSize) {
    if (!platform::fileExists(path)) return cChunkNoFile;
    std::unique_ptr<TFileStream> fs = TFileStream::open(path, fmOpenRead | fmShareDenyWrite);
    if (fs == nullptr) return cChunkCannotOpen;
    try {
        SEventChunkHead head;
        // The event chunk is looked for first, so a file without one gives an error code even if
        // it holds a thumbnail.
        if (const int32_t code = findEventChunk(*fs, head); code != cChunkOK) return code;
        docSize = sSize{int32_t(head.width), int32_t(head.height)};
        // The search above has moved past the thumbnail, so the walk has to begin again at the
        // first chunk.
        if (!fs->SetPosition(0)) return cChunkSeekFailed;
        bool found = false;
        // found is not handed on: the result is 0 both with and without a thumbnail, and docSize
        // is filled in either case.
        return findThumbnailImage(*fs, image, found);
    } catch (...) {
        return cChunkException;
    }
}
