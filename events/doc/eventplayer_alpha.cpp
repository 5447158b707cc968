/*
 * Answers false for each alpha packet code, reading no body.
 */
#include "events/doc/eventplayer.h"

#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

// To be built.
bool CEventPlayer::playAlpha(uint8_t) {
    return false;
}
