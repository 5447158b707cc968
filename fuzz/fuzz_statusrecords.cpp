// The readers of the status records and of the records that travel with them: every SEv*
// record's get, the layer head, the colour-range records and the floor filter's parameters.
// The first byte names the record (fuzz/statustags.h), the rest is its body.
//
// A read either fails and leaves the record as it was, or takes the record; a fixed record
// then takes exactly its length.  What a read took must write, and read back to the same
// bytes (a record of variable length may write other bytes than it read: the units of a text
// after its first zero are not written).  The texts are put through the conversions the player
// uses.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "events/eventfltrecords.h"
#include "events/layeredimagefile.h"
#include "events/statusrecords.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/statustags.h"
#include "platform/textconv.h"

namespace {

using fuzzing::check;
using fuzzing::written;

// fixedBytes is the record's length, 0 for one of variable length.  Returns whether it read.
template <class T, class Read, class Write>
bool exercise(ByteReader& r, T& rec, Read read, Write write, size_t fixedBytes) {
    const std::vector<uint8_t> before = written(rec, write);
    const size_t left = r.remaining();
    const size_t start = r.pos();
    if (!read(r, rec)) {
        check(written(rec, write) == before, "a failed read leaves the record untouched");
        if (fixedBytes != 0 && left < fixedBytes) {
            check(!r.ok(), "a record cut short leaves the reader failed");
        }
        return false;
    }
    check(r.ok(), "a read record leaves the reader good");
    const std::vector<uint8_t> out = written(rec, write);
    if (fixedBytes != 0) {
        check(r.pos() - start == fixedBytes && out.size() == fixedBytes,
              "a fixed record reads and writes its length");
    }
    T again{};
    ByteReader back(out.data(), out.size());
    check(read(back, again) && back.remaining() == 0, "a written record reads back whole");
    check(written(again, write) == out, "a record read back writes the same bytes");
    return true;
}

// The get and put members of a field-list record.
template <class R>
bool fieldRecord(ByteReader& r, size_t fixedBytes) {
    R rec;
    return exercise(
        r, rec, [](ByteReader& rd, R& v) { return v.get(rd); },
        [](ByteWriter& w, const R& v) { v.put(w); }, fixedBytes);
}

template <class R>
void fixedRecord(ByteReader& r) {
    fieldRecord<R>(r, R::cLength);
}

void fontText(ByteReader& r) {
    SEvFontText rec;
    if (!exercise(
            r, rec, [](ByteReader& rd, SEvFontText& v) { return v.get(rd); },
            [](ByteWriter& w, const SEvFontText& v) { v.put(w); }, 0)) {
        return;
    }
    // UTF-16 to UTF-8 and back is the same text once broken units became U+FFFD.
    const std::string utf8 = platform::utf16ToUtf8(rec.text);
    check(platform::utf16ToUtf8(platform::utf8ToUtf16(utf8)) == utf8, "the text converts back");
}

void toneObjHead(ByteReader& r) {
    SEvToneObjHead rec;
    if (!exercise(
            r, rec, [](ByteReader& rd, SEvToneObjHead& v) { return v.get(rd); },
            [](ByteWriter& w, const SEvToneObjHead& v) { v.put(w); }, SEvToneObjHead::cLength)) {
        return;
    }
    check(rec.name.size() <= SEvToneObjHead::cNameBytes, "a tone name fits its field");
    const std::string utf8 = platform::ansiToUtf8(rec.name);
    const std::string ansi =
        platform::utf8ToAnsi(utf8, SEvToneObjHead::cNameBytes, SEvToneObjHead::cNameBytes);
    check(ansi.size() <= SEvToneObjHead::cNameBytes, "a converted tone name fits its field");
}

void klyHeader(ByteReader& r) {
    SKlyHeader h;
    exercise(r, h, readKlyHeader, writeKlyHeader, cKlyHeaderBytes);
}

void floorParam(ByteReader& r) {
    SFltFloorParam p;
    exercise(r, p, readFltFloorParam, writeFltFloorParam, cFltFloorParamBytes);
}

// Colour-range data (136): its byte count, the colour-range head, then its picked colours.
void colorRange(ByteReader& r) {
    uint32_t n = 0;
    if (!r.u32(n)) return;
    SColorMask mask;
    if (!exercise(r, mask, readColorMask, writeColorMask, cColorMaskBytes)) return;
    if (mask.cnt < 0 || uint64_t(mask.cnt) * cPicColBytes > r.remaining()) return;
    for (int32_t i = 0; i < mask.cnt; ++i) {
        SPicCol c;
        check(exercise(r, c, readPicCol, writePicCol, cPicColBytes), "a picked colour reads");
    }
}

struct Kind {
    uint8_t tag;
    void (*run)(ByteReader& r);
};

constexpr Kind kKinds[] = {
    {0, fixedRecord<SEvAppStat>},
    {2, fixedRecord<SEvPaperColor>},
    {3, fixedRecord<SEvBgColor>},
    {4, fixedRecord<SEvGradPos>},
    {5, fixedRecord<SEvGradType>},
    {8, fixedRecord<SEvTrgtObj>},
    {12, fixedRecord<SEvFlags>},
    {13, fixedRecord<SEvPenFlags>},
    {16, fixedRecord<SEvPenAttr>},
    {17, fixedRecord<SEvPenSize>},
    {18, fixedRecord<SEvPenEffect>},
    {33, fontText},
    {34, fixedRecord<SEvFontAttr>},
    {36, toneObjHead},
    {37, fixedRecord<SEvToneID>},
    {40, [](ByteReader& r) { fieldRecord<SEvGradGroup>(r, 0); }},
    {44, fixedRecord<SEvPenShapeObjHead>},
    {45, fixedRecord<SEvPen4ShapeID>},
    {48, fixedRecord<SEvPen4Map>},
    {50, fixedRecord<SEvPen4Color>},
    {52, fixedRecord<SEvPen4Param>},
    {53, fixedRecord<SEvPen4Attr>},
    {56, fixedRecord<SEvPen4RenderMode>},
    {57, fixedRecord<SEvPen4RenderParam>},
    {58, fixedRecord<SEvPen4RenderOpt>},
    {60, fixedRecord<SEvPen4StrokeParam>},
    {64, fixedRecord<SEvPen5Map>},
    {65, fixedRecord<SEvPen5Color>},
    {66, fixedRecord<SEvPen5Param>},
    {67, fixedRecord<SEvPen5Attr>},
    {68, fixedRecord<SEvPen5RenderMode>},
    {69, fixedRecord<SEvPen5RenderParam>},
    {70, fixedRecord<SEvPen5RenderOpt>},
    {71, fixedRecord<SEvPen5StrokeParam>},
    {74, fixedRecord<SEvPenShapeObjHead>},
    {75, fixedRecord<SEvPen5ShapeID>},
    {136, colorRange},
    {fuzzing::kTagInfoSysTime,
     [](ByteReader& r) { fieldRecord<SEvInfoSysTime>(r, 4 + SEvInfoSysTime::cLength); }},
    {fuzzing::kTagKlyHeader, klyHeader},
    {fuzzing::kTagFloorParam, floorParam},
};

const Kind& kindOf(uint8_t tag) {
    for (const Kind& k : kKinds) {
        if (k.tag == tag) return k;
    }
    return kKinds[tag % std::size(kKinds)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ByteReader r(data + 1, size - 1);
    kindOf(data[0]).run(r);
    return 0;
}
