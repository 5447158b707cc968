/*
 * Reads a gradient set's header and converts gradients to and from tagged chunks. A chunk is a
 * fixed head with the attributes, a name padded to four bytes, then slot records; the readers
 * derive the number of slots from the chunk size, not from the count word in the head.
 * readGradChunks makes a gradient object for each chunk, fills it through readGradChunkAt,
 * refreshes it and moves it into the caller's list.
 */
#include "paint/gradsetfile.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/fieldlist.h"
#include "platform/textconv.h"

namespace {

constexpr char cSetTag[4] = {'G', 'R', 'S', 'T'};
constexpr char cChunkTag[4] = {'P', 'G', 'R', 'D'};
// The chunk bytes after its 8-byte lead that come before the name.
constexpr uint32_t cHeadRest = cGradChunkHeadBytes - 8;

uint32_t paddedLength(uint32_t n) {
    // 5 becomes 8, while 0 and 8 stay as they are.
    return (n + 3) & ~uint32_t(3);
}

}  // namespace

int32_t readGradSetHeader(ByteReader& r, SGradSetHeader& head) {
    std::span<const uint8_t> b;
    if (const int32_t code = readSetFileHeader(r, cSetTag, b); code != cGsOK) return code;
    head.version = loadLE16(b.data());
    if (head.version > SGradSetHeader::cMaxVersion) return cGsTooNew;
    head.count = loadLE16(b.data() + 2);
    if (head.count == 0) return cGsNothing;
    head.flags = b[4];
    // The cast restores the sign: a stored 0xFFFF reads as -1.
    head.storedIdx = int16_t(loadLE16(b.data() + 8));
    return cGsOK;
}

int32_t writeGradChunk(ByteWriter& w, const CColorSlotGroup& ramp, const SGradAttr& attr) {
    // In a packed ramp endIdx is also slotMaxIdx, so the count below covers every slot and getSlot
    // cannot return nullptr.
    if (!ramp.isPacked()) return cGsTooFewSlots;
    const std::string name = encodeSetName(ramp.getName());
    const uint32_t nameBytes = uint32_t(name.size());
    const uint32_t padded = paddedLength(nameBytes);
    const uint32_t count = uint32_t(ramp.endIdx + 1);
    w.bytes(cChunkTag, 4);
    // The size counts what follows the 8-byte lead: 6 name bytes padded to 8 and two slots give
    // cHeadRest + 8 + 48.
    w.u32(cHeadRest + padded + cCRSlotBytes * count);
    w.u16(attr.enbAttr ? 1 : 0);
    w.u16(cGradChunkVersion);
    w.u16(uint16_t(attr.gradType));
    w.u16(uint16_t(attr.gradMap));
    w.u16(uint16_t(attr.gradRep));
    w.u16(uint16_t(attr.gradRepCnt));
    // These zeros put the name length at offset 34, where both readGradChunk and
    // gradChunkSlotCount look for it.
    w.zeros(10);
    w.u16(uint16_t(count));
    w.u16(uint16_t(cCRSlotBytes));
    w.u16(uint16_t(nameBytes));
    w.bytes(name.data(), name.size());
    w.zeros(padded - nameBytes);
    for (int32_t i = 0; i < int32_t(count); ++i) putRecord(w, *ramp.getSlot(i));
    return cGsOK;
}

int32_t readGradChunk(ByteReader& r, CColorSlotGroup& ramp, SGradAttr& attr) {
    const std::span<const uint8_t> h = r.view(cGradChunkHeadBytes);
    if (h.empty()) return cGsShortRead;
    if (!isSetTag(h.data(), cChunkTag)) return cGsWrongTag;
    const uint16_t version = loadLE16(h.data() + 10);
    if (version > cGradChunkVersion) return cGsTooNew;
    const uint32_t size = loadLE32(h.data() + 4);

    // From here attr and then ramp are filled as reading goes on, so a later failure leaves them
    // partly changed.
    attr.enbAttr = (loadLE16(h.data() + 8) & 1) != 0;
    // Each word is held to the values its enumeration really has (never its terminator).
    attr.gradType = eGradType(std::min<uint16_t>(loadLE16(h.data() + 12), gtMaxNum - 1));
    attr.gradMap = eGradMap(std::min<uint16_t>(loadLE16(h.data() + 14), gmMaxNum - 1));
    attr.gradRep = eGradRep(std::min<uint16_t>(loadLE16(h.data() + 16), grMaxNum - 1));
    attr.gradRepCnt = loadLE16(h.data() + 18);

    const uint32_t nameBytes = loadLE16(h.data() + 34);
    const uint32_t padded = paddedLength(nameBytes);
    // The head and the padded name must lie inside the chunk: a name running past it is a
    // short read of the chunk.
    if (uint64_t(cHeadRest) + padded > size) return cGsShortRead;
    std::string name;
    if (nameBytes > 0) {
        const std::span<const uint8_t> t = r.view(nameBytes);
        if (t.empty()) return cGsShortRead;
        // From version 2 the name is little-endian UTF-16, and an odd last byte is dropped;
        // version 1 and below hold ANSI text.
        if (version >= 2) {
            std::u16string units(nameBytes / 2, u'\0');
            for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(loadLE16(&t[2 * i]));
            name = platform::utf16ToUtf8(units);
        } else {
            name = platform::ansiToUtf8(std::string(t.begin(), t.end()));
        }
        if (!r.skip(padded - nameBytes)) return cGsShortRead;
    }
    ramp.setName(name);

    // With 50 bytes left after the name, two slots are read and 2 bytes stay unread here.
    int64_t left = int64_t(size) - cHeadRest - padded;
    int32_t read = 0;
    for (; left >= int64_t(cCRSlotBytes); left -= cCRSlotBytes, ++read) {
        sCRSlot slot;
        if (!getRecord(r, slot)) return cGsShortRead;
        // setColor does not refresh, so the caller must do so before using positions.
        if (!ramp.setColor(read, slot)) return cGsSlotStore;
    }
    return read < 2 ? cGsTooFewSlots : cGsOK;
}

int32_t gradChunkSlotCount(std::span<const uint8_t> bytes) {
    if (bytes.size() < cGradChunkHeadBytes || !isSetTag(bytes.data(), cChunkTag)) return -1;
    const uint32_t padded = paddedLength(loadLE16(bytes.data() + 34));
    if (bytes.size() - cGradChunkHeadBytes < padded) return -1;
    const int64_t bySize = (int64_t(loadLE32(bytes.data() + 4)) - cHeadRest - padded);
    const int64_t present = int64_t(bytes.size()) - cGradChunkHeadBytes - padded;
    // The smaller of the promised and the present bytes counts: a size for 5 slots with only 60
    // slot bytes present gives 2. A size too small for the head and name gives 0.
    return int32_t(std::max<int64_t>(0, std::min(bySize, present)) / cCRSlotBytes);
}

int32_t readGradChunkAt(ByteReader& r, CColorSlotGroup& ramp, SGradAttr& attr) {
    return readSetItemAt(r, [&](ByteReader& at) { return readGradChunk(at, ramp, attr); });
}

int32_t readGradChunks(ByteReader& r, int32_t wanted, std::vector<std::unique_ptr<CGradObj>>& out) {
    return readSetItems(r, wanted, cChunkTag, [&out](ByteReader& at, uint64_t&) {
        try {
            // The object draws its id before the chunk is read, so a rejected chunk uses one up
            // too.
            auto grad = std::make_unique<CGradObj>();
            if (readGradChunkAt(at, *grad->crsg, grad->attr) != cGsOK) return false;
            // The result is not looked at: a gradient whose widths have no positive sum still
            // joins the list, unrefreshed.
            grad->refresh();
            out.push_back(std::move(grad));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    });
}
