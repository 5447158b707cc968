#pragma once

// The state of a text label edited in place: the caption drawn in a thin frame, and a click
// that places the program's one text capture edit over the label.  Only one text label edits
// at a time.  The look of both label edits (text and number) is here too.

#include <cstdint>
#include <functional>
#include <string>

#include "base/records.h"
#include "base/warningbox.h"

enum TLabelAlignment : int32_t { laLeft, laRight, laCenter };

// Where a label edit of ClientSize draws its text: 2 pixels down; left-aligned text 3 pixels
// in from the left with the right edge at most ClientSize.x - 4; right-aligned text with its
// left edge at least 4 pixels in and its right edge 3 pixels in; centred text only moved
// down.  The frame is drawn along the client edge in the grey-text colour.
TRect labelEditTextRect(sSize ClientSize, TLabelAlignment Alignment);

class TLabelEditCore {
  public:
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value) { FCaption = Value; }
    // Handed to the capture edit; 0: unlimited.
    int32_t MaxLength = 0;

    // A left press starts the edit when the control takes the pointer (the hover guard),
    // is enabled and no text label edits now.
    static bool CanBeginEdit(bool CanHover, bool Enabled, bool SomeEditing) {
        return CanHover && Enabled && !SomeEditing;
    }
    // The capture edit is over the label: OnEditEnter.
    void BeginEdit();
    // The capture edit ended with Result and Text: OnEditExit first; an accepted text that
    // is not the caption becomes the caption, and OnChange follows.
    void EndEdit(TModalResult Result, const std::string& Text);

    std::function<void()> OnEditEnter;
    std::function<void()> OnEditExit;
    std::function<void()> OnChange;

  private:
    std::string FCaption;
};
