/*
 * Reads and writes parts of a layered image stream: the document header, title fields and the
 * blocks of layers and masks. Layers and masks share readBlocks and writeBlocks, with an
 * SBlockKind supplying tag, block edge, pixel size and error codes. Writing goes from findRuns
 * through packRun to writeRun, giving chunks that cover the grid in raster order. Reading takes
 * chunks until the grid is full, so a block's place follows from the count of blocks before it.
 */
#include "docio/layeredfile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/bytebuffer.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "foundation/blockimage.h"
#include "foundation/blockvch.h"
#include "foundation/parallel.h"
#include "platform/blockpack.h"
#include "platform/datapack.h"
#include "platform/textconv.h"

// Buffers and size fields use the constants on the right, so a record that grows without its
// constant stops the build here.
static_assert(cRecordBytes<SPviHeader> == SPviHeader::cBodyBytes);
static_assert(cRecordBytes<SPviMaskHead> == SPviMaskHead::kBytes);
static_assert(cRecordBytes<SPviBlockHead> == SPviBlockHead::kBytes);

namespace {

// What differs between the block chunks of layers and of masks.
struct SBlockKind {
    uint32_t tag;
    int32_t unit;          // block edge in pixels
    uint32_t pixelBytes;   // bytes per pixel
    uint32_t fillMask;     // the bits of a fill word the image keeps
    int32_t codeSize;      // stored block size not supported
    int32_t codeNoBlocks;  // a chunk without blocks
    int32_t codeKind;      // unknown block kind
    int32_t codeSum;       // sizes that do not add up
    int32_t codeGet;       // a block could not get memory
};

constexpr SBlockKind kLayerBlocks{cTagPBIM,
                                  CBlockVMTC::kUnit,
                                  4,
                                  0xFFFFFFFFu,
                                  cChunkLayerBlockSize,
                                  cChunkLayerNoBlocks,
                                  cChunkLayerBlockKind,
                                  cChunkLayerBlockSum,
                                  cChunkLayerBlockGet};
constexpr SBlockKind kMaskBlocks{cTagPBMK,
                                 CBlockVCH::kUnit,
                                 1,
                                 0xFFu,
                                 cChunkMaskBlockSize,
                                 cChunkMaskNoBlocks,
                                 cChunkMaskBlockKind,
                                 cChunkMaskBlockSum,
                                 cChunkMaskBlockGet};

constexpr uint32_t kBlockChunkHeadBytes = SChunkHead::cBytes + SPviBlockHead::kBytes;
// The most committed blocks one pixel chunk carries, so that packing needs little memory and
// the runs of a large image can be packed on every core.
constexpr int32_t kMaxPixelRun = 64;
// The most fill colours one chunk carries.
constexpr int32_t kMaxFillRun = 4096;
// Pixel runs packed at once before they are written.
constexpr size_t kPackBatch = 32;

// The pack of grid block k (raster order).
SBlockPack* packAt(CBlockImage& img, int32_t k) {
    // The grid is counted by rows: with 10 blocks across, k = 23 is column 3 of row 2, both from
    // 0.
    const int32_t across = img.getRepSize().x;
    return img.seekBlockBP(k % across, k / across, false);
}
const SBlockPack* packAt(const CBlockImage& img, int32_t k) {
    const int32_t across = img.getRepSize().x;
    return img.getBlockPack(k % across, k / across);
}

// Moves the stream forward by n bytes.
bool skipBytes(TStream& s, int64_t n) {
    if (n == 0) return true;
    const int64_t pos = s.Position();
    return pos >= 0 && s.SetPosition(pos + n);
}

// Reads n bytes (n already checked against the bytes left) into out.
int32_t readInto(TStream& s, std::vector<uint8_t>& out, uint64_t n) {
    try {
        out.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    }
    return n == 0 || s.ReadBuffer(out.data(), int64_t(n)) ? cChunkOK : cChunkShortRead;
}

// What putSource needs to find block k of one unpacked chunk: its grid place is first + k, and its
// bytes start at k * unitBytes.
struct SPutBlocks {
    CBlockImage* img;
    int32_t first;
    const uint8_t* bytes;
    uint32_t unitBytes;
};

const uint8_t* putSource(void* ctx, int32_t k, SBlockPack** pack) {
    const auto* p = static_cast<const SPutBlocks*>(ctx);
    *pack = packAt(*p->img, p->first + k);
    return p->bytes + size_t(k) * p->unitBytes;
}

// The fill colour of a block: memory filled when it has some, else only its bgCol.
void fillBlock(SBlockPack& pack, uint32_t word, uint32_t pixelBytes) {
    pack.bgCol = sBGRA::fromWord(word);
    // A block without memory needs no more: its bgCol stands for the whole block.
    if (!pack.commit || !pack.vAddr) return;
    uint8_t* p = pack.vAddr.get();
    // Masks have one byte a pixel, so the low byte is the whole colour.
    if (pixelBytes == 1) {
        std::memset(p, int(word & 0xFF), pack.vLength);
        return;
    }
    for (uint32_t i = 0; i + 4 <= pack.vLength; i += 4) storeLE32(p + i, word);
}

// Before each turn the first at blocks of the grid are filled, and the next chunk goes on from
// there. A failure returns at once, and blocks filled by earlier chunks stay in img.
int32_t readBlocks(TStream& s, CBlockImage& img, const SBlockKind& kind) {
    if (!img.isEnable()) return kind.codeGet;
    const int32_t total = img.getBlockCount();
    const uint32_t unitBytes = img.getUnitBytes();
    int32_t at = 0;
    std::vector<uint8_t> data;
    std::vector<uint8_t> pixels;
    while (at < total) {
        uint8_t raw[kBlockChunkHeadBytes];
        if (!s.ReadBuffer(raw, sizeof raw)) return cChunkShortRead;
        ByteReader r(raw, sizeof raw);
        SChunkHead head;
        SPviBlockHead bh;
        r.u32(head.tag);
        r.u32(head.size);
        getRecord(r, bh);
        if (head.tag != kind.tag) return cChunkWrongTag;
        if (bh.blockWidth != kind.unit || bh.blockHeight != kind.unit) return kind.codeSize;
        if (bh.kind != SPviBlockHead::kPixels && bh.kind != SPviBlockHead::kFills)
            return kind.codeKind;
        // A count of 0 would leave at unmoved, and the loop would take chunk after chunk without
        // filling the grid.
        if (bh.count < 1) return kind.codeNoBlocks;
        // The data area behind the 40-byte head, and what this chunk claims of the grid.
        const int64_t area = int64_t(head.size) - int64_t(SPviBlockHead::kBytes);
        // Comparing with total - at keeps the count inside the grid without a sum that could
        // overflow. With 100 blocks and at = 64, a chunk may bring at most 36.
        if (area < 0 || bh.count > total - at) return kind.codeSum;
        if (!chunkBytesLeft(s, uint64_t(area))) return cChunkShortRead;
        const uint64_t n = uint64_t(bh.count);
        if (bh.kind == SPviBlockHead::kPixels) {
            // Worked out in 64 bits so that the product cannot wrap. It must equal the stored
            // length and stay within packedLength times kMaxUnpackRatio, so a small chunk can't
            // ask for a huge buffer.
            const uint64_t want = uint64_t(kind.unit) * uint64_t(kind.unit) * kind.pixelBytes * n;
            if (uint64_t(bh.unpackedLength) != want || bh.packedLength < 1 ||
                int64_t(bh.packedLength) > area ||
                want > uint64_t(bh.packedLength) * platform::kMaxUnpackRatio)
                return kind.codeSum;
            if (const int32_t c = readInto(s, data, bh.packedLength); c != cChunkOK) return c;
            // Steps over the padding, so that the next head is read from the right place.
            if (!skipBytes(s, area - int64_t(bh.packedLength))) return cChunkShortRead;
            try {
                pixels.assign(size_t(want), 0);
            } catch (const std::bad_alloc&) {
                return cChunkNoMemory;
            }
            if (platform::unpackData(data.data(), data.size(), pixels.data(), pixels.size()) !=
                GDLLERR_NOTHING)
                return kind.codeSum;
            SPutBlocks put{&img, at, pixels.data(), unitBytes};
            if (!img.putBlockBytes(bh.count, &putSource, &put)) return kind.codeGet;
        } else {
            const uint64_t bytes = n * 4;
            if (int64_t(bytes) > area) return kind.codeSum;
            if (const int32_t c = readInto(s, data, bytes); c != cChunkOK) return c;
            if (!skipBytes(s, area - int64_t(bytes))) return cChunkShortRead;
            for (int32_t i = 0; i < bh.count; ++i) {
                SBlockPack* pack = packAt(img, at + i);
                if (pack == nullptr) return kind.codeGet;
                // The stored word has 4 bytes for masks too; fillMask keeps the low one.
                fillBlock(*pack, loadLE32(data.data() + size_t(i) * 4) & kind.fillMask,
                          kind.pixelBytes);
            }
        }
        at += bh.count;
    }
    return cChunkOK;
}

// A run of blocks of one kind in raster order.
struct SBlockRun {
    int32_t first = 0;
    int32_t count = 0;
    bool pixels = false;
    std::vector<uint8_t> packed;
    bool failed = false;
};

// A run ends where the commit state changes or its cap is reached. 100 blocks with memory followed
// by 5 without give runs of 64, 36 and 5.
std::vector<SBlockRun> findRuns(const CBlockImage& img) {
    std::vector<SBlockRun> runs;
    const int32_t total = img.getBlockCount();
    for (int32_t k = 0; k < total;) {
        const bool pixels = packAt(img, k)->commit;
        const int32_t cap = pixels ? kMaxPixelRun : kMaxFillRun;
        int32_t e = k + 1;
        while (e < total && e - k < cap && packAt(img, e)->commit == pixels) ++e;
        SBlockRun run;
        run.first = k;
        run.count = e - k;
        run.pixels = pixels;
        runs.push_back(std::move(run));
        k = e;
    }
    return runs;
}

void packRun(const CBlockImage& img, SBlockRun& run) {
    try {
        const uint32_t unitBytes = img.getUnitBytes();
        std::vector<uint8_t> raw(size_t(run.count) * unitBytes);
        for (int32_t i = 0; i < run.count; ++i) {
            const SBlockPack* pack = packAt(img, run.first + i);
            std::memcpy(raw.data() + size_t(i) * unitBytes, pack->vAddr.get(), unitBytes);
        }
        run.failed = platform::packBlocks(raw.data(), raw.size(), run.packed) != GDLLERR_NOTHING;
    } catch (const std::bad_alloc&) {
        run.failed = true;
    }
}

// Builds the data first, since the head written ahead of it states the size. When a write fails,
// what was written before it stays in the stream.
int32_t writeRun(TStream& s, const CBlockImage& img, const SBlockRun& run, const SBlockKind& kind) {
    ByteWriter data;
    SPviBlockHead bh;
    bh.blockWidth = kind.unit;
    bh.blockHeight = kind.unit;
    bh.count = run.count;
    if (run.pixels) {
        bh.kind = SPviBlockHead::kPixels;
        bh.packedLength = uint32_t(run.packed.size());
        bh.unpackedLength = uint32_t(run.count) * img.getUnitBytes();
    } else {
        bh.kind = SPviBlockHead::kFills;
        for (int32_t i = 0; i < run.count; ++i)
            data.u32(packAt(img, run.first + i)->bgCol.word() & kind.fillMask);
    }
    const uint64_t dataBytes = run.pixels ? run.packed.size() : data.size();
    const uint32_t pad = chunkPadding(dataBytes);
    // Counts the block head, the data and the padding, but not the tag and size in front;
    // readBlocks takes the block head off again to get its area. Held in 64 bits so that a size
    // too big for the 32-bit field is noticed.
    const uint64_t size = SPviBlockHead::kBytes + dataBytes + pad;
    if (size > UINT32_MAX) return cChunkNoMemory;
    ByteWriter head;
    head.u32(kind.tag);
    head.u32(uint32_t(size));
    putRecord(head, bh);
    if (!s.WriteBuffer(head.data().data(), int64_t(head.size()))) return cChunkShortWrite;
    const uint8_t* bytes = run.pixels ? run.packed.data() : data.data().data();
    if (dataBytes > 0 && !s.WriteBuffer(bytes, int64_t(dataBytes))) return cChunkShortWrite;
    return writeChunkPadding(s, pad);
}

// Packs a batch of runs in parallel, then writes it in order from the calling thread, so the
// stream gets raster order whichever run was packed first. An image that isn't enabled writes
// nothing and counts as success.
int32_t writeBlocks(TStream& s, const CBlockImage& img, const SBlockKind& kind) {
    if (!img.isEnable()) return cChunkOK;
    std::vector<SBlockRun> runs = findRuns(img);
    for (size_t b = 0; b < runs.size(); b += kPackBatch) {
        // 70 runs go as batches of 32, 32 and 6.
        const size_t e = std::min(runs.size(), b + kPackBatch);
        parallelFor(int32_t(b), int32_t(e), 1, [&](int32_t i0, int32_t i1) {
            for (int32_t i = i0; i < i1; ++i)
                if (runs[size_t(i)].pixels) packRun(img, runs[size_t(i)]);
        });
        for (size_t i = b; i < e; ++i) {
            if (runs[i].failed) return cChunkNoMemory;
            if (const int32_t c = writeRun(s, img, runs[i], kind); c != cChunkOK) return c;
            // Assigning a new vector gives the memory back, where clear() would keep the capacity,
            // so at most one batch stays packed.
            runs[i].packed = std::vector<uint8_t>();
        }
    }
    return cChunkOK;
}

}  // namespace

// ---- header ----

int32_t readImageHeader(TStream& s, SPviHeader& head) {
    uint8_t raw[SChunkHead::cBytes + SPviHeader::cBodyBytes];
    if (!s.ReadBuffer(raw, sizeof raw)) return cChunkShortRead;
    ByteReader r(raw, sizeof raw);
    SChunkHead ch;
    r.u32(ch.tag);
    r.u32(ch.size);
    if (const int32_t c = checkChunkTagSize(ch, cTagPPIM, SPviHeader::cBodyBytes); c != cChunkOK)
        return c;
    // Filled apart from head, so the caller's header changes only when all tests have passed.
    SPviHeader h;
    getRecord(r, h);
    if (h.version > cPviVersion) return cChunkVersion;
    if (h.width > cChunkMaxSide || h.height > cChunkMaxSide) return cChunkTooLarge;
    // A side below 1 cannot make a document either.
    if (h.width < 1 || h.height < 1) return cChunkTooLarge;
    head = h;
    return cChunkOK;
}

SPviHeader makeImageHeader(const TPaper& paper) {
    SPviHeader h;
    h.width = paper.paperSize().x;
    h.height = paper.paperSize().y;
    h.version = cPviVersion;
    // These four go into every header; the flags below depend on the paper's state.
    h.flags = cPviLayerCount | cPviMaskCount | cPviLayerCaption | cPviMaskCaption;
    if (paper.getVisMask()) h.flags |= cPviMaskVisible;
    if (paper.getEnbMask()) h.flags |= cPviMaskEnabled;
    // The one flag that is set when its state is off.
    if (!paper.getVisCanvasCol()) h.flags |= cPviNoCanvas;
    if (paper.getVisBGPat()) h.flags |= cPviBGPattern;
    h.paperColor = paper.getPaperColor();
    h.activeLayer = int16_t(paper.ActiveLayer());
    h.currentMask = int16_t(paper.getActiveMaskIndex());
    h.dpi = uint16_t(paper.paperDPI());
    h.layerCount = int16_t(paper.getLayerCount());
    h.layerCaption = paper.layerMngr() != nullptr ? int16_t(paper.layerMngr()->getTotalNum()) : 0;
    h.maskCount = int16_t(paper.getMaskCount());
    h.maskCaption = paper.maskMngr() != nullptr ? int16_t(paper.maskMngr()->totalNum) : 0;
    return h;
}

int32_t writeImageHeader(TStream& s, const SPviHeader& head) {
    ByteWriter w;
    w.u32(cTagPPIM);
    w.u32(SPviHeader::cBodyBytes);
    putRecord(w, head);
    return s.WriteBuffer(w.data().data(), int64_t(w.size())) ? cChunkOK : cChunkShortWrite;
}

// ---- titles ----

std::vector<uint8_t> makeTitleField(const std::string& title, uint16_t& storedLength) {
    const std::u16string w = platform::utf8ToUtf16(title);
    // The title is cut where its stored length would no longer fit 16 bits.
    const size_t units = std::min<size_t>(w.size(), (0xFFFF - 1) / 2);
    // Two bytes a unit and one more: "AB" gives 5. The limit of 32767 units gives 65535, the
    // largest 16-bit value.
    storedLength = uint16_t(units * 2 + 1);
    // Zeroed at the padded length, so the byte after the text and the padding need no writing.
    std::vector<uint8_t> field(size_t(chunkPadded(storedLength)), 0);
    for (size_t i = 0; i < units; ++i) storeLE16(field.data() + 2 * i, uint16_t(w[i]));
    return field;
}

// ---- blocks ----

bool blockGridFits(TStream& s, uint64_t skip, const sSize& size, int32_t unit) {
    // Tells whether the stream has enough bytes left for a grid of this size. The measure is one
    // chunk head and a 4-byte fill colour for each block, on top of skip.
    if (size.x < 1 || size.y < 1 || size.x > CBlockImage::kMaxSide ||
        size.y > CBlockImage::kMaxSide)
        return false;
    // Rounded up: with a unit of 128, a size of 300 x 200 takes 3 x 2 blocks, so 24 bytes of
    // colours.
    const uint64_t across = (uint64_t(size.x) + uint64_t(unit) - 1) / uint64_t(unit);
    const uint64_t down = (uint64_t(size.y) + uint64_t(unit) - 1) / uint64_t(unit);
    return chunkBytesLeft(s, skip + kBlockChunkHeadBytes + 4 * across * down);
}

int32_t writeLayerBlocks(TStream& s, const CBlockVMTC& img) {
    return writeBlocks(s, img, kLayerBlocks);
}

int32_t writeMaskBlocks(TStream& s, const CBlockVCH& img) {
    return writeBlocks(s, img, kMaskBlocks);
}

int32_t readLayerBlocks(TStream& s, CBlockVMTC& img) {
    // A failed read goes through the step below too before its code is returned, as earlier chunks
    // may have changed blocks.
    const int32_t code = readBlocks(s, img, kLayerBlocks);
    // Fill colours were set on the packs directly: the tracer learns of them.
    img.setupTraceRect();
    return code;
}

int32_t readMaskBlocks(TStream& s, CBlockVCH& img) {
    return readBlocks(s, img, kMaskBlocks);
}
