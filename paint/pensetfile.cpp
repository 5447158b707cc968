/*
 * Reads and writes pen-tip sets as a header chunk followed by tip chunks, leaving the loop over
 * the items and the file handling to the shared set helpers. On loading, each tip is built from
 * its fixed record, its name and, for an image tip, the thumbnail chunk behind it, and is then
 * handed to the manager; saving produces the same layout from the manager's list. STipRecord
 * describes the record for both directions. A header or tip reaches the caller only once it has
 * been read completely.
 */
#include "paint/pensetfile.h"

#include <cstring>
#include <new>

#include "base/fieldlist.h"
#include "base/warningbox.h"
#include "foundation/channel.h"
#include "foundation/thumbchunk.h"
#include "paint/penshapemngr.h"

namespace {

constexpr char cSetTag[4] = {'P', 'S', 'S', 'T'};
constexpr char cItemTag[4] = {'P', 'S', 'H', 'P'};

// The tip record: its length, the version written and the first version refused.
constexpr uint32_t cTipRecordBytes = 120;
constexpr uint16_t cTipRecordVersion = 2;
constexpr uint16_t cTipRecordTooNew = 3;

// The record's fields as the file holds them.
struct STipRecord : SFieldRecord<STipRecord> {
    uint8_t kind = pstStd;
    uint16_t nameLength = 0;
    uint16_t version = cTipRecordVersion;
    uint8_t mapType = GMAP_LINEAR;
    uint16_t mapFlatRate = 0;
    uint16_t mapAddRate = 0;
    uint16_t radius = 0;
    uint16_t radiusMin = 0;
    uint16_t flatRate = 0;
    uint16_t degree = 0;
    int32_t antiOff = 0;
    uint16_t zoom = 100;

    // The order here is the file layout, and each SZeros stands for a gap of that many bytes:
    // mapType lies at offset 16, radius at 40, antiOff at 64 and zoom at 88. A new field has to
    // take its bytes from a gap, or the total no longer comes to 120.
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.kind, SZeros<1>{}, s.nameLength, s.version, SZeros<10>{}, s.mapType, SZeros<3>{},
                 s.mapFlatRate, s.mapAddRate, SZeros<16>{}, s.radius, s.radiusMin, s.flatRate,
                 s.degree, SZeros<16>{}, s.antiOff, SZeros<20>{}, s.zoom, SZeros<30>{});
    }
};
static_assert(cRecordBytes<STipRecord> == cTipRecordBytes);

// The zoom is left out because it is applied only after the image has been attached.
SPenShapeData tipRecordData(const STipRecord& rec) {
    SPenShapeData d;
    d.map.mapType = eGradeMap(rec.mapType);
    d.map.flatRate = rec.mapFlatRate;
    d.map.addRate = rec.mapAddRate;
    d.param.radius = rec.radius;
    d.param.radiusMin = rec.radiusMin;
    d.param.flatRate = rec.flatRate;
    d.param.degree = rec.degree;
    d.attr.antiOff = rec.antiOff;
    return d;
}

// The version keeps its default, so a tip is written as version 2 whatever version it was loaded
// from. The wider values are cut to the 16 bits the record has for them.
STipRecord tipRecordOf(const CPenShapeObj& tip, uint16_t nameLength) {
    const SGradeMapParam& map = tip.GradeMap();
    const SPenParam& prm = tip.PenParam();
    STipRecord rec;
    rec.kind = tip.hasImage() ? pstImage : pstStd;
    rec.nameLength = nameLength;
    rec.mapType = uint8_t(map.mapType);
    rec.mapFlatRate = uint16_t(map.flatRate);
    rec.mapAddRate = uint16_t(map.addRate);
    rec.radius = uint16_t(prm.radius);
    rec.radiusMin = uint16_t(prm.radiusMin);
    rec.flatRate = uint16_t(prm.flatRate);
    rec.degree = uint16_t(prm.degree);
    rec.antiOff = tip.PenAttr().antiOff;
    rec.zoom = uint16_t(tip.ZoomRate());
    return rec;
}

int32_t readPenShapeItemOrThrow(ByteReader& r, std::unique_ptr<CPenShapeObj>& tip,
                                uint64_t& imageLength, uint64_t& chunkLength) {
    const std::span<const uint8_t> lead = r.view(8);
    if (lead.empty()) return cGsShortRead;
    if (!isSetTag(lead.data(), cItemTag)) return cGsWrongTag;
    const uint32_t bodySize = loadLE32(lead.data() + 4);
    // Added in 64 bits, since a body size near the 32-bit limit would wrap once the 8 lead bytes
    // are counted.
    chunkLength = 8 + uint64_t(bodySize);
    STipRecord rec;
    std::string name;
    // This has to leave the reader behind the whole chunk, padding included, because the image
    // chunk is read from there.
    if (const int32_t code = readSetItemName(r, bodySize, rec, name); code != cGsOK) return code;
    if (rec.version >= cTipRecordTooNew) return cGsTooNew;

    const SPenShapeData data = tipRecordData(rec);
    auto made = std::make_unique<CPenShapeObj>(&data);
    if (rec.kind == pstImage) {
        SThumbnailHead head;
        auto image = std::make_unique<TChannel>();
        uint32_t length = 0;
        const int32_t code = readThumbnailChannel(r, head, *image, length);
        // Stored before the code is checked, so the caller learns the measured length even when
        // the image is refused.
        imageLength = length;
        if (code != cThumbOK) return code;
        if (!made->attachImage(std::move(image), false)) return cGsSlotStore;
        // The zoom can be set only now that the tip has its image; for a standard tip the recorded
        // zoom is ignored.
        if (rec.zoom != made->ZoomRate()) made->changeZoom(rec.zoom);
    } else if (rec.kind != pstStd) {
        return cGsKind;
    }
    // Versions 0 and 1 hold the name in another encoding than version 2, so the record's version
    // picks the decoding.
    made->setName(decodeSetName(name, rec.version >= cTipRecordVersion));
    tip = std::move(made);
    return cGsOK;
}

}  // namespace

// Fields are picked by their offset in the 24-byte body: version 0, count 4, current 6, flags 8,
// subIndex 12, shortcuts 14. They go into a local header first, so head keeps its old content on
// any failure.
int32_t readPenSetHeader(ByteReader& r, const char (&tag)[4], SPenSetHeader& head) {
    std::span<const uint8_t> b;
    if (const int32_t code = readSetFileHeader(r, tag, b); code != cGsOK) return code;
    SPenSetHeader h;
    h.version = loadLE16(b.data());
    if (h.version > SPenSetHeader::cMaxVersion) return cGsTooNew;
    h.count = loadLE16(b.data() + 4);
    if (h.count == 0) return cGsNothing;
    h.current = int16_t(loadLE16(b.data() + 6));
    h.flags = b[8];
    h.subIndex = int16_t(loadLE16(b.data() + 12));
    std::memcpy(h.shortcuts, b.data() + 14, kPenSetShortcuts);
    head = h;
    return cGsOK;
}

// Mirrors the offsets of readPenSetHeader: the three zero bytes bring subIndex to 12, and the last
// five fill the body to 24. head.version is not used.
void writePenSetHeader(ByteWriter& w, const char (&tag)[4], const SPenSetHeader& head) {
    w.bytes(tag, 4);
    w.u32(cSetHeaderBodyBytes);
    w.u16(SPenSetHeader::cMaxVersion);
    w.u16(0);
    w.u16(head.count);
    w.i16(head.current);
    w.u8(head.flags);
    w.zeros(3);
    w.i16(head.subIndex);
    w.bytes(head.shortcuts, kPenSetShortcuts);
    w.zeros(5);
}

int32_t readPenShapeItem(ByteReader& r, std::unique_ptr<CPenShapeObj>& tip, uint64_t& imageLength,
                         uint64_t& chunkLength) {
    // Cleared up front so that a failure before the tag is recognised reports lengths of 0 and not
    // values from an earlier tip.
    imageLength = 0;
    chunkLength = 0;
    return readSetItemAt(r, [&](ByteReader& at) {
        return readPenShapeItemOrThrow(at, tip, imageLength, chunkLength);
    });
}

int32_t readPenShapeItem(ByteReader& r, std::unique_ptr<CPenShapeObj>& tip, uint64_t& imageLength) {
    uint64_t chunkLength = 0;
    return readPenShapeItem(r, tip, imageLength, chunkLength);
}

int32_t readPenShapeItems(ByteReader& r, int32_t wanted,
                          std::vector<std::unique_ptr<CPenShapeObj>>& out) {
    return readSetItemsInto(
        r, wanted, cItemTag, out,
        [](ByteReader& at, std::unique_ptr<CPenShapeObj>& tip, uint64_t& imageLength) {
            return readPenShapeItem(at, tip, imageLength);
        });
}

int32_t readPenShapeSet(const std::string& path, CPenShapeMngr& mngr, bool append) {
    return loadPenSetInto<CPenShapeObj>(
        path, cSetTag, kPenShapeSetKind, mngr, append, readPenShapeItems,
        [&](std::unique_ptr<CPenShapeObj> tip) { return mngr.appendShape(std::move(tip)); },
        [](const SPenSetHeader&) {});
}

int32_t writePenShapeItem(ByteWriter& w, const CPenShapeObj& tip) {
    if (!tip.Enable()) return cGsKind;
    const bool image = tip.hasImage();
    ByteWriter thumb;
    // The image is packed into its own buffer before anything goes to w, so a tip that cannot be
    // packed leaves no half-written chunk behind.
    if (image && writeThumbnailChannel(thumb, *tip.Image()) != cThumbOK) return cGsKind;

    const std::string name = encodeSetName(tip.Name());
    // The size covers the record and the name but not the image, which follows as a chunk of its
    // own. A 10-byte name makes 130 bytes and so needs 2 bytes of padding.
    const uint32_t padding = writeSetItemLead(w, cItemTag, cTipRecordBytes + uint32_t(name.size()));
    tipRecordOf(tip, uint16_t(name.size())).put(w);
    w.bytes(name.data(), name.size());
    w.zeros(padding);
    w.bytes(thumb.data().data(), thumb.size());
    return cGsOK;
}

int32_t writePenShapeSet(ByteWriter& w, const CPenShapeMngr& mngr) {
    return writeSetItems(
        w, mngr.Count(), mngr.CurIndex(),
        [&mngr](ByteWriter& items, int32_t i) {
            const CPenShapeObj* tip = mngr.getObj(i);
            return tip != nullptr && writePenShapeItem(items, *tip) == cGsOK;
        },
        [](ByteWriter& out, int32_t written, int32_t current) {
            SPenSetHeader head;
            head.count = uint16_t(written);
            head.current = int16_t(current);
            writePenSetHeader(out, cSetTag, head);
        });
}

int32_t savePenShapeSet(const std::string& path, const CPenShapeMngr& mngr) {
    return saveSetFile(path, [&mngr](ByteWriter& w) { return writePenShapeSet(w, mngr); });
}
