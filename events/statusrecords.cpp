/*
 * Checks at compile time that the field lists add up to the stream's fixed lengths, and completes
 * the reading of a tone object's head. A field added to a listed record without a matching cLength
 * stops the build.
 */
#include "events/statusrecords.h"

namespace {

// Every fixed record's field list gives its body length.
template <class... R>
constexpr bool listsGiveTheirLengths() {
    return ((cRecordBytes<R> == R::cLength) && ...);
}

static_assert(listsGiveTheirLengths<
              SEvAppStat, SEvPaperColor, SEvBgColor, SEvGradPos, SEvGradType, SEvTrgtObj, SEvFlags,
              SEvPenFlags, SEvPenAttr, SEvPenSize, SEvPenEffect, SEvFontAttr, SEvToneID,
              SEvPen4ShapeID, SEvPen4Map, SEvPen4Color, SEvPen4Param, SEvPen4Attr,
              SEvPen4RenderMode, SEvPen4RenderParam, SEvPen4RenderOpt, SEvPen4StrokeParam,
              SEvPen5StrokeParam, SEvToneObjHead, SEvPenShapeObjHead>());
static_assert(cRecordBytes<platform::LOGFONTW> == 92);
static_assert(cRecordBytes<sCRSlot> == cCRSlotBytes);
// The list also covers the leading u32 length, so 4 + 16 = 20 bytes.
static_assert(cRecordBytes<SEvInfoSysTime> == 4 + SEvInfoSysTime::cLength);
static_assert(cRecordBytes<SEvFontText> == cVarFieldBytes);
static_assert(cRecordBytes<SEvGradGroup> == cVarFieldBytes);

}  // namespace

bool SEvToneObjHead::get(ByteReader& r) {
    if (!getRecord(r, *this)) return false;
    // Derived from flags, and set after a full read so that a failed one changes nothing.
    toneAttr.genName = (flags & cFlagGenName) != 0;
    return true;
}
