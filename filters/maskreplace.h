#pragma once

// The last step the selection commands of the filters share: a channel put in place of a mask
// of the document, the event recorded and the replaced mask kept in the undo list, then the
// ants and the mask list refreshed.

#include <cstdint>
#include <functional>

#include "base/records.h"

class TChannel;
class TPaper;

// The area sz of ch, lying on the paper at -pos (pos: the new mask's viewPos), put in place of
// mask midx with the combine mode matNew.  With record, recordEvent() and then a
// mask-replacement undo holding the old mask (freed when the push fails); the ants made for
// the paper, the mask list and ants refreshed.  Whether the mask was replaced.
bool replaceMaskRecorded(TPaper& doc, const TChannel& ch, const sSize& sz, const sPos& pos,
                         int32_t idx, int32_t midx, bool record,
                         const std::function<void()>& recordEvent);
