/*
 * Answers the stroke playback steps with fixed results: false for starts, targets and point
 * packets, 0 from drawStrokePoints, and no action at the end.
 */
#include "events/doc/eventplayer.h"

#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

// To be built.
bool CEventPlayer::playStrokeStart(uint8_t, uint8_t) {
    return false;
}
bool CEventPlayer::startPlayStroke(uint8_t, int32_t) {
    return false;
}
bool CEventPlayer::readStrokeTarget() {
    return false;
}
bool CEventPlayer::playPointPacket(uint8_t, bool) {
    return false;
}
int32_t CEventPlayer::drawStrokePoints(uint32_t, uint32_t) {
    return 0;
}
void CEventPlayer::endPlayStroke() {}
