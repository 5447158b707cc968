#pragma once

// A headless document window playing an event file with the player's pen state and renderers,
// as a document window does once it plays: the stroke managers the document made when it took
// paint level 5 hold the renderers of their time, so the level is taken anew with the player's
// at the start, and given up at the end, before the player and its renderers go.

class CEventPlayer;
class CHeadlessPaperOwner;
class TPaper;

// The window answers that it plays, with player's pen state, renderers and tone manager; with
// level5 the document's paint level 5 is closed and taken again.  False when level 5 could not be
// taken.
bool beginHeadlessPlay(CHeadlessPaperOwner& owner, TPaper& paper, const CEventPlayer& player,
                       bool level5 = true);
// The window plays no more and has none of the player's objects; level 5 closed.
void endHeadlessPlay(CHeadlessPaperOwner& owner, TPaper& paper);
