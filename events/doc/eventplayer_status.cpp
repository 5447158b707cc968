/*
 * Gives access to the play gradient group and pen shape; makePlayObjects must have created the
 * group first.
 */
#include "events/doc/eventplayer.h"

#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

// To be built.
bool CEventPlayer::playStatus(uint8_t) {
    return false;
}
CColorSlotGroup& CEventPlayer::getPlayGradGroup() {
    return *playGradGroup;
}
const CPenShapeObj* CEventPlayer::getPlayPenShapeObj() const {
    return playPenShapeObj.get();
}
