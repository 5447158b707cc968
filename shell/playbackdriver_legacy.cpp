#include <limits>

#include "document/paper.h"
#include "events/eventcode.h"
#include "events/eventpacket.h"
#include "paint/stroke.h"
#include "shell/playbackdriver.h"
#include "shell/renderoutput.h"

bool CPlaybackDriver::playLegacyEvent(uint16_t& inst, bool& refresh) {
    refresh = false;
    if (!m_eventPlaying || evType != evtYHE || evPacket == nullptr) return false;
    // A stroke's samples are no codes of their own.
    const bool sample = evPacket->IfStroking();
    if (!sample) inst = EP_END;
    TFlowImage* flow = doc.getActiveFlow();
    m_eventPlaying =
        flow != nullptr && doc.EventAnalyze(*flow, *evPacket, inst, refresh, nullptr, *eventStroke);
    if (sample) return m_eventPlaying;
    const TEventCode code = eventCodeFromWord(int16_t(inst));
    if (code != ecNop && isValidEventCode(int(code))) {
        int32_t& n = m_info[size_t(code)];
        if (n < std::numeric_limits<int32_t>::max()) ++n;
    }
    return m_eventPlaying;
}

void CPlaybackDriver::endLegacyPlay() {
    m_eventPlaying = false;
    if (evPacket == nullptr) return;
    evPacket->AddModeProcedure();
    doc.setPaperMode(PM_NORMAL);
    for (int32_t i = 0; i <= doc.MaxLayer(); ++i) doc.updatePreview(i);
    doc.changePaintModePV1toPV2();
    if (render != nullptr) render->renderEventEnd(doc, *evPacket, m_info, evPath);
}

void CPlaybackDriver::cutLegacyPlay() {
    m_eventPlaying = false;
    if (evPacket == nullptr) return;
    TMyMemory& m = evPacket->Event();
    m.SetWrited(m.Position());
    doc.changePaintModePV1toPV2();
}
