/*
 * Converts patterns to and from the fixed-size record that stands before a name and an image in a
 * tone set. Saving fills a record from a pattern and writes it with its name bytes; loading reads
 * both, then builds a pattern from the record and a separately supplied image. Results go to the
 * caller's variables only on success in both loading steps.
 */
#include "paint/tonerecord.h"

#include <new>

#include "foundation/tmtc.h"
#include "paint/presetsetfile.h"

// readToneRecord returns the codes of readSetItemName unchanged, so both sets of numbers must
// agree.
static_assert(SToneRecord::cErrShort == cGsShortRead && SToneRecord::cErrChunk == cGsItemTooShort);
// The field list, zero fillers included, must add up to 72 bytes, or stored sets would no longer
// line up with it.
static_assert(cRecordBytes<SToneRecord> == SToneRecord::cLength);

namespace {

// The fields both kinds of pattern share.
void commonToToneRecord(SToneRecord& rec, const CPat8& pat, uint8_t kind, uint32_t flags) {
    // Resetting first clears the name length and the tone values, so attributes have to be filled
    // in after this call.
    rec = SToneRecord{};
    rec.depth = 8;
    rec.kind = kind;
    rec.version = SToneRecord::cVersion;
    rec.flags = flags | (pat.Fnega ? SToneRecord::cFlagNegative : 0);
    rec.zoom = pat.zoom;
    rec.ofs = pat.ofs;
    rec.width = pat.size.x;
    rec.height = pat.size.y;
}

bool isImageSide(int32_t v) {
    return v >= 1 && v <= TMTC::kMaxBmpSide;
}

}  // namespace

void patternToToneRecord(SToneRecord& rec, const CPat8& pat) {
    commonToToneRecord(rec, pat, potStd, SToneRecord::cFlagImage);
}

void toneToToneRecord(SToneRecord& rec, const CPat8Tone& tone) {
    commonToToneRecord(rec, tone, potTone, 0);
    toneAttrToToneRecord(tone.toneAttr, rec);
}

void toneAttrToToneRecord(const SToneAttr& attr, SToneRecord& rec) {
    // Only the genName bit is replaced; the negative and image bits survive, so 0x002 with genName
    // set becomes 0x003.
    rec.flags =
        (rec.flags & ~SToneRecord::cFlagGenName) | (attr.genName ? SToneRecord::cFlagGenName : 0);
    rec.values.pattern = attr.pattern;
    rec.values.dpi = attr.dpi;
    rec.values.line = attr.line;
    rec.values.percent = attr.percent;
    rec.values.degree = attr.degree;
    rec.values.band = attr.band;
}

void toneAttrFromToneRecord(const SToneRecord& rec, SToneAttr& attr) {
    attr.genName = (rec.flags & SToneRecord::cFlagGenName) != 0;
    attr.pattern = rec.values.pattern;
    attr.dpi = rec.values.dpi;
    attr.line = rec.values.line;
    attr.percent = rec.values.percent;
    attr.degree = rec.values.degree;
    attr.band = rec.values.band;
}

int32_t readToneRecord(ByteReader& r, uint32_t bodySize, SToneRecord& rec, std::string& nameBytes) {
    SToneRecord tmp;
    std::string name;
    if (const int32_t code = readSetItemName(r, bodySize, tmp, name); code != 0) return code;
    if (tmp.depth != 8) return SToneRecord::cErrKind;
    if (tmp.version > SToneRecord::cVersion) return SToneRecord::cErrVersion;
    rec = tmp;
    nameBytes = std::move(name);
    return 0;
}

void writeToneRecord(ByteWriter& w, const SToneRecord& rec, const std::string& nameBytes) {
    SToneRecord out = rec;
    // The length comes from the bytes themselves, whatever rec holds, and is capped at the 16-bit
    // field's 65535. The same number limits the bytes written below, so record and data agree.
    out.nameLength = static_cast<uint16_t>(std::min<size_t>(nameBytes.size(), UINT16_MAX));
    out.put(w);
    w.bytes(nameBytes.data(), out.nameLength);
}

int32_t patternFromToneRecord(const SToneRecord& rec, const TChannel& image, CToneMaker* maker,
                              std::unique_ptr<CPat8>& pat) {
    if (rec.kind != potStd && rec.kind != potTone) return SToneRecord::cErrKind;
    if (!image.isEnable() || !isImageSide(image.m_dwWidth) || !isImageSide(image.m_dwHeight))
        return SToneRecord::cErrKind;
    try {
        std::unique_ptr<CPat8> made;
        if (rec.kind == potStd) {
            made = std::make_unique<CPat8>(image.m_dwWidth, image.m_dwHeight, CPatObj::cFlagAlpha);
            if (!made->channel()->isEnable()) return SToneRecord::cErrMake;
            made->copyImage(image);
            made->setEnable(true);
        } else {
            auto tone = std::make_unique<CPat8Tone>();
            // Starting from the new tone's own attributes gives the fields that the record doesn't
            // carry, such as the name, their initial values.
            SToneAttr attr = tone->toneAttr;
            toneAttrFromToneRecord(rec, attr);
            if (!tone->build(&attr, maker, false, &image)) return SToneRecord::cErrMake;
            made = std::move(tone);
        }
        // These are set after either branch, once the pattern exists, because both kinds share
        // them.
        made->ofs = rec.ofs;
        made->zoom = clampPatternZoom(rec.zoom);
        made->Fnega = (rec.flags & SToneRecord::cFlagNegative) != 0;
        // The caller's pointer is replaced as the last step, so each error return above leaves its
        // old pattern in place.
        pat = std::move(made);
        return 0;
    } catch (const std::bad_alloc&) {
        return SToneRecord::cErrMake;
    }
}
