// The status-record writers of the event manager: each record is written only when its value
// changed since it was last written, so an event carries just the state that moved.

#include "events/eventmngr.h"
#include "platform/datapack.h"
#include "platform/textconv.h"

namespace {

// Turns the current state of the paper, pen, renderers, tone and gradient sources into numbered
// status records in the event stream. The set writers run their work inside runStatusSet, which
// takes the set's records back if the work fails. The work copies source values into a record, and
// writeStatus compares that with the cached copy before putStatusPacket sends it on. evEnbStat
// tells which caches match a record in the stream, and two maps remember where tone and pen shape
// objects were written. Order matters: tone and gradient records rely on the flags record, shape
// records on their generation's pen parameters.
constexpr uint32_t kU16Max = 0xFFFF;

// The cache-valid flags of the status records.
constexpr bEvEnbF kStatusFlags{
    enbAppStat,         enbPaperColor,      enbBgColor,         enbGradPos,
    enbGradType,        enbTrgtObj,         enbEvFlags,         enbPenFlags,
    enbPenAttr,         enbPenSize,         enbPenEffect,       enbFontAttr,
    enbFontText,        enbToneObj,         enbGradGroup,       enbPen4Map,
    enbPen4Color,       enbPen4Param,       enbPen4Attr,        enbPen4ShapeID,
    enbPen4RenderMode,  enbPen4RenderParam, enbPen4RenderOpt,   enbPen4StrokeParam,
    enbPen5Map,         enbPen5Color,       enbPen5Param,       enbPen5Attr,
    enbPen5ShapeID,     enbPen5RenderMode,  enbPen5RenderParam, enbPen5RenderOpt,
    enbPen5StrokeParam,
};

// An 8-bit image whose pixel count matches its sides, packed and padded to an even length.
// False when the image is empty or inconsistent or cannot be packed.
bool packImage(const SEvByteImage& img, std::vector<uint8_t>& packed, uint32_t& unpacked,
               uint32_t& packedLen) {
    // Sides below 1 must go first, because the unsigned casts below would turn a width of -1 into
    // 4294967295.
    if (img.width <= 0 || img.height <= 0) return false;
    // The product is formed in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and so match an
    // empty pixel vector.
    const uint64_t count = uint64_t(uint32_t(img.width)) * uint32_t(img.height);
    if (count != img.pixels.size() || count > 0xFFFFFFFFu) return false;
    if (platform::packToVector(img.pixels.data(), img.pixels.size(), packed) != GDLLERR_NOTHING)
        return false;
    // Stops one short of the 32-bit limit because the padding may add a byte: 0xFFFFFFFF is odd
    // and would grow to 0x100000000, which no longer fits the 32-bit size the callers store.
    if (packed.size() >= 0xFFFFFFFFu) return false;
    unpacked = uint32_t(count);
    // Taken before the padding, so the true packed length stays known: 7 packed bytes give
    // packedLen 7 and a vector of 8.
    packedLen = uint32_t(packed.size());
    if (packed.size() % 2 != 0) packed.push_back(0);
    return true;
}

// esrNoChange counts as success: a record left out because the stream already holds its value, or
// because it does not apply, must not undo the whole set.
bool failed(eEvStatusResult r) {
    return r == esrFailed;
}

// The gradient attributes record (slotlen 0).
SEvGradType gradTypeOf(const SGradAttr& a) {
    SEvGradType t;
    t.kind = uint8_t(a.gradType);
    t.map = uint8_t(a.gradMap);
    t.rep = uint8_t(a.gradRep);
    t.repCnt = uint16_t(a.gradRepCnt);
    return t;
}

}  // namespace

// ---- sources ----

void CEventMngr::setPaintSources(IEvPaperState* paper, IEvPenState* strk, IEvPenRender* render4,
                                 IEvPenRender* render5, IEvToneMngr* tone, IEvGradMngr* grad) {
    // The pointers are kept as given and read at each later write, so the sources must outlive
    // their use here. Null is accepted, but a set that needs the missing source then returns
    // false.
    ownerPaperState = paper;
    ownerStroke = strk;
    ownerPenRender = render4;
    ownerPenRender5 = render5;
    ownerToneMngr = tone;
    ownerGradMngr = grad;
}

// ---- the write path ----

bool CEventMngr::putStatusPacket(uint8_t code, const ByteWriter& body, const ByteWriter* varData) {
    if (body.size() > 0xFFFFFFFFu) return false;
    const void* var = nullptr;
    uint32_t varLen = 0;
    // An empty variable part is passed on as null with length 0, the same as none at all. A tone
    // object of type 1 arrives this way, since it carries no pixels.
    if (varData != nullptr && varData->size() != 0) {
        if (varData->size() > 0xFFFFFFFFu) return false;
        var = varData->data().data();
        varLen = uint32_t(varData->size());
    }
    return writePacket(SEventHdr{0, code}, body.data().data(), uint32_t(body.size()), var, varLen);
}

// Change is judged on the serialised bytes, so a field that put leaves out cannot trigger a write.
// The comparison runs only while the flag is set; otherwise the cache stands for nothing in the
// stream and even an equal value is written. With always set the comparison is skipped, but the
// cache is still refreshed, so a later ordinary call compares with the newest value.
template <class R>
eEvStatusResult CEventMngr::writeStatus(uint8_t code, R& cache, eEvEnbF flag, const R& now,
                                        bool always) {
    if (!canRecord()) return esrFailed;
    ByteWriter w;
    now.put(w);
    if (!always && evEnbStat.contains(flag)) {
        ByteWriter c;
        cache.put(c);
        if (c.data() == w.data()) return esrNoChange;
    }
    cache = now;
    evEnbStat.include(flag);
    if (!putStatusPacket(code, w, nullptr)) {
        // The value is not in the stream, so the next use must write it.
        evEnbStat.exclude(flag);
        return esrFailed;
    }
    return esrWritten;
}

// Makes a group of records all or nothing. The body returns true when each of its records was
// written or was not needed; on false or an exception the stream goes back to its length before
// the set.
template <class F>
bool CEventMngr::runStatusSet(F&& body) {
    // When nothing can be recorded, the set counts as done unless the stream is broken, so callers
    // may ask for a set without checking the state first.
    if (!canRecord()) return !isStreamBroken();
    // The point to return to: with start at 1000 and a failure at 1060, the range taken back is 60
    // bytes from 1000.
    const uint32_t start = getCurLength();
    bool ok = false;
    bool fault = false;
    try {
        ok = body();
    } catch (...) {
        // An allocation that failed while forming or writing a record: a write fault.
        fault = true;
    }
    if (ok) return true;
    // Take back what this set wrote, so no half set stays in front of the next event and no
    // cache claims a record the stream does not hold.
    if (getCurLength() > start) {
        // If the caches cannot be corrected for just this range, everything is forgotten: all
        // status flags and both object maps. The next sets then write their records anew, whole
        // objects included. A flag missing from kStatusFlags would survive this and suppress a
        // record that is gone.
        if (!invalidateStatus(start, getCurLength() - start)) {
            evEnbStat = evEnbStat - kStatusFlags;
            mapToneObj.removeAll();
            mapPenShapeObj.removeAll();
        }
        restoreStreamEnd(start);
    }
    // Reported after the stream end has been restored. A body that merely returns false is undone
    // in the same way but records no fault here.
    if (fault) recordFault();
    return false;
}

// ---- the sets ----

bool CEventMngr::writeControlStatus() {
    return runStatusSet([this] {
        SEvAppStat now;
        now.verMajor = cEvAppVerMajor;
        now.verMinor = cEvAppVerMinor;
        return !failed(writeStatus(0, evAppStat, enbAppStat, now));
    });
}

bool CEventMngr::writeBasicStatus() {
    return runStatusSet([this] { return writeBasicStatusBody(); });
}

bool CEventMngr::writeAllStatus() {
    // The bodies are called directly rather than through their own sets, so one start covers all
    // four and a failure in the last also takes back the first. The && chain stops at the first
    // failure.
    return runStatusSet([this] {
        return writeBasicStatusBody() && writePenStatusBody() && writePen4StatusBody() &&
               writePen5StatusBody();
    });
}

bool CEventMngr::writePenStatus() {
    return runStatusSet([this] { return writePenStatusBody(); });
}

// Shares code 16, the cache and the flag with writePenStatusBody, so a value written by one is not
// repeated by the other.
bool CEventMngr::writePenAttrStatus() {
    return runStatusSet([this] {
        if (ownerStroke == nullptr) return false;
        SEvPenAttr attr;
        attr.color = sBGR::fromColor(ownerStroke->getDrawColor());
        attr.mode = ownerStroke->getDrawMode();
        attr.opaque = ownerStroke->getOpaque();
        return !failed(writeStatus(16, evPenAttr, enbPenAttr, attr));
    });
}

bool CEventMngr::writePen4Status() {
    return runStatusSet([this] { return writePen4StatusBody(); });
}

bool CEventMngr::writePen5Status() {
    return runStatusSet([this] { return writePen5StatusBody(); });
}

// With force the ramp is recorded even while the gradation bit is off; the flags record must still
// have been written before.
bool CEventMngr::writeGradGroup(bool force) {
    return runStatusSet([this, force] { return !failed(writeGradStatus(force)); });
}

bool CEventMngr::writeFontAttr(const platform::LOGFONTW& lf, uint16_t spac, uint16_t lead) {
    return runStatusSet([&] {
        SEvFontAttr attr;
        attr.lf = lf;
        // The unsigned arguments are stored as signed values: 65535 becomes -1.
        attr.spacing = int16_t(spac);
        attr.leading = int16_t(lead);
        // The last argument makes each call write the record, even when the attributes equal the
        // cached ones.
        return !failed(writeStatus(34, evFontAttr, enbFontAttr, attr, true));
    });
}

bool CEventMngr::writeFontText(const std::string& text) {
    return runStatusSet([&] {
        SEvFontText rec;
        // The limit is checked on UTF-16 units, not on the UTF-8 length: 32766 units need 65534
        // bytes with the terminator and pass, 32767 need 65536 and are refused.
        rec.text = platform::utf8ToUtf16(text);
        // The count covers the text's UTF-16 bytes and its terminating zero.
        if ((uint64_t(rec.text.size()) + 1) * 2 > kU16Max) return false;
        ByteWriter body;
        rec.put(body);
        // The cache keeps the UTF-8 form while the record holds UTF-16. Nothing is compared here,
        // so the same text is written again at each call.
        fontText = text;
        evEnbStat.include(enbFontText);
        if (!putStatusPacket(33, body, nullptr)) {
            evEnbStat.exclude(enbFontText);
            return false;
        }
        return true;
    });
}

// ---- the bodies of the sets ----

bool CEventMngr::writeBasicStatusBody() {
    {
        SEvAppStat app;
        app.verMajor = cEvAppVerMajor;
        app.verMinor = cEvAppVerMinor;
        if (failed(writeStatus(0, evAppStat, enbAppStat, app))) return false;
    }
    IEvPaperState* const paper = ownerPaperState;
    IEvPenState* const pen = ownerStroke;
    // The application record may already be in the stream at this point; returning false lets
    // runStatusSet take it back.
    if (paper == nullptr || pen == nullptr) return false;

    SEvPaperColor pc;
    pc.color = sBGR::fromColor(paper->getCanvasColor());
    if (failed(writeStatus(2, evPaperColor, enbPaperColor, pc))) return false;

    SEvBgColor bg;
    bg.color = sBGR::fromColor(pen->getBgColor());
    // Bit 0 is inverted: it is set when the canvas colour is hidden, while bit 1 is set when the
    // background pattern is shown. A hidden colour with a visible pattern gives 3, a visible
    // colour without a pattern gives 0.
    bg.flags = uint8_t((paper->getVisCanvasCol() ? 0 : 1) | (paper->getVisBGPat() ? 2 : 0));
    if (failed(writeStatus(3, evBgColor, enbBgColor, bg))) return false;

    SEvGradPos gp;
    paper->getGradationFX(gp.fxpos0, gp.fxpos1);
    if (failed(writeStatus(4, evGradPos, enbGradPos, gp))) return false;

    SGradAttr ga;
    paper->getGradType(ga);
    const SEvGradType gt = gradTypeOf(ga);
    if (failed(writeStatus(5, evGradType, enbGradType, gt))) return false;

    // Every event that writes the basic records begins with the layer and mask active then.
    SEvTrgtObj to;
    to.layer = uint16_t(paper->ActiveLayer());
    to.select = uint16_t(paper->getActiveMaskIndex());
    if (failed(writeStatus(8, evTrgtObj, enbTrgtObj, to, true))) return false;

    SEvFlags fl;
    fl.flags = uint16_t((paper->getEnbMask() ? SEvFlags::cMaskEnabled : 0) |
                        (pen->getUseTone() ? SEvFlags::cUseTone : 0) |
                        (pen->getUseGradation() ? SEvFlags::cUseGradation : 0));
    if (failed(writeStatus(12, evFlags, enbEvFlags, fl))) return false;

    // Must stay behind the flags record: writeToneStatus and writeGradStatus take the tone and
    // gradation bits from the cached evFlags, not from the pen, and fail while that cache is not
    // valid.
    if (failed(writeToneStatus())) return false;
    return !failed(writeGradStatus(false));
}

bool CEventMngr::writePenStatusBody() {
    IEvPenState* const pen = ownerStroke;
    if (pen == nullptr) return false;

    SEvPenFlags pf;
    // One bit per pen influence: size and edge without transparency give 1 + 4 = 5.
    pf.flags = uint16_t((pen->getPenIfSize() ? 1 : 0) | (pen->getPenIfTrans() ? 2 : 0) |
                        (pen->getPenIfEdge() ? 4 : 0));
    if (failed(writeStatus(13, evPenFlags, enbPenFlags, pf))) return false;

    SEvPenAttr pa;
    pa.color = sBGR::fromColor(pen->getDrawColor());
    pa.mode = pen->getDrawMode();
    pa.opaque = pen->getOpaque();
    if (failed(writeStatus(16, evPenAttr, enbPenAttr, pa))) return false;

    SEvPenSize ps;
    ps.size = pen->getPenWidth();
    ps.min = pen->getPenMin();
    if (failed(writeStatus(17, evPenSize, enbPenSize, ps))) return false;

    SEvPenEffect pe;
    pe.effect = pen->getPenEffect();
    pe.env = pen->getPenEnv();
    pe.speed = pen->getPenSpeed();
    pe.gamma = pen->getPenGamma();
    pe.space = pen->getPenSpacing();
    pe.gradmap = pen->getAirMapKind();
    return !failed(writeStatus(18, evPenEffect, enbPenEffect, pe));
}

namespace {

// The records one renderer feeds, formed alike for both generations.
struct SEvPenRenderRecords {
    SEvPen4Map map;
    SEvPen4Color color;
    SEvPen4Param param;
    SEvPen4Attr attr;
    SEvPen4RenderMode mode;
    SEvPen4RenderParam rparam;
    SEvPen4RenderOpt opt;
};

// Reads the renderer and pen before any record is written, so the bodies only have to send the
// results in order. The shape may be null.
SEvPenRenderRecords formRenderRecords(const IEvPenRender& r, const IEvPenState& pen,
                                      const IEvPenShapeObj* shape) {
    SEvPenRenderRecords rec;
    SGradeMapParam gm;
    r.getGradeParam(gm);
    rec.map.mapType = uint16_t(gm.mapType);
    rec.map.flatRate = uint16_t(gm.flatRate);
    rec.map.addRate = uint16_t(gm.addRate);
    SPenColor pc;
    r.getPenColor(pc);
    rec.color.fgCol = pc.fgCol;
    rec.color.bgCol = pc.bgCol;
    SPenParam pp;
    r.getPenParam(pp);
    rec.param.radius = uint16_t(pp.radius);
    rec.param.radiusMin = uint16_t(pp.radiusMin);
    rec.param.flatRate = uint16_t(pp.flatRate);
    rec.param.degree = uint16_t(pp.degree);
    // Without an active shape the type is recorded as 0.
    rec.param.shapeType = shape != nullptr ? shape->getShapeType() : 0;
    SPenAttr pa;
    r.getPenAttr(pa);
    rec.attr.antiOff = pa.antiOff;
    SPenRenderAttr ra;
    r.getRenderAttr(ra);
    rec.mode.flags = ra.renderType;
    rec.mode.renderMode = ra.renderMode;
    rec.mode.subRenderMode = ra.subRenderMode;
    rec.mode.shapeMode = ra.shapeMode;
    rec.rparam.param1 = ra.param1.bits();
    rec.rparam.param2 = ra.param2.bits();
    rec.rparam.param3 = ra.param3.bits();
    // These two bits come from the pen, not from the renderer: gradation is 1, tone is 2, both
    // together 3.
    rec.opt.flags = uint16_t((pen.getUseGradation() ? 1 : 0) | (pen.getUseTone() ? 2 : 0));
    return rec;
}

// Pressure on the radius is bit 0 and on the opacity bit 1, so opacity alone gives 2. Records 60
// and 71 share this coding.
uint16_t strokeFlags(const SStrokeParam& p) {
    return uint16_t((p.enbPrsRadius ? 1 : 0) | (p.enbPrsOpaque ? 2 : 0));
}

}  // namespace

// Reads the stroke parameters of a level that may not be the active one, by switching the paper
// there and back again. The caller must have checked ownerPaperState. False means there are no
// parameters to record, which the bodies do not treat as a failure.
bool CEventMngr::readStrokeParam(ePaintLevel level, SStrokeParam& prm) {
    IEvPaperState* const paper = ownerPaperState;
    const ePaintLevel prev = paper->getActPaintLevel();
    if (prev == level) return paper->getStrokeParam(prm);
    // A document that cannot reach the level has no stroke manager of it to record.
    if (!paper->switchPaintLevel(level)) return false;
    // The result is held until the previous level has been asked for again, so a failed read does
    // not leave the paper on the other level.
    const bool ok = paper->getStrokeParam(prm);
    paper->switchPaintLevel(prev);
    return ok;
}

bool CEventMngr::writePen4StatusBody() {
    if (ownerPenRender == nullptr || ownerStroke == nullptr || ownerPaperState == nullptr)
        return false;
    const SEvPenRenderRecords rec =
        formRenderRecords(*ownerPenRender, *ownerStroke, ownerPaperState->GetActivePenShapeObj());
    if (failed(writeStatus(48, evPen4Map, enbPen4Map, rec.map))) return false;
    if (failed(writeStatus(50, evPen4Color, enbPen4Color, rec.color))) return false;
    if (failed(writeStatus(52, evPen4Param, enbPen4Param, rec.param))) return false;
    if (failed(writeStatus(53, evPen4Attr, enbPen4Attr, rec.attr))) return false;
    // Has to follow record 52, because writePenShapeStatus refuses to run until enbPen4Param is
    // set.
    if (failed(writePenShapeStatus(4))) return false;
    if (failed(writeStatus(56, evPen4RenderMode, enbPen4RenderMode, rec.mode))) return false;
    if (failed(writeStatus(57, evPen4RenderParam, enbPen4RenderParam, rec.rparam))) return false;
    if (failed(writeStatus(58, evPen4RenderOpt, enbPen4RenderOpt, rec.opt))) return false;
    SStrokeParam sp;
    // Missing stroke parameters end the set as a success: the records before stay in the stream
    // and only record 60 is left out.
    if (!readStrokeParam(PAINT_LEVEL_pV4, sp)) return true;
    SEvPen4StrokeParam r60;
    r60.flags = strokeFlags(sp);
    r60.opaque = uint16_t(sp.opaque);
    r60.prsGamma = uint16_t(sp.prsGamma);
    r60.spacing = uint16_t(sp.spacing);
    r60.everyFreqR = uint16_t(sp.everyFreqR);
    r60.highDensityR = uint16_t(sp.highDensityR);
    return !failed(writeStatus(60, evPen4StrokeParam, enbPen4StrokeParam, r60));
}

bool CEventMngr::writePen5StatusBody() {
    if (ownerPenRender5 == nullptr || ownerStroke == nullptr || ownerPaperState == nullptr)
        return false;
    const SEvPenRenderRecords rec =
        formRenderRecords(*ownerPenRender5, *ownerStroke, ownerPaperState->GetActivePenShapeObj());
    if (failed(writeStatus(64, evPen5Map, enbPen5Map, rec.map))) return false;
    if (failed(writeStatus(65, evPen5Color, enbPen5Color, rec.color))) return false;
    if (failed(writeStatus(66, evPen5Param, enbPen5Param, rec.param))) return false;
    if (failed(writeStatus(67, evPen5Attr, enbPen5Attr, rec.attr))) return false;
    // Has to follow record 66, which sets the enbPen5Param flag that the shape writer checks.
    if (failed(writePenShapeStatus(5))) return false;
    if (failed(writeStatus(68, evPen5RenderMode, enbPen5RenderMode, rec.mode))) return false;
    if (failed(writeStatus(69, evPen5RenderParam, enbPen5RenderParam, rec.rparam))) return false;
    if (failed(writeStatus(70, evPen5RenderOpt, enbPen5RenderOpt, rec.opt))) return false;
    SStrokeParam sp;
    if (!readStrokeParam(PAINT_LEVEL_pV5, sp)) return true;
    // Unlike the render records, this one has a layout of its own, with the stroke version,
    // smoothing and interpolation type that record 60 does not carry.
    SEvPen5StrokeParam r71;
    r71.flags = strokeFlags(sp);
    r71.opaque = uint16_t(sp.opaque);
    r71.version = uint16_t(sp.strokeVersion);
    r71.prsGamma = uint16_t(sp.prsGamma);
    r71.spacing = uint16_t(sp.spacing);
    r71.everyFreqR = uint16_t(sp.everyFreqR);
    r71.highDensityR = uint16_t(sp.highDensityR);
    r71.smooth = uint8_t(sp.smooth);
    r71.interpolateType = uint8_t(sp.interpolateType);
    return !failed(writeStatus(71, evPen5StrokeParam, enbPen5StrokeParam, r71));
}

// ---- records with objects ----

eEvStatusResult CEventMngr::writeToneStatus() {
    // Without a valid flags record the tone bit in evFlags says nothing about the stream, so this
    // is a failure and not a case of no change.
    if (!evEnbStat.contains(enbEvFlags)) return esrFailed;
    if ((evFlags.flags & SEvFlags::cUseTone) == 0) return esrNoChange;
    if (ownerToneMngr == nullptr) return esrFailed;
    const IEvTonePattern* pat = ownerToneMngr->getCurPat();
    if (pat == nullptr) return esrNoChange;

    const uint8_t type = pat->getObjType();
    SEvToneID id;
    id.serial = pat->getId();
    id.objType = type;
    // Bit 0 marks a negative pattern, bit 1 a type 1 tone: a negative type 1 tone gives 3, a
    // negative image pattern 1.
    id.flags = uint8_t((pat->isNegative() ? 1 : 0) | (type == 1 ? 2 : 0));
    id.d = type == 1 ? pat->getToneD() : 0.0f;
    id.zoom = uint16_t(pat->getZoom());
    id.ofs = pat->getOfs();

    uint32_t where = 0;
    // Once the object is in the stream, the short record 37 refers to it by serial, and only if
    // the serial, zoom, offset or another identity value changed.
    if (mapToneObj.lookup(id.serial, where)) return writeStatus(37, evToneID, enbToneObj, id);

    // The first use in the stream writes the whole object.
    if (type > 1) return esrFailed;
    SEvToneObjHead head;
    head.serial = id.serial;
    head.objType = type;
    head.name = platform::utf8ToAnsi(pat->getName(), SEvToneObjHead::cNameBytes,
                                     SEvToneObjHead::cNameBytes);
    head.nameLength = uint16_t(head.name.size());
    head.zoom = pat->getZoom();
    head.ofs = id.ofs;
    ByteWriter var;
    SEvByteImage img;
    const bool hasImage = pat->getImage(img);
    // Type 0 cannot be recorded without its pixels. Type 1 is described by its attributes, so an
    // image is optional there and supplies only the sides.
    if (type == 0) {
        head.flags =
            SEvToneObjHead::cFlagImage | (pat->isNegative() ? SEvToneObjHead::cFlagNegative : 0);
        if (!hasImage) return esrFailed;
        std::vector<uint8_t> packed;
        if (!packImage(img, packed, head.unpacked, head.packed)) return esrFailed;
        head.width = img.width;
        head.height = img.height;
        // m counts the block as written, padding included, while head.packed keeps the length
        // before padding.
        head.m = uint32_t(packed.size());
        var.bytes(packed.data(), packed.size());
    } else {
        head.toneAttr = pat->getToneAttr();
        head.flags = (head.toneAttr.genName ? SEvToneObjHead::cFlagGenName : 0) |
                     (pat->isNegative() ? SEvToneObjHead::cFlagNegative : 0);
        if (hasImage) {
            head.width = img.width;
            head.height = img.height;
        }
    }
    ByteWriter body;
    head.put(body);
    // Read before the write, so the map holds where the object record begins rather than where it
    // ends.
    const uint32_t pos = getCurLength();
    if (!putStatusPacket(36, body, &var)) return esrFailed;
    // The packet is already in the stream here; reporting failure makes runStatusSet take it back,
    // so no object stays that the map does not know.
    if (!mapToneObj.setAt(id.serial, pos)) return esrFailed;
    // The object record also serves as the identity record. With the id cached, the next call for
    // the same unchanged tone finds the serial, compares equal and writes nothing.
    evToneID = id;
    evEnbStat.include(enbToneObj);
    return esrWritten;
}

// Writes the working gradient's ramp with its attributes as record 40. It depends on the flags
// record as the tone does, but force lets it pass when the gradation bit is off.
eEvStatusResult CEventMngr::writeGradStatus(bool force) {
    if (!evEnbStat.contains(enbEvFlags)) return esrFailed;
    if (!force && (evFlags.flags & SEvFlags::cUseGradation) == 0) return esrNoChange;
    if (ownerGradMngr == nullptr) return esrFailed;
    std::vector<sCRSlot> slots;
    SGradAttr attr;
    // Without a working gradient, or with an empty one, there is no ramp a player could use.
    if (!ownerGradMngr->getModGrad(slots, attr) || slots.empty()) return esrNoChange;
    // The ramp has a check of its own instead of writeStatus: the flag must be valid and the slots
    // equal to those last written.
    if (evEnbStat.contains(enbGradGroup) && slots == curGradGroup) return esrNoChange;
    const uint64_t n = uint64_t(slots.size()) * cCRSlotBytes;
    // slotlen holds bytes in 16 bits, so the limit applies to the slot count times cCRSlotBytes,
    // not to the count alone.
    if (n > kU16Max) return esrFailed;
    SEvGradGroup rec;
    rec.head = gradTypeOf(attr);
    rec.head.slotlen = uint16_t(n);
    rec.slots = std::move(slots);
    ByteWriter body;
    rec.put(body);
    // The slots may be moved out only after rec.put has serialised them; moved earlier, the record
    // would lose its ramp.
    curGradGroup = std::move(rec.slots);
    evEnbStat.include(enbGradGroup);
    if (!putStatusPacket(40, body, nullptr)) {
        evEnbStat.exclude(enbGradGroup);
        return esrFailed;
    }
    return esrWritten;
}

// Serves both pen generations, with any gen other than 4 taken as 5. They keep separate identity
// caches but share mapPenShapeObj, so a shape written in full as record 44 is only referred to by
// record 75 afterwards. ownerPaperState is used unchecked, so the caller must have tested it.
eEvStatusResult CEventMngr::writePenShapeStatus(int gen) {
    const bool g4 = gen == 4;
    if (!evEnbStat.contains(g4 ? enbPen4Param : enbPen5Param)) return esrFailed;
    const IEvPenShapeObj* shape = ownerPaperState->GetActivePenShapeObj();
    // A missing, disabled or imageless shape is a normal state with nothing to record, so the set
    // goes on.
    if (shape == nullptr || !shape->isEnabled() || !shape->hasImage()) return esrNoChange;

    const eEvEnbF flag = g4 ? enbPen4ShapeID : enbPen5ShapeID;
    SEvPen4ShapeID& cache = g4 ? evPen4ShapeID : evPen5ShapeID;
    SEvPen4ShapeID id;
    id.serial = shape->getId();
    id.zoom = uint16_t(shape->getZoomRate());
    id.imgSize = shape->getImageSize();

    uint32_t where = 0;
    if (mapPenShapeObj.lookup(id.serial, where))
        return writeStatus(uint8_t(g4 ? 45 : 75), cache, flag, id);

    // Only image shapes can be carried in the stream.
    if (shape->getShapeType() != 1) return esrFailed;
    SEvByteImage img;
    if (!shape->getImage(img)) return esrFailed;
    SEvPenShapeObjHead head;
    std::vector<uint8_t> packed;
    if (!packImage(img, packed, head.unpacked, head.packed)) return esrFailed;
    head.serial = id.serial;
    head.zoom = shape->getZoomRate();
    head.zoomMin = shape->getZoomMin();
    head.zoomMax = shape->getZoomMax();
    head.width = img.width;
    head.height = img.height;
    head.m = uint32_t(packed.size());
    ByteWriter body;
    head.put(body);
    ByteWriter var;
    var.bytes(packed.data(), packed.size());
    const uint32_t pos = getCurLength();
    if (!putStatusPacket(uint8_t(g4 ? 44 : 74), body, &var)) return esrFailed;
    if (!mapPenShapeObj.setAt(id.serial, pos)) return esrFailed;
    // Only this generation's cache is filled, so the other one still writes its own reference when
    // it first uses the shape.
    cache = id;
    evEnbStat.include(flag);
    return esrWritten;
}
