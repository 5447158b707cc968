#include "events/statusrecords.h"

#include <algorithm>

#include "platform/textconv.h"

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
static_assert(cRecordBytes<SEvInfoSysTime> == 4 + SEvInfoSysTime::cLength);
static_assert(cRecordBytes<SEvFontText> == cVarFieldBytes);
static_assert(cRecordBytes<SEvGradGroup> == cVarFieldBytes);

}  // namespace

bool SEvToneObjHead::get(ByteReader& r) {
    if (!getRecord(r, *this)) return false;
    toneAttr.genName = (flags & cFlagGenName) != 0;
    return true;
}

// ---- text conversions ----

std::u16string statusUtf8ToUtf16(const std::string& text) {
    return platform::utf8ToUtf16(text);
}

std::string statusUtf16ToUtf8(const std::u16string& text) {
    return platform::utf16ToUtf8(text);
}

std::string statusUtf8ToAnsi(const std::string& text, size_t maxChars, size_t maxBytes) {
    return platform::utf8ToAnsi(text, maxChars, maxBytes);
}

std::string statusAnsiToUtf8(const std::string& ansi) {
    return platform::ansiToUtf8(ansi);
}
