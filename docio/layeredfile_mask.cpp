// The mask chunk "PMSK" of the layered image file: the 80-byte head, the title field, then,
// for a mask with an image, its block chunks.  A mask without an image is stored with the size
// 0 x 0 and no blocks.

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/layeredfile.h"
#include "document/host/progresswindow.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "foundation/blockvch.h"

namespace {

constexpr uint16_t kMaskBlocksFollow = 0x01;

}  // namespace

// The title field is built first because its length goes into the chunk size, and the head is
// gathered in memory so that it goes out in one write. A mask without an image leaves flags,
// repSize and size at the defaults of SPviMaskHead.
int32_t writeMaskChunk(TStream& s, const CMaskData& md) {
    return guardChunk([&]() -> int32_t {
        uint16_t stored = 0;
        const std::vector<uint8_t> title = makeTitleField(md.title, stored);
        SPviMaskHead h;
        h.index = md.index;
        h.viewPos = md.viewPos;
        const bool image = md.hasMask();
        if (image) {
            h.flags = kMaskBlocksFollow;
            h.repSize = md.maskTC->getRepSize();
            h.size = md.maskTC->getImageSize();
        }
        ByteWriter w;
        w.u32(cTagPMSK);
        // Counts the head and the title field but not the block chunks after them: a title field
        // of 12 bytes gives 80 + 12 = 92.
        w.u32(SPviMaskHead::kBytes + uint32_t(title.size()));
        putRecord(w, h);
        w.bytes(title.data(), title.size());
        if (!s.WriteBuffer(w.data().data(), int64_t(w.size()))) return cChunkShortWrite;
        return image ? writeMaskBlocks(s, *md.maskTC) : cChunkOK;
    });
}

int32_t readMaskChunk(TStream& s, const SChunkHead& head, TPaper& paper, bool wide,
                      IProgressWindow* progress) {
    return guardChunk([&]() -> int32_t {
        uint8_t raw[SPviMaskHead::kBytes];
        // The tag and size are already in head, so the stream stands at the record itself.
        if (!s.ReadBuffer(raw, sizeof raw)) return cChunkShortRead;
        ByteReader r(raw, sizeof raw);
        SPviMaskHead h;
        getRecord(r, h);
        if (h.version != 0) return cChunkVersion;
        std::string title;
        if (const int32_t c = readChunkTitle(s, head, wide, title); c != cChunkOK) return c;
        const bool blocks = (h.flags & kMaskBlocksFollow) != 0;
        // A size of 0 x 0 with the blocks flag set is not empty; it goes on to the side check and
        // is refused there.
        const bool empty = h.size.x == 0 && h.size.y == 0 && !blocks;
        // A mask image is made only for the blocks that follow it, and only when the file
        // holds them.
        if (!empty) {
            const bool side = h.size.x >= 1 && h.size.y >= 1 && h.size.x <= cChunkMaxSide &&
                              h.size.y <= cChunkMaxSide;
            if (!side || !blocks) return cChunkMaskCreate;
            if (!blockGridFits(s, 0, h.size, CBlockVCH::kUnit)) return cChunkShortRead;
        }
        std::unique_ptr<CMaskData> md =
            empty ? std::make_unique<CMaskData>(h.index)
                  : std::make_unique<CMaskData>(h.index, h.size.x, h.size.y);
        // An image that could not be allocated shows only here, and maskTC is used below without
        // another test.
        if (!empty && !md->hasMask()) return cChunkMaskCreate;
        md->viewPos = h.viewPos;
        md->title = title;
        if (progress != nullptr) progress->setMsg2(title + "をロードしています...");
        if (blocks) {
            // md still belongs to this function, so a failed block read frees it and leaves the
            // mask list of the paper as it was.
            if (const int32_t c = readMaskBlocks(s, *md->maskTC); c != cChunkOK) return c;
            md->maskTC->shrinkMemory();
        }
        CMaskMngr* list = paper.maskMngr();
        if (list == nullptr) return cChunkNoMaskList;
        // Must come before the insertion, since std::move leaves md without its mask.
        list->updatePreview(md.get());
        if (list->insertAt(list->getMaskCount(), std::move(md)) < 0) return cChunkMaskInsert;
        // Runs after the insertion so that the new mask is in the list when it is numbered.
        list->renumberIndex();
        if (progress != nullptr) progress->incStep(1);
        return cChunkOK;
    });
}
