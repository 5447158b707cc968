/*
 * Lets a caller step the oldest stream itself, then finish it or cut it short, using the same
 * packet, event counts and playing flag as the driver's own steps.
 */
#include "document/paper.h"
#include "events/eventpacket.h"
#include "shell/playbackdriver.h"
#include "shell/renderoutput.h"

bool CPlaybackDriver::playLegacyEvent(uint16_t& inst, bool& refresh) {
    refresh = false;
    if (!m_eventPlaying || evType != evtYHE || evPacket == nullptr) return false;
    m_eventPlaying = analyzeYHE(inst, refresh) == epsContinue;
    return m_eventPlaying;
}

void CPlaybackDriver::endLegacyPlay() {
    m_eventPlaying = false;
    if (evPacket == nullptr) return;
    evPacket->AddModeProcedure();
    doc.setPaperMode(PM_NORMAL);
    // MaxLayer is used as the highest index and not as a count, hence the inclusive bound.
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
