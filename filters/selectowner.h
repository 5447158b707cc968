#pragma once

// A document window without a window whose selection commands of playback really change the
// document's masks: growing, shrinking and the colour-range replacement run on the document it
// is given.  Each call is still noted as by CHeadlessPaperOwner; the answer is the command's.

#include <cstdint>

#include "document/paperheadless.h"

class TPaper;

class CHeadlessSelectOwner : public CHeadlessPaperOwner {
  public:
    bool selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record, const SPicCol* cols,
                              const SColorMask& mask, int32_t midx) override;

    // The document the commands act on (set once the document is made); not owned.
    TPaper* doc = nullptr;
};
