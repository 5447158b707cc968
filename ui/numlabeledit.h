#pragma once

// The state of a number label edited in place: a number label whose click places the
// program's one number capture edit over it, bound to the same manager.  The capture edit
// moves the manager while the user types; accepting takes the text in, cancelling puts back
// the value of the click.  Only one number label edits at a time.

#include <cstdint>
#include <functional>
#include <string>

#include "base/warningbox.h"
#include "ui/numlabel.h"

class TNumLabelEditCore : public TNumLabelCore {
  public:
    bool ReadOnly = false;
    // Handed to the capture edit.
    int32_t MaxLength = 16;
    // The value when the edit began.
    float OldValue() const { return FOldValue; }

    // A left press starts the edit when the control takes the pointer (the hover guard: not
    // read-only), is enabled, has a manager and no number label edits now.
    bool CanBeginEdit(bool CanHover, bool Enabled, bool SomeEditing) const {
        return CanHover && Enabled && !SomeEditing && Associate() != nullptr;
    }
    // Notes the value; OnEditEnter.
    void BeginEdit();
    // The capture edit ended with Result and Text: OnEditExit first; accepted text goes into
    // the manager, anything else puts back the value of the start.
    void EndEdit(TModalResult Result, const std::string& Text);

    std::function<void()> OnEditEnter;
    std::function<void()> OnEditExit;

  private:
    float FOldValue = 0;
};
