#pragma once

// The state of a number edit: a one-line edit bound to a TNumMngr that admits only the
// characters of a number, follows the manager while the user types, and steps the value with
// the arrow keys and the mouse wheel.  The window holds the text and hands it in; the edit
// shows what OnSetText gives it.
//
// Only the user's own changes of the text (typing, cutting, pasting, undoing) move the
// manager: the text the edit is given from the value is not read back, so that a value that
// shows rounded ("12" for 12.4) keeps its digits.  After a cut, a paste and on leaving, the
// edit always ends up showing the manager's value, never text that did not convert.

#include <functional>
#include <string>

#include "ui/nummngr.h"

class TNumEditCore : public TNumAssociate {
  public:
    TNumEditCore() = default;

    const std::string& FormatString() const { return FFormatString; }
    // When different: stored, and the value shown again.
    void SetFormatString(const std::string& Value);
    // The manager's value in FormatString, or "0" without a manager.
    std::string FormattedValue() const;
    // Shows FormattedValue (the manager calls it on every change made elsewhere).
    void UpdateValues() override;

    // Whether a typed text may go into the edit: text with a control character (below code 32
    // or 127) always passes; printable text passes when each of its characters may stand in a
    // number (a sign when the manager is signed or there is none, the decimal separator once:
    // not when Kept, the text that stays beside the typed one, already holds one).  Letters,
    // spaces and non-ASCII characters (full-width digits among them) are refused.
    bool AcceptsTyped(const std::string& Typed, const std::string& Kept) const;

    // The user changed the text: a number in it moves the manager (limited to the value
    // range; beyond the float range, to its end) without showing it again here, so the other
    // controls follow while this edit keeps what is typed.  Text that is no number changes
    // nothing.  Then OnChange.
    void TextEdited(const std::string& Text);
    // One step up or down (ten with Shift): the text is first taken into the manager.
    void Step(bool Up, bool Shift, const std::string& Text);
    // A wheel turn: one step whatever the size of Delta, up for a positive one.  False (not
    // taken) for a zero delta or without a manager.
    bool Wheel(int Delta, bool Shift, const std::string& Text);
    // Leaving the edit: a text that is not the value shown is taken into the manager.
    void Exit(const std::string& Text);
    // After a cut: the manager goes back to its default.
    void Cut(const std::string& Text);
    // After a paste: the whole text is taken into the manager.
    void Paste(const std::string& Text);

    // The text the edit is to show.
    std::function<void(const std::string&)> OnSetText;
    // The user changed the text.
    std::function<void()> OnChange;

  private:
    // Shows the value when the edit shows something else.
    void settle();

    std::string FFormatString = "%1.0f";
    // What the edit shows, as far as the edit has told.
    std::string FShown = "0";
};
