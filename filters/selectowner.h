#pragma once

// A document window without a window whose selection commands of playback really change the
// document it is given, as the document window does: the delete inside the selection and the
// put of text (document/drawwindowcmds.h), growing, shrinking and the colour-range
// replacement.  Each call is still noted as by CHeadlessPaperOwner; the answer is the
// command's.

#include <cstdint>

#include "document/paperheadless.h"

class TPaper;

class CHeadlessSelectOwner : public CHeadlessPaperOwner {
  public:
    bool doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) override;
    // With the window's flow image, which holds the text.
    bool doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) override;
    bool selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record, const SPicCol* cols,
                              const SColorMask& mask, int32_t midx) override;

    // The document the commands act on (set once the document is made); not owned.
    TPaper* doc = nullptr;
};
