/*
 * Turns brushes into the chunks of a brush set and back. Loading runs from readPenMethodSet down
 * to readPenMethodItem, which builds one CPenMethodObj from a record, a name and the chunks behind
 * them; saving runs from savePenMethodSet down to writePenMethodItem. Both directions meet in
 * SBrushRecord, so brushRecordData and brushRecordOf have to stay mirror images of each other. The
 * icon comes before the tip on both sides, and changing that order on one side alone would make
 * files unreadable to the other.
 */
#include "paint/brushsetfile.h"

#include <algorithm>
#include <new>

#include "base/fieldlist.h"
#include "base/warningbox.h"
#include "foundation/thumbchunk.h"
#include "foundation/tmtc.h"
#include "paint/penmethodmngr.h"
#include "paint/pensetfile.h"

namespace {

constexpr char cSetTag[4] = {'P', 'M', 'S', 'T'};
constexpr char cItemTag[4] = {'P', 'M', 'T', 'D'};

// The brush record: its length, the version written and the first version refused.
constexpr uint32_t cBrushRecordBytes = 72;
// Also the version from which decodeSetName is called with true, so raising it changes how the
// names of version 3 records are decoded.
constexpr uint16_t cBrushRecordVersion = 3;
constexpr uint16_t cBrushRecordTooNew = 4;

// The record's flags.
constexpr uint32_t cFlagShape = 1u << 0;
constexpr uint32_t cFlagIcon = 1u << 1;
constexpr uint32_t cFlagOneChannel = 1u << 4;
constexpr uint32_t cFlagGrad = 1u << 8;
constexpr uint32_t cFlagTone = 1u << 9;
constexpr uint32_t cFlagPrsRadius = 1u << 16;
constexpr uint32_t cFlagPrsOpaque = 1u << 17;
constexpr uint32_t cFlagLevel5 = 1u << 20;
// The renderType bits the flags carry.
constexpr uint8_t cTypeOneChannel = 0x01;
constexpr uint8_t cTypeLevel5 = 0x10;

// The record's fields as the file holds them.
struct SBrushRecord : SFieldRecord<SBrushRecord> {
    uint16_t nameLength = 0;
    uint16_t version = cBrushRecordVersion;
    uint32_t flags = 0;
    uint8_t renderMode = 0;
    uint8_t subRenderMode = 0;
    uint8_t shapeMode = 0;
    LDATA param1;
    LDATA param2;
    LDATA param3;
    uint16_t opaque = 0;
    uint16_t prsGamma = 0;
    uint16_t spacing = 0;
    uint16_t everyFreqR = 0;
    uint16_t highDensityR = 0;
    uint8_t smooth = 0;
    uint8_t interpolateType = 0;

    template <class S, class F>
    static auto fields(S& s, F&& f) {
        // The order here is the byte order of the file, gaps included: 16 bytes up to the second
        // gap's end, 20 with the modes, 32 with the three params, 40 after the next gap, 52 with
        // the stroke values and 72 with the tail.
        return f(SZeros<2>{}, s.nameLength, s.version, SZeros<2>{}, s.flags, SZeros<4>{},
                 s.renderMode, s.subRenderMode, s.shapeMode, SZeros<1>{}, s.param1, s.param2,
                 s.param3, SZeros<8>{}, s.opaque, s.prsGamma, s.spacing, s.everyFreqR,
                 s.highDensityR, s.smooth, s.interpolateType, SZeros<20>{});
    }
};
// writePenMethodItem announces cBrushRecordBytes in the chunk's lead, apart from what put writes;
// if the two differed, the chunk's size would be wrong.
static_assert(cRecordBytes<SBrushRecord> == cBrushRecordBytes);

SPenMethodData brushRecordData(const SBrushRecord& rec) {
    SPenMethodData d;
    d.renderAttr.renderMode = rec.renderMode;
    d.renderAttr.subRenderMode = rec.subRenderMode;
    d.renderAttr.shapeMode = rec.shapeMode;
    d.renderAttr.renderType = uint8_t(((rec.flags & cFlagOneChannel) ? cTypeOneChannel : 0) |
                                      ((rec.flags & cFlagLevel5) ? cTypeLevel5 : 0));
    d.renderAttr.param1 = rec.param1;
    d.renderAttr.param2 = rec.param2;
    d.renderAttr.param3 = rec.param3;
    d.renderOpt.enbGrad = (rec.flags & cFlagGrad) != 0;
    d.renderOpt.enbTone = (rec.flags & cFlagTone) != 0;
    SStrokeParam& s = d.strokeParam;
    s.enbPrsRadius = (rec.flags & cFlagPrsRadius) != 0;
    s.enbPrsOpaque = (rec.flags & cFlagPrsOpaque) != 0;
    s.opaque = rec.opaque;
    s.prsGamma = rec.prsGamma;
    s.spacing = rec.spacing;
    s.everyFreqR = rec.everyFreqR;
    s.highDensityR = rec.highDensityR;
    s.smooth = rec.smooth;
    s.interpolateType = eInterpolateType(rec.interpolateType);
    return d;
}

// The record of a brush's values; flags holds the bits of the chunks that follow it.
SBrushRecord brushRecordOf(const SPenMethodData& d, uint32_t flags, uint16_t nameLength) {
    const SPenRenderAttr& a = d.renderAttr;
    const SStrokeParam& s = d.strokeParam;
    // Only these two bits of renderType reach the file: 0x13 is read back as 0x11.
    if (a.renderType & cTypeOneChannel) flags |= cFlagOneChannel;
    if (a.renderType & cTypeLevel5) flags |= cFlagLevel5;
    if (d.renderOpt.enbGrad) flags |= cFlagGrad;
    if (d.renderOpt.enbTone) flags |= cFlagTone;
    if (s.enbPrsRadius) flags |= cFlagPrsRadius;
    if (s.enbPrsOpaque) flags |= cFlagPrsOpaque;
    // The version is not set below because the default member value is already the one to write.
    SBrushRecord rec;
    rec.nameLength = nameLength;
    rec.flags = flags;
    rec.renderMode = a.renderMode;
    rec.subRenderMode = a.subRenderMode;
    rec.shapeMode = a.shapeMode;
    rec.param1 = a.param1;
    rec.param2 = a.param2;
    rec.param3 = a.param3;
    rec.opaque = uint16_t(s.opaque);
    rec.prsGamma = uint16_t(s.prsGamma);
    rec.spacing = uint16_t(s.spacing);
    rec.everyFreqR = uint16_t(s.everyFreqR);
    rec.highDensityR = uint16_t(s.highDensityR);
    rec.smooth = uint8_t(s.smooth);
    rec.interpolateType = uint8_t(s.interpolateType);
    return rec;
}

// Does the work of readPenMethodItem. brush is assigned only at the very end, so a failure leaves
// the caller's pointer as it was, while extra grows along the way and keeps what was measured
// before a failure.
int32_t readPenMethodItemOrThrow(ByteReader& r, std::unique_ptr<CPenMethodObj>& brush,
                                 uint64_t& extra) {
    const std::span<const uint8_t> lead = r.view(8);
    if (lead.empty()) return cGsShortRead;
    const uint32_t bodySize = loadLE32(lead.data() + 4);
    SBrushRecord rec;
    std::string name;
    if (const int32_t code = readSetItemName(r, bodySize, rec, name); code != cGsOK) return code;
    // Tested before the icon and the tip, so extra is still 0 when this code is returned.
    if (rec.version >= cBrushRecordTooNew) return cGsTooNew;

    std::unique_ptr<TMTC> icon;
    if (rec.flags & cFlagIcon) {
        // The icon is read through a copy, and r takes over the copy's position only on success.
        // Reading through r itself could leave it in the middle of a bad icon when the tip is
        // looked for.
        ByteReader at = r;
        SThumbnailHead head;
        auto image = std::make_unique<TMTC>();
        uint32_t length = 0;
        if (readThumbnailImage(at, head, *image, length) == cThumbOK) {
            extra += length;
            icon = std::move(image);
            r = at;
        }
    }
    std::unique_ptr<CPenShapeObj> tip;
    if (rec.flags & cFlagShape) {
        uint64_t tipImage = 0;
        uint64_t tipChunk = 0;
        const int32_t code = readPenShapeItem(r, tip, tipImage, tipChunk);
        // Added before the code is tested, so that a tip that fails still counts with the lengths
        // it reported.
        extra += tipChunk + tipImage;
        if (code != cGsOK) return code;
    }

    const SPenMethodData data = brushRecordData(rec);
    auto made = std::make_unique<CPenMethodObj>(&data);
    made->setName(decodeSetName(name, rec.version >= cBrushRecordVersion));
    // icon keeps its image and frees it when this function ends, whereas the tip passes into the
    // brush's ownership.
    if (icon != nullptr) made->setIcon(icon.get());
    if (tip != nullptr) made->attachShape(std::move(tip));
    brush = std::move(made);
    return cGsOK;
}

}  // namespace

int32_t readPenMethodItem(ByteReader& r, std::unique_ptr<CPenMethodObj>& brush, uint64_t& extra) {
    extra = 0;
    return readSetItemAt(
        r, [&](ByteReader& at) { return readPenMethodItemOrThrow(at, brush, extra); });
}

int32_t readPenMethodItems(ByteReader& r, int32_t wanted,
                           std::vector<std::unique_ptr<CPenMethodObj>>& out) {
    return readSetItemsInto(r, wanted, cItemTag, out, readPenMethodItem);
}

int32_t readPenMethodSet(const std::string& path, CPenMethodMngr& mngr, bool append) {
    return loadPenSetInto<CPenMethodObj>(
        path, cSetTag, kPenMethodSetKind, mngr, append, readPenMethodItems,
        [&](std::unique_ptr<CPenMethodObj> brush) { return mngr.appendMethod(std::move(brush)); },
        [&](const SPenSetHeader& head) {
            // Validity is asked of the manager's list and not of the header's count, so an index
            // whose brush was not read leaves the secondary index alone.
            if ((head.flags & SPenSetHeader::cFlagSubIndex) && mngr.isValid(head.subIndex))
                mngr.setSubIndex(head.subIndex, false);
            if (head.flags & SPenSetHeader::cFlagShortcuts) {
                const uint8_t* s = head.shortcuts;
                mngr.setShortcutIdx(s[0], s[1], s[2], s[3], s[4]);
            }
        });
}

int32_t writePenMethodItem(ByteWriter& w, const CPenMethodObj& brush) {
    SPenMethodData d;
    if (!brush.getData(d)) return cGsKind;
    // Icon and tip are gathered here first: the record stands before them but needs their flags,
    // and a failure in either must return with w still untouched.
    ByteWriter behind;
    uint32_t flags = 0;
    if (brush.hasIcon()) {
        if (writeThumbnailImage(behind, *brush.OrgIconTC()) != cThumbOK) return cGsKind;
        flags |= cFlagIcon;
    }
    if (brush.hasShape()) {
        if (writePenShapeItem(behind, *brush.ShapeObj()) != cGsOK) return cGsKind;
        flags |= cFlagShape;
    }

    const std::string name = encodeSetName(brush.Name());
    // The announced size covers the record and the name, not the chunks in behind. With a 6-byte
    // name it is 78, and 2 zero bytes follow the name to reach 80.
    const uint32_t padding =
        writeSetItemLead(w, cItemTag, cBrushRecordBytes + uint32_t(name.size()));
    brushRecordOf(d, flags, uint16_t(name.size())).put(w);
    w.bytes(name.data(), name.size());
    w.zeros(padding);
    w.bytes(behind.data().data(), behind.size());
    return cGsOK;
}

int32_t writePenMethodSet(ByteWriter& w, const CPenMethodMngr& mngr) {
    // The header's values are known only after the brushes have been tried, so the header is made
    // by the second callback, from the number written; a brush the first callback answers with
    // false is not in it.
    return writeSetItems(
        w, mngr.Count(), mngr.CurIndex(),
        [&mngr](ByteWriter& items, int32_t i) {
            const CPenMethodObj* brush = mngr.getObj(i);
            return brush != nullptr && writePenMethodItem(items, *brush) == cGsOK;
        },
        [&mngr](ByteWriter& out, int32_t written, int32_t current) {
            SPenSetHeader head;
            head.count = uint16_t(written);
            head.current = int16_t(current);
            // With three brushes written only 0 to 2 can name one in the file, so a secondary
            // index of 3 is dropped together with its flag.
            if (mngr.isSubIndexValid() && mngr.SubIndex() < written) {
                head.flags |= SPenSetHeader::cFlagSubIndex;
                head.subIndex = int16_t(mngr.SubIndex());
            }
            int32_t sc[kPenSetShortcuts];
            if (mngr.getShortcutIdx(sc[0], sc[1], sc[2], sc[3], sc[4])) {
                head.flags |= SPenSetHeader::cFlagShortcuts;
                // A slot is one byte in the file. Clamping stores 300 as 255, where the bare cast
                // would give 44, and stores -1 as 0.
                for (int32_t i = 0; i < kPenSetShortcuts; ++i)
                    head.shortcuts[i] = uint8_t(std::clamp(sc[i], 0, 255));
            }
            writePenSetHeader(out, cSetTag, head);
        });
}

int32_t savePenMethodSet(const std::string& path, const CPenMethodMngr& mngr) {
    return saveSetFile(path, [&mngr](ByteWriter& w) { return writePenMethodSet(w, mngr); });
}
