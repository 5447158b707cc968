/*
 * Lends a player's renderers, stroke and tone manager to a window's owner for one play, then takes
 * them back.
 */
#include "docio/headlessplay.h"

#include "docio/eventplayer.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"

bool beginHeadlessPlay(CHeadlessPaperOwner& owner, TPaper& paper, const CEventPlayer& player,
                       bool level5) {
    owner.playing = true;
    owner.playRender4 = player.getPlayPenRender();
    owner.playRender5 = player.getPlayPenRender5();
    owner.playStroke = player.getPlayStroke();
    owner.playTone = player.getPlayToneMngr();
    // Without level5 the paint level stays as it is.
    if (!level5) return true;
    paper.closePaintModePV5();
    return paper.startPaintModePV5();
}

void endHeadlessPlay(CHeadlessPaperOwner& owner, TPaper& paper) {
    owner.playing = false;
    owner.playRender4 = nullptr;
    owner.playRender5 = nullptr;
    owner.playStroke = nullptr;
    owner.playTone = nullptr;
    // The level closes here whatever level5 was at the start, since that choice isn't kept.
    paper.closePaintModePV5();
}
