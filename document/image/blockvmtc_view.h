#pragma once

// The view of one block of a layer image: a TMTC on the block's memory (see TBlockView), so that
// every 32-bit image routine runs on a block unchanged.

#include "document/image/blockvmtc.h"
#include "foundation/blockview.h"
#include "foundation/tmtc.h"

class TVMTC : public TBlockView<TMTC> {
  public:
    using TBlockView::TBlockView;
};

inline TVMTC* CBlockVMTC::view(const SBlockPack* pack) {
    if (!pack->obj) return makeView(pack);
    return static_cast<TVMTC*>(pack->obj.get());
}
