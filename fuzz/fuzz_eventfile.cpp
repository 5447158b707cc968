// The event file reader: the bytes of an event file, read as the document's loader reads them.
//
// Input: the file's bytes.  The event chunk is found (a thumbnail skipped) and read into event
// managers of 16-byte and of 64 KB segments (only the one whose unit the file states can take a
// packed chunk); the chunk is also read where it stands, as the layered image loader does.  A
// stream read is written again as a plain chunk and read back to the same bytes.  Then the
// file is walked for its colour thumbnail.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "docio/eventfile.h"
#include "events/chunkio.h"
#include "events/eventmngr.h"
#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "fuzz/fuzzcheck.h"

namespace {

using fuzzing::check;

constexpr uint32_t kRingSize = 8;

std::vector<uint8_t> streamOf(const CEventMngr& m) {
    std::vector<uint8_t> b(m.getTopEventPos());
    if (!b.empty())
        check(m.readChunked(0, b.data(), uint32_t(b.size())) == b.size(), "a read stream reads");
    return b;
}

// The chunk at position at of the file into a manager of unit-byte segments.
void readInto(const uint8_t* data, size_t size, int64_t at, uint32_t unit) {
    CEventMngr m(nullptr, 0, unit);
    check(m.changeBufSize(kRingSize, kRingSize) && m.restart(), "an empty manager starts");
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    if (!s.SetPosition(at)) return;
    const int32_t code = readEventChunk(s, m, nullptr);
    if (code != cChunkOK) {
        check(s.Position() == at, "a failed chunk puts the stream back");
        check(m.getCurLength() == 0 && m.EventCount() == 0, "a failed chunk keeps no stream");
        return;
    }
    const uint32_t len = m.getTopEventPos();
    check(m.getCurLength() == len && m.EventCount() <= len / 2, "a read stream is whole");
    check(m.getFileVersion() <= cEventFileMaxVersion, "the version is one a file may state");
    check(s.Position() <= int64_t(size), "the reader stays inside the file");

    // Written again as a plain chunk, the same stream reads back.
    std::vector<uint8_t> out(size_t(SEventChunkHead::cBytes) + len + 4);
    CFixedMemStream w(out.data(), int64_t(out.size()));
    check(
        writeEventChunkData(w, m, sSize{1, 1}, -1, m.getFileVersion(), false, nullptr) == cChunkOK,
        "a read stream is written again");
    CEventMngr again(nullptr, 0, unit);
    check(again.changeBufSize(kRingSize, kRingSize) && again.restart(), "a second manager starts");
    CFixedMemStream r(out.data(), w.Position());
    check(readEventChunk(r, again, nullptr) == cChunkOK, "the written chunk reads back");
    check(streamOf(again) == streamOf(m) && again.EventCount() == m.EventCount(),
          "the written chunk holds the same stream");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    SEventChunkHead head;
    if (findEventChunk(s, head) == cChunkOK) {
        const int64_t at = s.Position() - int64_t(SEventChunkHead::cBytes);
        check(at >= 0, "the event chunk lies inside the file");
        readInto(data, size, at, 16);
        readInto(data, size, at, 65536);
    }
    readInto(data, size, 0, 16);

    CFixedMemStream t(const_cast<uint8_t*>(data), int64_t(size));
    TMTC image;
    bool found = false;
    if (findThumbnailImage(t, image, found) == cChunkOK && found) {
        check(image.isEnable() && image.m_dwWidth >= 1 && image.m_dwWidth <= 10000 &&
                  image.m_dwHeight >= 1 && image.m_dwHeight <= 10000,
              "a thumbnail has sides of 1 to 10000");
    }
    return 0;
}
