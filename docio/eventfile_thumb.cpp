// Thumbnail chunks in a stream: the document's thumbnail written for event files and layered
// image files, the chunk read back, and the walk to the first colour thumbnail.

#include <cstring>
#include <new>
#include <vector>

#include "docio/eventfile.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"

namespace {

// Writes and reads thumbnail chunks on a TStream, between the stream and the ByteWriter/ByteReader
// functions that know the chunk's layout. Writing builds the chunk in memory before the stream is
// touched, and a failed write cuts the stream back to where the chunk began. Reading checks the
// head, loads the whole chunk into a vector and hands it to the reader for raw data, image or
// channel. The search walks from chunk to chunk by their stored sizes and loads the first colour
// thumbnail through the same path.
constexpr uint32_t cThumbTag = chunkTag("PTNL");
// The longer side of a document's thumbnail.
constexpr int32_t cThumbSide = 256;
// The bytes of the head behind its first 8.
constexpr uint32_t cThumbHeadRest = SThumbnailHead::cBytes - SChunkHead::cBytes;

// The stream cut back to start, where a chunk that failed began.
void cutBack(TStream& s, int64_t start) {
    // A negative start means the position could not be read, so there is no known place to cut at.
    // Otherwise everything behind start is dropped, which suits chunks appended at the end of the
    // stream.
    if (start < 0) return;
    s.SetSize(start);
    s.SetPosition(start);
}

// The whole thumbnail chunk at the stream's position into chunk, its head checked first so that
// nothing is allocated for a size the stream cannot hold.
int32_t loadThumbnailChunk(TStream& s, std::vector<uint8_t>& chunk) {
    uint8_t head[SThumbnailHead::cBytes];
    if (!s.ReadBuffer(head, sizeof head)) return cChunkShortRead;
    if (loadLE32(head) != cThumbTag) return cChunkWrongTag;
    const uint16_t kind = loadLE16(head + 8);
    if (kind != SThumbnailHead::cKindPlain && kind != SThumbnailHead::cKindScrambled)
        return cChunkThumbKind;
    // The stored size counts the bytes behind the first 8, so it includes the rest of the
    // thumbnail head. The check below keeps the unsigned subtraction after it from wrapping.
    const uint32_t size = loadLE32(head + 4);
    if (size < cThumbHeadRest) return cChunkWrongSize;
    const uint64_t body = uint64_t(size) - cThumbHeadRest;
    if (!chunkBytesLeft(s, body)) return cChunkShortRead;
    try {
        chunk.assign(sizeof head + body, 0);
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    }
    // The head goes in front of the body again because the readers parse the chunk from its first
    // byte.
    std::memcpy(chunk.data(), head, sizeof head);
    if (!s.ReadBuffer(chunk.data() + sizeof head, int64_t(body))) return cChunkShortRead;
    return cChunkOK;
}

}  // namespace

// Fits the document's proportions into a square of cThumbSide. A 1000 x 500 document gives 256 x
// 128; at 4000 x 10 the short side divides to 0 and is raised to 1. Square and non-positive sizes
// give the full square. The products are 64-bit so that large sides do not overflow.
sSize paperThumbnailSize(const sSize& doc) {
    if (doc.x == doc.y || doc.x <= 0 || doc.y <= 0) return sSize{cThumbSide, cThumbSide};
    if (doc.x > doc.y) {
        const int64_t h = int64_t(doc.y) * cThumbSide / doc.x;
        return sSize{cThumbSide, int32_t(h < 1 ? 1 : h)};
    }
    const int64_t w = int64_t(doc.x) * cThumbSide / doc.y;
    return sSize{int32_t(w < 1 ? 1 : w), cThumbSide};
}

int32_t writeThumbnailChunk(TStream& s, const SThumbnailHead& desc, const uint8_t* pixels) {
    const int64_t start = s.Position();
    ByteWriter w;
    int32_t code = cChunkOK;
    try {
        code = writeThumbnailChunk(w, desc, pixels);
    } catch (const std::bad_alloc&) {
        code = cChunkNoMemory;
    }
    // Nothing has reached the stream yet, so this return needs no cut back.
    if (code != cChunkOK) return code;
    if (!s.WriteBuffer(w.data().data(), int64_t(w.size()))) {
        cutBack(s, start);
        return cChunkShortWrite;
    }
    return cChunkOK;
}

int32_t writePaperThumbnail(TStream& s, TPaper& paper, bool scrambled) {
    const int64_t start = s.Position();
    if (paper.viewImage() == nullptr || !paper.viewImage()->isEnable()) return cChunkNoMemory;
    const sSize doc = paper.paperSize();
    int32_t code = cChunkOK;
    // Kept outside the try block because the grid must be redrawn after success, failure or
    // exception alike.
    const bool grid = paper.visGrid();
    try {
        // The view is reduced without the grid, which is drawn again afterwards.
        if (grid) paper.UpdateVRAM(false, true);
        TMTC thumb;
        const sSize box = paperThumbnailSize(doc);
        // The order matters: the filter reduces the view into thumb, so thumb must already have
        // its size and a usable buffer.
        if (!thumb.Resize(box.x, box.y) || !thumb.isEnable() ||
            !paper.viewImage()->FilterSmallenHQ(thumb)) {
            code = cChunkNoMemory;
        } else {
            thumb.setAlphaAll(255);
            SThumbnailHead desc;
            desc.kind = scrambled ? SThumbnailHead::cKindScrambled : SThumbnailHead::cKindPlain;
            desc.imageKind = SThumbnailHead::cImageColor;
            // The head records the document's full size next to the reduced size of the pixels.
            desc.docWidth = doc.x;
            desc.docHeight = doc.y;
            desc.width = thumb.m_dwWidth;
            desc.height = thumb.m_dwHeight;
            desc.unpackedLength = thumb.getImageDataBytes();
            code = writeThumbnailChunk(s, desc, thumb.m_pBuffer);
        }
    } catch (...) {
        code = cChunkException;
    }
    if (grid) paper.drawOptionalImage();
    // Covers an exception as well; after a short write that was already cut back, this repeats the
    // same cut.
    if (code != cChunkOK) cutBack(s, start);
    return code;
}

namespace {

// One thumbnail chunk loaded from the stream and handed to read, a reader of the chunk's bytes.
template <class Read>
int32_t readThumbnailWith(TStream& s, uint32_t& length, Read&& read) {
    // Cleared first, so a chunk that fails to load reports a length of 0.
    length = 0;
    std::vector<uint8_t> chunk;
    if (const int32_t code = loadThumbnailChunk(s, chunk); code != cChunkOK) return code;
    ByteReader r(chunk.data(), chunk.size());
    return read(r);
}

}  // namespace

int32_t readThumbnailData(TStream& s, SThumbnailHead& head, std::vector<uint8_t>& pixels,
                          uint32_t& length) {
    // The lambda's ByteReader argument selects the overload that parses memory, not this stream
    // overload again.
    return readThumbnailWith(
        s, length, [&](ByteReader& r) { return readThumbnailData(r, head, pixels, length, true); });
}

int32_t readThumbnailImage(TStream& s, SThumbnailHead& head, TMTC& image, uint32_t& length) {
    return readThumbnailWith(
        s, length, [&](ByteReader& r) { return readThumbnailImage(r, head, image, length, true); });
}

int32_t readThumbnailChannel(TStream& s, SThumbnailHead& head, TChannel& ch, uint32_t& length) {
    return readThumbnailWith(
        s, length, [&](ByteReader& r) { return readThumbnailChannel(r, head, ch, length); });
}

// Walks from the current position to the stream's end. Reaching the end without a colour thumbnail
// is cChunkOK with found false, so callers must test both. A colour thumbnail that fails to load
// ends the walk with its error; later ones are not tried.
int32_t findThumbnailImage(TStream& s, TMTC& image, bool& found) {
    found = false;
    const int64_t end = s.Size();
    for (;;) {
        const int64_t pos = s.Position();
        if (pos < 0) return cChunkSeekFailed;
        if (pos >= end) return cChunkOK;
        SChunkHead head;
        if (readChunkHead(s, head) != cChunkOK) return cChunkShortRead;
        if (head.tag == cThumbTag) {
            uint8_t kinds[4];
            if (!s.ReadBuffer(kinds, sizeof kinds)) return cChunkShortRead;
            // The image kind is the second 16-bit field behind the chunk head, after the plain or
            // scrambled kind.
            if (loadLE16(kinds + 2) == SThumbnailHead::cImageColor) {
                // Back to the chunk's start, since the loader reads the head itself.
                if (!s.SetPosition(pos)) return cChunkSeekFailed;
                SThumbnailHead th;
                uint32_t length = 0;
                const int32_t code = readThumbnailImage(s, th, image, length);
                found = code == cChunkOK;
                return code;
            }
        }
        // Counted from pos, so the 4 bytes read from a thumbnail of another kind do not shift the
        // walk. Each step advances by at least the chunk head, so even chunks of size 0 cannot
        // stall the loop. A chunk ending exactly at end is accepted.
        const int64_t next = pos + int64_t(SChunkHead::cBytes) + int64_t(head.size);
        if (next > end) return cChunkPastEnd;
        if (!s.SetPosition(next)) return cChunkSeekFailed;
    }
}
