// The event player: the bytes of an event file loaded into a headless document and played to
// its end, as the document window plays a file it opened.
//
// Input: the file's bytes.  The event chunk is found (a thumbnail skipped) and read into the
// document's event manager; when it reads, playback starts and steps until the end, an error
// or a bound that no stream of this length may reach (every step plays at least one packet of
// at least its two-byte head).  Reaching the bound is a hang.

#include <cstddef>
#include <cstdint>

#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "events/chunkio.h"
#include "events/eventmngr.h"
#include "foundation/fixedmemstream.h"
#include "fuzz/fuzzcheck.h"
#include "tests/events/corpus/corpus_runs.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    // A document in its own headless window, as the event corpus's tests make them.
    SCorpusDoc d;
    CEventMngr& m = *d.doc->eventMngr();
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    SEventChunkHead head;
    if (findEventChunk(s, head) != cChunkOK) return 0;
    if (s.Seek(-int64_t(SEventChunkHead::cBytes), soCurrent) < 0) return 0;
    if (readEventChunk(s, m, nullptr) != cChunkOK) return 0;
    CEventPlayer player(*d.doc);
    if (player.startLoaded() != ersOK) return 0;
    beginHeadlessPlay(d.owner, *d.doc, player);
    const uint32_t bound = m.getCurLength() + 64;
    bool ended = false;
    for (uint32_t i = 0; i < bound && !ended; ++i) {
        const eEvPlayStat r = player.playEventSingle();
        ended = r == epsEnd || r == epsError;
    }
    endHeadlessPlay(d.owner, *d.doc);
    check(ended, "playback ends within one step per two bytes of the stream");
    return 0;
}
