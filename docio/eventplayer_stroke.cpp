// Playback of strokes: the start packet with the stroke's target and engine version, then the
// point packets of up to sixteen points drawn through the document's stroke operations of the
// version's paint level with the play pen, all at once or, in wait mode, one point per step.

#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngr.h"
#include "paint/correct.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/strokeparam.h"

namespace {

// The engine version and the kind (freehand or figure) of a stroke start group.
struct SStrokeStartKind {
    uint8_t group;
    int32_t version;
    bool figure;
};
constexpr SStrokeStartKind kStrokeStarts[] = {
    {16, 0, false}, {20, 0, true},  {21, 1, false}, {22, 1, true},  {23, 2, false},
    {24, 2, true},  {48, 4, false}, {49, 4, true},  {80, 5, false}, {81, 5, true},
};

// False for a group that starts no stroke.
bool strokeStartKind(uint8_t group, SStrokeStartKind& kind) {
    for (const SStrokeStartKind& k : kStrokeStarts) {
        if (k.group == group) {
            kind = k;
            return true;
        }
    }
    return false;
}

constexpr uint32_t kPointBytes = 12;
constexpr uint32_t kMaxPackedPoints = 16;
// The farthest a recorded point lies from the paper's origin: a pointer on the widest window
// at the smallest zoom stays well inside it on the largest paper.  A point beyond it can only
// come from a damaged stream, and a stroke walked out to it would put dabs for seconds.
constexpr float kMaxPointCoord = 65536.0f;

bool isRecordablePoint(const SStrokeData& sd) {
    return std::isfinite(sd.x) && std::isfinite(sd.y) && std::isfinite(sd.p) &&
           std::fabs(sd.x) <= kMaxPointCoord && std::fabs(sd.y) <= kMaxPointCoord;
}

}  // namespace

ePaintLevel CEventPlayer::strokePaintLevel(int32_t version) {
    if (version >= 5) return PAINT_LEVEL_pV5;
    if (version == 4) return PAINT_LEVEL_pV4;
    return PAINT_LEVEL_pV2;
}

bool CEventPlayer::beginsStrokeOld(int32_t version, int32_t appVersion) {
    return version < 2 || appVersion <= 222;
}

// ---- figure strokes ----

void CEventPlayer::saveShapeSettings() {
    // A figure whose start failed keeps the settings it saved; they are the user's, not the
    // figure's.
    if (shapeSaved) return;
    if (ownerPaper.strokeMngr4() != nullptr) {
        savedCorrection = uint8_t(ownerPaper.strokeMngr4()->getCorrection());
    }
    if (ownerPaper.strokeMngr5() != nullptr) {
        SStrokeParam prm;
        ownerPaper.strokeMngr5()->getParam(prm);
        savedInterpolate = uint8_t(prm.interpolateType);
        savedSmooth = prm.smooth;
    }
    shapeSaved = true;
}

void CEventPlayer::switchShapeCorrection() {
    IPaperStrokeMngr* m = ownerPaper.strokeMngr();
    if (m == nullptr) return;
    if (ownerPaper.getActPaintLevel() == PAINT_LEVEL_pV5) {
        SStrokeParam prm;
        m->getParam(prm);
        prm.interpolateType = iptLinear;
        prm.smooth = 0;
        m->setParam(&prm);
    } else {
        m->setCorrection(corRaw);
    }
}

void CEventPlayer::restoreShapeSettings() {
    if (!shapeSaved) return;
    shapeSaved = false;
    if (ownerPaper.strokeMngr4() != nullptr) {
        ownerPaper.strokeMngr4()->setCorrection(eCorrectType(savedCorrection));
    }
    if (ownerPaper.strokeMngr5() != nullptr) {
        SStrokeParam prm;
        ownerPaper.strokeMngr5()->getParam(prm);
        prm.interpolateType = eInterpolateType(savedInterpolate);
        prm.smooth = savedSmooth;
        ownerPaper.strokeMngr5()->setParam(&prm);
    }
}

// ---- start ----

bool CEventPlayer::playStrokeStart(uint8_t group, uint8_t code) {
    SStrokeStartKind kind{};
    if (!strokeStartKind(group, kind) || playStroke == nullptr) return false;
    if (kind.figure) {
        mngr.setEnbStat(enbPlayShape, true);
        playStroke->m_bRawPoint = true;
        playStroke->m_bDrawShape = true;
        ownerPaper.switchPaintLevel(strokePaintLevel(kind.version));
        saveShapeSettings();
        switchShapeCorrection();
    }
    return startPlayStroke(code, kind.version);
}

bool CEventPlayer::startPlayStroke(uint8_t code, int32_t version) {
    if (playStroke == nullptr) return false;
    mngr.strokeCnt = 0;
    playStrokeCnt = 0;
    playStroke->m_versionID = version;
    if (code == 0) {
        if (!readStrokeTarget()) return false;
    } else if (code == 16) {
        // Points without a start packet need a layer to draw on.
        const int32_t active = ownerPaper.ActiveLayer();
        if (ownerPaper.getLayerData(active) == nullptr) return false;
        mngr.setEnbStat(enbPlayStroke, true);
        playStroke->SetDrawLayer(active);
    } else {
        return false;
    }
    mngr.setEnbStat(enbPlayStrokeWait, mngr.isEnbStat(enbPlayWait));
    return true;
}

bool CEventPlayer::readStrokeTarget() {
    const uint32_t start = mngr.getPlayTopPos();
    std::vector<uint8_t> body;
    if (!readBody(body, 4)) return false;
    ByteReader r(body.data(), body.size());
    SEvStrokeTarget t;
    if (!r.u16(t.layer) || !r.u16(t.select)) return false;
    // A target outside the document's layers is refused with the body left unread.
    if (ownerPaper.getLayerData(t.layer) == nullptr) {
        mngr.setPlayTopPos(start);
        return false;
    }
    mngr.setEnbStat(enbPlayStroke, true);
    playStroke->SetDrawLayer(t.layer);
    return true;
}

// ---- points ----

bool CEventPlayer::playPointPacket(uint8_t n, bool last) {
    if (n < 1 || n > kMaxPackedPoints || playStroke == nullptr) return false;
    const uint32_t start = mngr.getPlayTopPos();
    std::vector<uint8_t> body;
    if (!readBody(body, kPointBytes * n)) return false;
    ByteReader r(body.data(), body.size());
    SStrokeData pts[kMaxPackedPoints];
    for (uint32_t i = 0; i < n; ++i) {
        SStrokeData& sd = pts[i];
        // No recorded point is infinite, not a number or far off any paper.
        if (!r.f32(sd.x) || !r.f32(sd.y) || !r.f32(sd.p) || !isRecordablePoint(sd)) {
            mngr.setPlayTopPos(start);
            return false;
        }
    }
    std::memcpy(mngr.strokeList, pts, sizeof(SStrokeData) * n);
    mngr.strokeCnt = n;
    playStrokeCnt = 0;
    if (mngr.isEnbStat(enbPlayStrokeWait)) {
        if (drawStrokePoints(0, 1) != 1) return false;
        playStrokeCnt = 1;
        if (last) {
            if (n == 1) {
                endPlayStroke();
            } else {
                mngr.setEnbStat(enbPlayStrokeEnd, true);
            }
        }
        return true;
    }
    if (drawStrokePoints(0, n) != int32_t(n)) return false;
    playStrokeCnt = n;
    if (last) endPlayStroke();
    return true;
}

int32_t CEventPlayer::drawStrokePoints(uint32_t first, uint32_t count) {
    TFlowImage* flow = flowImage();
    if (flow == nullptr || playStroke == nullptr || first >= mngr.strokeCnt) return 0;
    if (count > mngr.strokeCnt - first) count = mngr.strokeCnt - first;
    TStroke& pen = *playStroke;
    const int32_t version = pen.m_versionID;
    const ePaintLevel level = strokePaintLevel(version);
    for (uint32_t i = first; i < first + count; ++i) {
        const SStrokeData& sd = mngr.strokeList[i];
        if (!mngr.isEnbStat(enbStroking)) {
            ownerPaper.switchPaintLevel(level);
            switch (level) {
                case PAINT_LEVEL_pV5:
                    ownerPaper.eventStrokeBegin5(*flow, pen, sd.x, sd.y, sd.p, false);
                    break;
                case PAINT_LEVEL_pV4:
                    ownerPaper.eventStrokeBegin4(*flow, pen, sd.x, sd.y, sd.p, false);
                    break;
                default:
                    if (beginsStrokeOld(version, getAppVersion())) {
                        ownerPaper.EventStrokeBeginOld(*flow, pen, sd.x, sd.y, sd.p, false);
                    } else {
                        ownerPaper.eventStrokeBegin(*flow, pen, sd.x, sd.y, sd.p, false);
                    }
                    break;
            }
            mngr.setEnbStat(enbStroking, true);
            continue;
        }
        switch (level) {
            case PAINT_LEVEL_pV5:
                ownerPaper.eventStrokeAdd5(*flow, pen, sd.x, sd.y, sd.p, nullptr, false);
                break;
            case PAINT_LEVEL_pV4:
                ownerPaper.eventStrokeAdd4(*flow, pen, sd.x, sd.y, sd.p, nullptr, false);
                break;
            default:
                ownerPaper.EventStrokeAdd(*flow, pen, sd.x, sd.y, sd.p, nullptr, false);
                break;
        }
    }
    return int32_t(count);
}

// ---- end ----

void CEventPlayer::endPlayStroke() {
    mngr.strokeCnt = 0;
    if (playStroke == nullptr) return;
    TStroke& pen = *playStroke;
    if (mngr.isEnbStat(enbPlayShape)) {
        mngr.setEnbStat(enbPlayShape, false);
        pen.m_bRawPoint = false;
        pen.m_bDrawShape = false;
        restoreShapeSettings();
    }
    // Only a stroke that began drawing has a flow of its layer to put down.
    const bool began = mngr.isEnbStat(enbStroking);
    for (eEvEnbF f : {enbStroking, enbPlayStroke, enbPlayStrokeWait, enbPlayStrokeEnd}) {
        mngr.setEnbStat(f, false);
    }
    TFlowImage* flow = flowImage();
    if (!began || flow == nullptr) return;
    sBox box;
    switch (strokePaintLevel(pen.m_versionID)) {
        case PAINT_LEVEL_pV5:
            ownerPaper.eventStrokeEnd5(*flow, pen, nullptr, box, false);
            break;
        case PAINT_LEVEL_pV4:
            ownerPaper.eventStrokeEnd4(*flow, pen, nullptr, box, false);
            break;
        default:
            ownerPaper.EventStrokeEnd(*flow, pen, nullptr, box, false);
            break;
    }
    ownerPaper.PreviewRefresh(false, pen.m_drawLayer, box);
}
