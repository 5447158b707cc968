// The players of the status records (group 0): each record is read whole into the manager's
// cache, its cache-valid flag set, and then applied to the document, the play pen or the
// renderers, so that the event packet behind it finds the state it was recorded with.

#include "docio/eventplayer.h"

#include <span>

#include <utility>
#include <vector>

#include "base/bytebuffer.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "document/image/paintputs.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/paperstrokemngr.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "foundation/colormath.h"
#include "paint/drawmode.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokeparam.h"
#include "platform/textconv.h"

namespace {

// Restores the recorded state from the status records. playStatus picks a player by code; fixed
// records mostly go through cacheOnly, while the ramp and the colour range check their raw bytes
// first. The pen players serve generations 4 and 5 with the same code, choosing between two sets
// of caches and two renderers. Later getPlayGradGroup, getPlayPenShapeObj and GetPaintParam
// combine this state for drawing and for the tool palette. A valid flag must go up only after its
// cache has been filled, since those readers go by the flag.
constexpr uint16_t kActiveIndex = 0xFFFF;
constexpr int32_t kMaskProtectVersion = 206;

// The body of the status record code read whole at the play position and parsed into rec,
// which is left as it was when either fails.
template <class R>
bool readStatusRecord(CEventPlayer& pl, uint8_t code, R& rec) {
    std::vector<uint8_t> body;
    if (!pl.readPacketBody(SEventHdr{0, code}, body)) return false;
    ByteReader r(body.data(), body.size());
    // Parsing starts from a copy of the old record, so a field that get does not write keeps its
    // earlier value. Bytes left over fail the record just as missing ones do: its size must match
    // exactly.
    R tmp = rec;
    if (!tmp.get(r) || r.remaining() != 0) return false;
    rec = std::move(tmp);
    return true;
}

// A fixed record whose cache is all the player keeps.
template <class R>
bool cacheOnly(CEventPlayer& pl, CEventMngr& m, uint8_t code, R& cache, eEvEnbF flag) {
    // On failure the earlier record and its flag both stay, so the flag still describes what is in
    // the cache.
    if (!readStatusRecord(pl, code, cache)) return false;
    m.setEnbStat(flag, true);
    return true;
}

}  // namespace

bool CEventPlayer::playStatus(uint8_t code) {
    CEventMngr& m = mngr;
    switch (code) {
        case 0:
            return playAppStat();
        case 2: {
            if (!cacheOnly(*this, m, code, m.evPaperColor, enbPaperColor)) return false;
            ownerPaper.EventEditPC(m.evPaperColor.color.toColor(), false);
            return true;
        }
        case 3: {
            // Asked before the body is read, so a player without a pen fails with the cache
            // unchanged. The other pen records do the same.
            if (playStroke == nullptr) return false;
            if (!cacheOnly(*this, m, code, m.evBgColor, enbBgColor)) return false;
            playStroke->m_bgCol = m.evBgColor.color.toColor();
            // Bit 1 is inverted on the way: flags of 0 pass true as the first argument, flags of 1
            // pass false. Bit 2 goes through as it is.
            ownerPaper.switchVisCanvasColor((m.evBgColor.flags & 1) == 0,
                                            (m.evBgColor.flags & 2) != 0, true);
            return true;
        }
        case 4: {
            if (!cacheOnly(*this, m, code, m.evGradPos, enbGradPos)) return false;
            ownerPaper.setGradationFX(m.evGradPos.fxpos0, m.evGradPos.fxpos1);
            return true;
        }
        case 5: {
            if (!cacheOnly(*this, m, code, m.evGradType, enbGradType)) return false;
            const SEvGradType& t = m.evGradType;
            ownerPaper.setGradType(t.kind, t.map, t.rep, t.repCnt);
            return true;
        }
        case 8:
            return playTargetObj();
        case 12:
            return playEvFlags();
        case 13: {
            if (playStroke == nullptr) return false;
            if (!cacheOnly(*this, m, code, m.evPenFlags, enbPenFlags)) return false;
            // One bit for each switch: flags of 5 turn size and edge on and transparency off.
            const uint16_t f = m.evPenFlags.flags;
            playStroke->SetPenIfSize((f & 1) != 0);
            playStroke->SetPenIfTrans((f & 2) != 0);
            playStroke->SetPenIfEdge((f & 4) != 0);
            return true;
        }
        case 16: {
            if (playStroke == nullptr) return false;
            // Read into a local copy instead of through cacheOnly, because the draw mode has to be
            // checked before the cache may take the record. The copy starts from the cached
            // values.
            SEvPenAttr a = m.evPenAttr;
            if (!readStatusRecord(*this, code, a)) return false;
            // A draw mode this program does not know cannot be drawn with.
            if (!isDrawMode(a.mode)) return false;
            m.evPenAttr = a;
            m.setEnbStat(enbPenAttr, true);
            playStroke->SetDrawColor(a.color.toColor());
            playStroke->SetDrawMode(TDrawMode(a.mode));
            playStroke->setOpaque(a.opaque);
            return true;
        }
        case 17: {
            if (playStroke == nullptr) return false;
            if (!cacheOnly(*this, m, code, m.evPenSize, enbPenSize)) return false;
            playStroke->SetPenWidth(m.evPenSize.size);
            playStroke->SetPenMin(m.evPenSize.min);
            return true;
        }
        case 18: {
            if (playStroke == nullptr) return false;
            if (!cacheOnly(*this, m, code, m.evPenEffect, enbPenEffect)) return false;
            const SEvPenEffect& e = m.evPenEffect;
            playStroke->SetPenEffect(e.effect);
            playStroke->SetPenEnv(e.env);
            playStroke->SetPenSpeed(e.speed);
            playStroke->SetPenGamma(e.gamma);
            playStroke->setPenSpacing(e.space);
            setAirMap(playStroke.get(), e.gradmap, true);
            return true;
        }
        case 32: {
            // The font attributes of older recorders are passed over.
            std::vector<uint8_t> body;
            // The body has to be read even though nothing is taken from it, or the next packet
            // would be looked for in the middle of this one. evFontAttr keeps its earlier content.
            if (!readPacketBody(SEventHdr{0, code}, body)) return false;
            m.setEnbStat(enbFontAttr, true);
            return true;
        }
        case 33:
            return playFontText();
        case 34:
            return cacheOnly(*this, m, code, m.evFontAttr, enbFontAttr);
        case 36:
            return playToneObj();
        case 37:
            return playToneID();
        case 40:
            return playGradRamp();
        case 44:
            return playPenShapeObjRec(4);
        case 74:
            return playPenShapeObjRec(5);
        case 45:
            return playPenShapeID(4);
        case 75:
            return playPenShapeID(5);
        case 50:
            return cacheOnly(*this, m, code, m.evPen4Color, enbPen4Color);
        case 65:
            return cacheOnly(*this, m, code, m.evPen5Color, enbPen5Color);
        case 48:
        case 52:
        case 53:
        case 64:
        case 66:
        case 67:
            return playPenShapeData(code);
        case 56:
        case 57:
        case 68:
        case 69:
            return playPenRenderRec(code);
        case 58:
        case 70: {
            // Code 58 belongs to generation 4 and 70 to generation 5; the cache and the flag must
            // be chosen by the same test.
            const bool g4 = code == 58;
            if (!cacheOnly(*this, m, code, g4 ? m.evPen4RenderOpt : m.evPen5RenderOpt,
                           g4 ? enbPen4RenderOpt : enbPen5RenderOpt))
                return false;
            playUpdt.include(updtPenMtdWin);
            return true;
        }
        case 60:
            return playStrokeParam(4);
        case 71:
            return playStrokeParam(5);
        case 128:
        case 129:
            return playTexture(code);
        case 136:
            return playColorRangeData();
        default:
            return false;
    }
}

bool CEventPlayer::playAppStat() {
    if (!readStatusRecord(*this, 0, mngr.evAppStat)) return false;
    mngr.setEnbStat(enbAppStat, true);
    // By this point the record is cached and flagged, and it stays so when the answer is false. In
    // render mode the refusal comes without a warning box.
    if (mngr.evAppStat.extFlags != 0) {
        if (!renderMode()) showWarningMsg("eventMngr::readAppStat: extFlags version error!");
        return false;
    }
    return true;
}

bool CEventPlayer::playTargetObj() {
    if (playStroke == nullptr) return false;
    // A local record, moved to the cache at the very end: a bad index leaves the former target in
    // force.
    SEvTrgtObj rec;
    if (!readStatusRecord(*this, 8, rec)) return false;
    TPaper& pa = ownerPaper;
    const int32_t active = pa.ActiveLayer();
    const int32_t activeMask = pa.getActiveMaskIndex();
    // 0xFFFF stands for whatever is active now. With layer 3 active, 0xFFFF gives 3 while 5 gives
    // 5; the mask works alike.
    const int32_t layer = rec.layer == kActiveIndex ? active : int32_t(rec.layer);
    const int32_t mask = rec.select == kActiveIndex ? activeMask : int32_t(rec.select);
    // The indices must name a layer and a mask of this document.
    if (!pa.isIndexValid(layer)) return false;
    // Only a mask named outright is checked against the count. One taken over from the document is
    // not, so 0xFFFF also works where there are no masks.
    if (rec.select != kActiveIndex && mask >= pa.getMaskCount()) return false;

    TFlowImage* const flow = flowImage();
    const bool known = mngr.isEnbStat(enbTrgtObj);
    // The first target record activates its layer and mask even if they are active already; later
    // ones act only on a difference.
    if (!known || layer != active) {
        pa.EventLayerActive(flow, layer);
        playUpdt.include(updtLayerWin);
    }
    if (!known || mask != activeMask) {
        pa.eventSelectActivate(flow, layer, mask, false);
        playUpdt.include(updtSelectWin);
    }
    const CLayerData* ld = pa.getLayerData(layer);
    // The pen takes over the protection of the layer it is about to draw on. The layer window is
    // marked only if the switch answers true.
    if (ld != nullptr && playStroke->switchMaskProtection(ld->maskProtected, false))
        playUpdt.include(updtLayerWin);
    playStroke->SetDrawLayer(layer);
    // The record is cached as read, with 0xFFFF not replaced by the index it stood for.
    // activateTargetLayer therefore gets the raw value.
    mngr.evTrgtObj = rec;
    mngr.setEnbStat(enbTrgtObj, true);
    return true;
}

bool CEventPlayer::playEvFlags() {
    if (playStroke == nullptr) return false;
    if (!cacheOnly(*this, mngr, 12, mngr.evFlags, enbEvFlags)) return false;
    const uint16_t f = mngr.evFlags.flags;
    ownerPaper.eventMaskEnable((f & SEvFlags::cMaskEnabled) != 0, false);
    playStroke->switchScreenTone((f & SEvFlags::cUseTone) != 0, false);
    playStroke->switchGradation((f & SEvFlags::cUseGradation) != 0, false);
    // From version 206 on the protection bit is ignored here and comes from the layer instead, by
    // way of the target and layer records.
    if (getAppVersion() < kMaskProtectVersion) {
        // Streams of those versions keep the mask protection with the event flags.
        const bool prt = (f & SEvFlags::cMaskProtect) != 0;
        // Pen and active layer are both set, as in setPlayMaskProtection. Were the layer left out,
        // the next target record would copy its old value back to the pen.
        if (playStroke->switchMaskProtection(prt, false)) playUpdt.include(updtLayerWin);
        if (CLayerData* ld = ownerPaper.getActiveLayerData()) ld->maskProtected = prt;
    }
    return true;
}

bool CEventPlayer::playGradRamp() {
    if (playGradGroup == nullptr) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{0, 40}, body)) return false;
    ByteReader r(body.data(), body.size());
    // The body is parsed twice. The head alone comes first, to check the slot length before the
    // full record relies on it; then the reader goes back to 0 and takes everything.
    SEvGradType head;
    if (!head.get(r)) return false;
    // A ramp is whole slots, and at least one.
    if (head.slotlen == 0 || head.slotlen % cCRSlotBytes != 0) return false;
    SEvGradGroup rec;
    r.seek(0);
    if (!rec.get(r) || r.remaining() != 0) return false;

    CColorSlotGroup& g = *playGradGroup;
    // The flag goes down and the manager's ramp is emptied before the rebuilding starts. If a slot
    // is then refused, there is no ramp marked valid, rather than a mixture of old and new.
    mngr.setEnbStat(enbGradGroup, false);
    mngr.curGradGroup.clear();
    if (!g.reset(-1)) return false;
    for (size_t i = 0; i < rec.slots.size(); ++i)
        if (!g.setColor(int32_t(i), rec.slots[i])) return false;
    // Moved only now, because the loop above still read the slots.
    mngr.curGradGroup = std::move(rec.slots);
    // If refresh answers false the slots are kept but the flag stays down, and the packet counts
    // as played all the same.
    if (g.refresh()) mngr.setEnbStat(enbGradGroup, true);
    return true;
}

// ---- pen records of generations 4 and 5 ----

namespace {

// The fields the stroke parameter records of both generations share.
template <class R>
void takeStrokeFields(const R& c, SStrokeParam& prm) {
    // Flags of 2 make the opacity follow the pressure but not the radius; 3 turns both on.
    prm.enbPrsRadius = (c.flags & 1) != 0;
    prm.enbPrsOpaque = (c.flags & 2) != 0;
    prm.opaque = c.opaque;
    prm.prsGamma = c.prsGamma;
    prm.spacing = c.spacing;
    prm.everyFreqR = c.everyFreqR;
    prm.highDensityR = c.highDensityR;
}

}  // namespace

// Codes 48 and 64 carry the grade map, 52 and 66 the pen parameters, 53 and 67 the attributes.
// Just one of the three pointers pm, pp and pa is set, and the same triple goes to the play shape,
// to the received shape image if there is one, and to the renderer of that generation.
bool CEventPlayer::playPenShapeData(uint8_t code) {
    if (playPenShapeObj == nullptr || playPenRender == nullptr || playPenRender5 == nullptr)
        return false;
    // This holds because the generation 4 codes sent here are 48, 52 and 53, and those of
    // generation 5 start at 64.
    const bool g4 = code < 64;
    SGradeMapParam map;
    SPenParam prm;
    SPenAttr atr;
    const SGradeMapParam* pm = nullptr;
    const SPenParam* pp = nullptr;
    const SPenAttr* pa = nullptr;
    if (code == 48 || code == 64) {
        // Both generations use the same record type, so one reference can stand for either cache
        // and the copying below is written once.
        SEvPen4Map& c = g4 ? mngr.evPen4Map : mngr.evPen5Map;
        if (!cacheOnly(*this, mngr, code, c, g4 ? enbPen4Map : enbPen5Map)) return false;
        map.mapType = eGradeMap(c.mapType);
        map.flatRate = c.flatRate;
        map.addRate = c.addRate;
        pm = &map;
    } else if (code == 52 || code == 66) {
        SEvPen4Param& c = g4 ? mngr.evPen4Param : mngr.evPen5Param;
        if (!cacheOnly(*this, mngr, code, c, g4 ? enbPen4Param : enbPen5Param)) return false;
        prm.radius = c.radius;
        prm.flatRate = c.flatRate;
        prm.degree = c.degree;
        prm.radiusMin = c.radiusMin;
        pp = &prm;
    } else {
        SEvPen4Attr& c = g4 ? mngr.evPen4Attr : mngr.evPen5Attr;
        if (!cacheOnly(*this, mngr, code, c, g4 ? enbPen4Attr : enbPen5Attr)) return false;
        atr.antiOff = c.antiOff;
        pa = &atr;
    }
    // The play pen shape, the received shape image and the generation's renderer.
    playPenShapeObj->setData(pm, pp, pa);
    if (playPenShapeImg != nullptr) playPenShapeImg->setDataOnly(pm, pp, pa);
    // A generic lambda, so that one body serves both renderer types. A null pointer skips its
    // setter, which leaves the other two settings of the renderer as they were.
    const auto give = [&](auto& render) {
        if (pm != nullptr) render.changeGradeParam(pm);
        if (pp != nullptr) render.changePenParam(pp);
        if (pa != nullptr) render.changePenAttr(pa);
    };
    if (g4) {
        give(*playPenRender);
    } else {
        give(*playPenRender5);
    }
    playUpdt.include(updtPenShpWin);
    return true;
}

// Codes 56 and 68 change the render mode, 57 and 69 the three render parameters. Both kinds fill
// an SPenRenderAttr, and mode decides which setter of the renderer receives it.
bool CEventPlayer::playPenRenderRec(uint8_t code) {
    if (playPenRender == nullptr || playPenRender5 == nullptr) return false;
    const bool g4 = code < 64;
    const bool mode = code == 56 || code == 68;
    SPenRenderAttr attr;
    if (mode) {
        SEvPen4RenderMode& c = g4 ? mngr.evPen4RenderMode : mngr.evPen5RenderMode;
        if (!cacheOnly(*this, mngr, code, c, g4 ? enbPen4RenderMode : enbPen5RenderMode))
            return false;
        if (g4) {
            // The renderer's present attributes are fetched first and then overwritten in part, so
            // what the mode record does not carry goes back unchanged.
            playPenRender->getRenderAttr(attr);
        } else {
            playPenRender5->getRenderAttr(attr);
        }
        attr.renderMode = c.renderMode;
        attr.subRenderMode = c.subRenderMode;
        attr.shapeMode = c.shapeMode;
        attr.renderType = c.flags;
    } else {
        SEvPen4RenderParam& c = g4 ? mngr.evPen4RenderParam : mngr.evPen5RenderParam;
        if (!cacheOnly(*this, mngr, code, c, g4 ? enbPen4RenderParam : enbPen5RenderParam))
            return false;
        // The parameters are passed on as raw 32-bit words without a range check here. The
        // renderer's present attributes are not fetched for this kind, since all three parameters
        // are replaced.
        attr.param1 = LDATA(int32_t(c.param1));
        attr.param2 = LDATA(int32_t(c.param2));
        attr.param3 = LDATA(int32_t(c.param3));
    }
    // The render parameters go over all three (mask 7).
    constexpr uint32_t kAllParams = 7;
    const auto give = [&](auto& render) {
        if (mode) {
            render.changeRenderMode(&attr);
        } else {
            render.changeRenderParam(&attr, kAllParams);
        }
    };
    if (g4) {
        give(*playPenRender);
    } else {
        give(*playPenRender5);
    }
    playUpdt.include(updtPenMtdWin);
    return true;
}

// Caches the stroke parameters of one generation and gives them to the stroke manager of the
// matching paint level. A generation 4 record has no smoothing, interpolation or version field, so
// those keep the defaults of SStrokeParam.
bool CEventPlayer::playStrokeParam(int gen) {
    const bool g4 = gen == 4;
    SStrokeParam prm;
    if (g4) {
        if (!cacheOnly(*this, mngr, 60, mngr.evPen4StrokeParam, enbPen4StrokeParam)) return false;
        takeStrokeFields(mngr.evPen4StrokeParam, prm);
    } else {
        if (!cacheOnly(*this, mngr, 71, mngr.evPen5StrokeParam, enbPen5StrokeParam)) return false;
        const SEvPen5StrokeParam& c = mngr.evPen5StrokeParam;
        takeStrokeFields(c, prm);
        prm.smooth = c.smooth;
        // A type outside the known range falls back to iptBSpline instead of failing the packet;
        // the cached record keeps the number it came with.
        prm.interpolateType =
            c.interpolateType < iptMaxNum ? eInterpolateType(c.interpolateType) : iptBSpline;
        prm.strokeVersion = c.version;
    }
    playUpdt.include(updtPenMtdWin);

    // The parameters go to the document's stroke manager of that level; a document that
    // cannot reach the level has none to take them (the record stays cached).
    TPaper& pa = ownerPaper;
    const ePaintLevel level = g4 ? PAINT_LEVEL_pV4 : PAINT_LEVEL_pV5;
    const ePaintLevel prev = pa.getActPaintLevel();
    // No switch is made if the level is already right. If it cannot be reached the answer is still
    // true, because the record itself was read.
    if (prev != level && !pa.switchPaintLevel(level)) return true;
    if (pa.strokeMngr() != nullptr) pa.strokeMngr()->setParam(&prm);
    // The former level is put back, but only after setParam: strokeMngr() has to be asked while
    // the wanted level is active.
    if (prev != level) pa.switchPaintLevel(prev);
    return true;
}

// ---- records of variable length ----

bool CEventPlayer::playFontText() {
    SEvFontText rec;
    if (!readStatusRecord(*this, 33, rec)) return false;
    // The text is kept converted to UTF-8 in a string of its own; the UTF-16 record is local and
    // ends with this call.
    mngr.fontText = platform::utf16ToUtf8(rec.text);
    mngr.setEnbStat(enbFontText, true);
    return true;
}

bool CEventPlayer::playColorRangeData() {
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{0, 136}, body)) return false;
    // n, then the colour mask (20 bytes) and whole colours of 8 bytes.
    constexpr uint32_t kHeadBytes = 4;
    constexpr uint32_t kMaskBytes = 20;
    constexpr uint32_t kColorBytes = 8;
    if (body.size() < kHeadBytes + kMaskBytes) return false;
    const size_t n = body.size() - kHeadBytes;
    // A body of 32 bytes has n = 28 and leaves 8 after the mask, one colour. A body of 30 leaves 6
    // and is refused, while 24 is the mask with no colours and passes.
    if ((n - kMaskBytes) % kColorBytes != 0) return false;
    // The four head bytes are cut off, so playColorRange begins with the mask. Being last, this
    // step leaves the previous range in place when a check fails.
    playColorRange.assign(body.begin() + kHeadBytes, body.end());
    return true;
}

// ---- what the driver and the fills ask ----

CColorSlotGroup& CEventPlayer::getPlayGradGroup() {
    const int32_t ver = getAppVersion();
    // Version 282 is the first to use the recorded ramp, with 298 and 299 as exceptions: 297 and
    // 300 return it, 298 builds one from the pen. That ramp is built anew at each call, so it
    // follows changes of the pen's colours.
    if ((ver < 282 || ver == 298 || ver == 299) && playStroke != nullptr) {
        // Streams of those versions fill with the pen's two colours.
        const auto slotColor = [](uint32_t c) {
            // 0x00RRGGBB taken as R, G, B bytes with red and blue exchanged.
            sRGBA s = sRGBA::fromWord(c);
            std::swap(s.R, s.B);
            // The top byte of a pen colour is 0, so the alpha has to be set here or the slot would
            // come out fully transparent.
            s.A = 255;
            return s;
        };
        CColorSlotGroup& g = *playGradGroup;
        g.reset(-1);
        // The background colour starts the ramp and the drawing colour ends it; exchanging the two
        // slots would reverse the fills.
        g.setColor(0, slotColor(playStroke->m_bgCol), 65536, 255);
        g.setColor(1, slotColor(playStroke->m_drawColor), 65536, 255);
        g.refresh();
        // The document's fills read the ramp of the manager while a stream plays.
        const std::span<const sCRSlot> slots = g.slots();
        mngr.curGradGroup.assign(slots.begin(), slots.end());
    }
    return *playGradGroup;
}

const CPenShapeObj* CEventPlayer::getPlayPenShapeObj() const {
    // The received image is used only if the parameter record of the active level has been played
    // with a shape type other than 0, and the image is enabled and holds a picture. Otherwise the
    // plain play shape is returned. At level 5 a generation 4 record has no say, and the other way
    // round.
    const ePaintLevel level = ownerPaper.getActPaintLevel();
    const bool shaped = (level == PAINT_LEVEL_pV4 && mngr.isEnbStat(enbPen4Param) &&
                         mngr.evPen4Param.shapeType != 0) ||
                        (level == PAINT_LEVEL_pV5 && mngr.isEnbStat(enbPen5Param) &&
                         mngr.evPen5Param.shapeType != 0);
    if (shaped && playPenShapeImg != nullptr && playPenShapeImg->Enable() &&
        playPenShapeImg->hasImage())
        return playPenShapeImg.get();
    return playPenShapeObj.get();
}

void CEventPlayer::GetPaintParam(CGradeMapObj*, CPenShapeObj*, SPenRenderAttr& attr,
                                 SStrokeParam& prm) {
    // Collects the pen settings of the active level into attr and prm and shows them on the tool
    // palette. The first two arguments are not used. If a play object is missing, or the level is
    // neither 4 nor 5, attr and prm stay as the caller passed them.
    TPaper& pa = ownerPaper;
    const ePaintLevel level = pa.getActPaintLevel();
    if (playStroke == nullptr || playPenRender == nullptr || playPenRender5 == nullptr) return;
    IPaperStrokeMngr* sm = nullptr;
    if (level == PAINT_LEVEL_pV4) {
        playPenRender->getRenderAttr(attr);
        sm = pa.strokeMngr4();
    } else if (level == PAINT_LEVEL_pV5) {
        // The level-4 renderer's map shows the level-5 fall-off.
        SGradeMapParam map;
        playPenRender5->getGradeParam(map);
        // Needed because the map shown below is read from this renderer at both levels. It is a
        // real change: afterwards the level-4 renderer holds the level-5 map.
        playPenRender->changeGradeParam(&map);
        playPenRender5->getRenderAttr(attr);
        sm = pa.strokeMngr5();
    } else {
        return;
    }
    // Without a stroke manager prm keeps the caller's values, and those are what the palette gets.
    if (sm != nullptr) sm->getParam(prm);
    SGradeMapParam shown;
    playPenRender->getGradeParam(shown);
    // The palette is optional; without one attr and prm have still been filled for the caller.
    if (IPaperToolPalette* tool = pa.toolPalette())
        tool->SetPlayPenMtd(shown, getPlayPenShapeObj(), attr, prm, playStroke->m_bUseGradation,
                            playStroke->m_bUseTone);
}
