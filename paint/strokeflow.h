#pragma once

// What a stroke manager sees of the drawing target of a document window (`TFlowImage`): the
// 32-bit flow image its renderer paints colour into, the 8-bit flow alpha it paints coverage
// into, and where the document's origin lies in them.

#include "base/records.h"

class TChannel;
class TMTC;

class IStrokeFlow {
  public:
    virtual ~IStrokeFlow() = default;
    virtual TMTC& flowImage() const = 0;
    // nullptr when the target has no alpha channel.
    virtual TChannel* flowAlpha() const = 0;
    // The position of the document's origin in the flow images.
    virtual TPoint flowViewPos() const = 0;
};
