#pragma once

// What the filter engine needs of the document window it filters in: the document, the part
// of it the window shows, the modified flag, the fast redraw of a rectangle of the view and the
// refresh of the tool palette's navigator and layer list.  The window implements it; tests and
// the headless render use CHeadlessFltWindow (filters/fltheadless.h).

#include <cstdint>

#include "base/records.h"

class TPaper;

class IFltWindow {
  public:
    virtual ~IFltWindow() = default;
    // The window's document; nullptr when it has none.
    virtual TPaper* paper() const = 0;
    // The visible part of the document, in document coordinates.
    virtual sRect viewRect() const = 0;
    // Sets the document's modified flag; answers the previous value.
    virtual bool setModified(bool sw) = 0;
    // Redraws rect (document coordinates) of the view after layer idx changed there: the
    // composition and the window, and with prv the thumbnails too.
    virtual void dispatchViewFast(int32_t idx, const sRect& rect, bool prv) = 0;
    // The tool palette's navigator and layer list shown again.
    virtual void UpdateNavigatorView() = 0;
    virtual void UpdateLayerView() = 0;
};
