#pragma once

// The view of one block of a layer image: a TMTC on the block's memory (see TBlockView), so that
// every 32-bit image routine runs on a block unchanged.

#include "foundation/blockview.h"
#include "foundation/tmtc.h"

class TVMTC : public TBlockView<TMTC> {
  public:
    using TBlockView::TBlockView;
};
