#include "events/eventmngr.h"

namespace {

struct SStatusFlag {
    uint8_t code;
    eEvEnbF flag;
};

// Status record codes and the cache-valid flag each one fills.  Font attributes of older
// recorders (32) share the flag of today's (34); the tone and pen shape objects share theirs
// with the id records that refer to them.
constexpr SStatusFlag kStatusFlags[] = {
    {0, enbAppStat},          {2, enbPaperColor},       {3, enbBgColor},
    {4, enbGradPos},          {5, enbGradType},         {8, enbTrgtObj},
    {12, enbEvFlags},         {13, enbPenFlags},        {16, enbPenAttr},
    {17, enbPenSize},         {18, enbPenEffect},       {32, enbFontAttr},
    {33, enbFontText},        {34, enbFontAttr},        {36, enbToneObj},
    {37, enbToneObj},         {40, enbGradGroup},       {44, enbPen4ShapeID},
    {45, enbPen4ShapeID},     {48, enbPen4Map},         {50, enbPen4Color},
    {52, enbPen4Param},       {53, enbPen4Attr},        {56, enbPen4RenderMode},
    {57, enbPen4RenderParam}, {58, enbPen4RenderOpt},   {60, enbPen4StrokeParam},
    {64, enbPen5Map},         {65, enbPen5Color},       {66, enbPen5Param},
    {67, enbPen5Attr},        {68, enbPen5RenderMode},  {69, enbPen5RenderParam},
    {70, enbPen5RenderOpt},   {71, enbPen5StrokeParam}, {74, enbPen5ShapeID},
    {75, enbPen5ShapeID},
};

}  // namespace

bool eventStatusCacheFlag(uint8_t code, eEvEnbF& flag, bool& hasFlag) {
    hasFlag = false;
    // Texture images and colour-range data are status records without a cache.
    if (code == 128 || code == 129 || code == 136) return true;
    for (const SStatusFlag& e : kStatusFlags) {
        if (e.code == code) {
            flag = e.flag;
            hasFlag = true;
            return true;
        }
    }
    return false;
}

// ---- construction ----

CEventMngr::CEventMngr(TPaper* owner, uint32_t mlen, uint32_t usz)
    : ownerPaper(owner), stream(mlen, usz, this) {}

CEventMngr::~CEventMngr() = default;

// ---- state ----

bool CEventMngr::clearStream() {
    if (!stream.clearStream()) return false;
    evEnbStat = bEvEnbF{};
    curStatus = esNothing;
    mapToneObj.removeAll();
    mapPenShapeObj.removeAll();
    return true;
}

bool CEventMngr::restart() {
    // The stream's restart clears the (then empty) stream once more.
    return clearStream() && stream.restart();
}

uint32_t CEventMngr::loadData(TStream& fio, uint32_t len, uint32_t cnt) {
    if (!clearStream()) return 0;
    return stream.loadData(fio, len, cnt);
}

// ---- status records leaving the stream ----

bool CEventMngr::dropStatus(uint8_t code, uint32_t bodyPos) {
    eEvEnbF flag = enbAppStat;
    bool hasFlag = false;
    if (!eventStatusCacheFlag(code, flag, hasFlag)) return false;
    if (hasFlag) evEnbStat.exclude(flag);
    if (code == 36 || code == 44 || code == 74) {
        // The object's serial leads its body; the next use writes the object again.
        uint32_t serial = 0;
        if (!stream.readU32(bodyPos, serial)) return false;
        (code == 36 ? mapToneObj : mapPenShapeObj).removeKey(serial);
    }
    return true;
}

// ---- flags ----

void CEventMngr::setEnbStat(eEvEnbF f, bool sw) {
    if (sw)
        evEnbStat.include(f);
    else
        evEnbStat.exclude(f);
}

bEvEnbF CEventMngr::disableEnbStat(bEvEnbF dis) {
    const bEvEnbF prev = evEnbStat;
    evEnbStat = evEnbStat - dis;
    return prev;
}
