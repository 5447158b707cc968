#pragma once

// The number behind every number field of the program.  A TNumMngr owns one float value with
// its range, its default, an optional centre with its own step sizes below and above it, an
// optional wrap-around range (angles, hues) and a change notice.  The number controls (number
// edits, number labels, number pop-up buttons) hold no value of their own: they attach to a
// manager as its associates and show its value; trackbars follow it through Position (0..1).
// Every change, from whichever side, goes through SetNumber, which limits or wraps the value,
// refreshes every associate but the one that made the change, and then calls OnChange.
//
// Dialogs set their managers up in code.  Between beginLoading() and endLoading() the setters
// store what they are given without limits or cross-adjustments, as a form's stored properties
// are read, so the order of the setters does not matter there; the first change after loading
// applies the rules.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TNumMngr;

// A control that shows the value of a TNumMngr.  It attaches through setAssociate (which leaves
// the old manager, joins the new one and refreshes the control) and leaves its manager when it
// is destroyed; a manager that is destroyed first detaches it (its Associate becomes nullptr).
class TNumAssociate {
  public:
    TNumAssociate() = default;
    TNumAssociate(const TNumAssociate&) = delete;
    TNumAssociate& operator=(const TNumAssociate&) = delete;
    virtual ~TNumAssociate();

    TNumMngr* Associate() const { return FAssociate; }
    // Nothing happens when m is the manager already attached.
    void setAssociate(TNumMngr* m);

    // Shows the manager's value again (a label or an edit re-formats its text, a pop-up button
    // updates its values); also called after the control is detached, when Associate() is
    // nullptr.
    virtual void UpdateValues() = 0;

  private:
    friend class TNumMngr;
    TNumMngr* FAssociate = nullptr;
};

// What textToNumber made of a text.
enum TNumTextResult : int32_t {
    ntrEmpty,     // nothing left after filtering, or "-" or the separator alone: change nothing
    ntrNumber,    // a float
    ntrOverflow,  // beyond the float range; the value is FLT_MAX or -FLT_MAX, giving the sign
    ntrError      // the filtered text is no number ("-." for one); the message says so
};

// The decimal separator of the user's number format ('.' unless the windows set another).
char numDecimalSeparator();
void setNumDecimalSeparator(char c);

// True when c may stand in a typed number: a digit "0" to "9", a "-" while a sign is allowed,
// or the decimal separator while a separator is allowed.
bool isNumberChar(char c, bool signAllowed, bool separatorAllowed);

// The text with every character dropped that cannot stand where it is: a "-" passes only as the
// first character that passes at all, and only when signAllowed; the decimal separator only the
// first time it is met.  Spaces, letters and every byte of a non-ASCII character (full-width
// digits included) are dropped: "1a2" gives "12", "3.1.4" gives "3.14", "12-" gives "12".
std::string filterNumberText(const std::string& text, bool signAllowed);

// Filters text and converts what is left.  value is set for ntrNumber and ntrOverflow; message
// (when given) for ntrError.  A number below the smallest float becomes 0.
TNumTextResult textToNumber(const std::string& text, bool signAllowed, float& value,
                            std::string* message = nullptr);

class TNumMngr {
  public:
    using TNotifyEvent = std::function<void(TNumMngr& Sender)>;

    TNumMngr() = default;
    TNumMngr(const TNumMngr&) = delete;
    TNumMngr& operator=(const TNumMngr&) = delete;
    // Detaches every associate, first to last.
    virtual ~TNumMngr();

    // ---- associates ----
    // Appends a (after taking it out of the list, or off another manager, when it is there);
    // its new index, -1 for nullptr.  a's Associate becomes this manager.
    int32_t Add(TNumAssociate* a);
    // Takes a out of the list; the index it had, -1 for nullptr or a stranger.  a's Associate
    // becomes nullptr.
    int32_t Remove(TNumAssociate* a);
    const std::vector<TNumAssociate*>& Associates() const { return FAssociates; }
    // Refreshes every associate but AExcept, first to last; true.  An associate that leaves the
    // list (or is destroyed) while the others are refreshed is not called.
    bool UpdateAssociates(TNumAssociate* AExcept);

    // ---- the value ----
    // Limits (or wraps) ANum and stores it; refreshes every associate but Sender and calls
    // OnChange.  Nothing happens for the value already stored.  The stored value.
    float SetNumber(TNumAssociate* Sender, float ANum);
    // Range and value at once; false (and nothing changes) when AMin > AMax or either is NaN.
    // The wrap range is not touched.
    bool SetValues(TNumAssociate* Sender, float AValue, float AMin, float AMax);
    // The wrap range (within the value range) and the switch at once; false when AMin > AMax
    // or either is NaN.  The stored value is not wrapped again.
    bool SetWraps(TNumAssociate* Sender, bool AWrapAround, float AMin, float AMax);
    // Parses a typed text (see textToNumber; a sign only when IsSigned) and sets it.  Text that
    // is no number leaves the value alone (with a warning when the filtered text was not
    // empty); a number beyond the float range gives ValueMax (ValueMin for a negative one) and
    // always notifies.  Radix is ignored: every number is decimal.  The resulting value.
    float SetString(TNumAssociate* Sender, const std::string& AStr, int32_t Radix = 10);
    // A typed number beyond the float range: ValueMax (ValueMin when Negative), with the far
    // end stored first so that the change always notifies; every associate but Sender is
    // refreshed.  The resulting value.
    float SetOverflow(TNumAssociate* Sender, bool Negative);
    // Sets ValueDefault.
    void Reset(TNumAssociate* Sender);
    // One step up or down (ten with Shift), limited or wrapped like any value.  With UseCenter
    // a step up from the centre takes AmountHigh and a step down from it AmountLow.
    void Increment(TNumAssociate* Sender, bool IsShift);
    void Decrement(TNumAssociate* Sender, bool IsShift);

    // ---- properties (the defaults of a new manager) ----
    float Value() const { return FValue; }
    void setValue(float v) { SetNumber(nullptr, v); }
    float ValueDefault() const { return FValueDefault; }
    void setValueDefault(float x);
    float ValueMin() const { return FValueMin; }
    // Raises WrapMin, ValueMax and the value to x where they are below it.
    void setValueMin(float x);
    float ValueMax() const { return FValueMax; }
    // Lowers WrapMax, ValueMin and the value to x where they are above it.
    void setValueMax(float x);
    float Amount() const { return FAmount; }
    void setAmount(float x) { FAmount = x; }
    bool UseCenter() const { return FUseCenter; }
    void setUseCenter(bool b) { FUseCenter = b; }
    float ValueCenter() const { return FValueCenter; }
    // Limited to the value range; no refresh, no notice.
    void setValueCenter(float x);
    float AmountLow() const { return FAmountLow; }
    void setAmountLow(float x) { FAmountLow = x; }
    float AmountHigh() const { return FAmountHigh; }
    void setAmountHigh(float x) { FAmountHigh = x; }
    bool WrapAround() const { return FWrapAround; }
    // Refreshes the associates; the stored value is not wrapped again and no notice goes out.
    void setWrapAround(bool b);
    float WrapMin() const { return FWrapMin; }
    // Lowers ValueMin and raises WrapMax to x where they are on the wrong side of it.
    void setWrapMin(float x);
    float WrapMax() const { return FWrapMax; }
    // Raises ValueMax and lowers WrapMin to x where they are on the wrong side of it.
    void setWrapMax(float x);
    // A minus sign may be typed: ValueMin < 0.
    bool IsSigned() const { return FValueMin < 0; }
    bool IsValueMin() const { return FValue <= FValueMin; }
    bool IsValueMax() const { return FValue >= FValueMax; }
    // The value as a fraction of the range (of the wrap range while WrapAround is on); with
    // UseCenter the centre sits at 0.5 whatever the sizes of the two halves.  An empty span
    // reads 0; a centre at the lower end reads 0 below it, at the upper end 1 above it.
    float Position() const;
    void setPosition(float p);
    void setOnChange(TNotifyEvent fn) { FOnChange = std::move(fn); }

    // ---- loading (see the file comment) ----
    void beginLoading() { FLoading = true; }
    void endLoading() { FLoading = false; }
    bool Loading() const { return FLoading; }

  protected:
    // Calls OnChange with this manager when one is set.
    virtual void DoChange();

  private:
    // The value brought into the wrap range; its lower end for an empty range or a value that
    // is not finite.
    float wrapped(float a) const;
    // a limited to [ValueMin, ValueMax]: a if above ValueMin, else ValueMin; then ValueMax if
    // that is at or above ValueMax.
    float limited(float a) const;
    void step(float amount, bool IsShift);

    std::vector<TNumAssociate*> FAssociates;
    float FValueMin = 0.0f;
    float FValueMax = 255.0f;
    float FValueDefault = 0.0f;
    float FValue = 0.0f;
    float FAmount = 1.0f;
    bool FUseCenter = false;
    float FValueCenter = 0.0f;
    float FAmountLow = 1.0f;
    float FAmountHigh = 1.0f;
    bool FWrapAround = false;
    float FWrapMin = 0.0f;
    float FWrapMax = 255.0f;
    TNotifyEvent FOnChange;
    bool FLoading = false;
};
