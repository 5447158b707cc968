/*
 * Holds a float kept inside a value range or wrapped around a wrap range, together with the
 * controls attached to it, and turns typed text into such a number. Text, steps and resets end in
 * SetNumber, which fits the number, refreshes the controls except the sender and then calls the
 * change handler. The link between manager and control is stored on both sides, and Add and Remove
 * keep the two in step. While FLoading is set, SetNumber and the property setters store what they
 * get, so properties may arrive in any order.
 */
#include "ui/nummngr.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/warningbox.h"
#include "foundation/singlelimit.h"

namespace {

// Shared by the whole program for reading and writing numbers. Setting it refreshes no control.
char gDecimalSeparator = '.';

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// ---- TNumAssociate --------------------------------------------------------------------------

TNumAssociate::~TNumAssociate() {
    // Without this the manager would keep a pointer to a destroyed control and call it at the next
    // refresh.
    if (FAssociate) FAssociate->Remove(this);
}

void TNumAssociate::setAssociate(TNumMngr* m) {
    if (m == FAssociate) return;
    if (FAssociate) FAssociate->Remove(this);
    if (m) m->Add(this);
    // Also runs after a detach, so that the control can show its state without a manager.
    UpdateValues();
}

// ---- text to number -------------------------------------------------------------------------

char numDecimalSeparator() {
    return gDecimalSeparator;
}

void setNumDecimalSeparator(char c) {
    gDecimalSeparator = c;
}

bool isNumberChar(char c, bool signAllowed, bool separatorAllowed) {
    return isDigit(c) || (c == '-' && signAllowed) || (c == gDecimalSeparator && separatorAllowed);
}

// Drops what does not fit instead of failing: "a-1.2.3" becomes "-1.23" when a sign is allowed and
// the separator is a point. A sign counts only before the first character kept, and only the first
// separator stays.
std::string filterNumberText(const std::string& text, bool signAllowed) {
    std::string out;
    bool sign = signAllowed;
    bool separator = true;
    for (const char c : text) {
        const bool passes = isNumberChar(c, sign, separator);
        if (c == gDecimalSeparator) separator = false;
        if (!passes) continue;
        out += c;
        sign = false;
    }
    return out;
}

// value is written for ntrNumber and ntrOverflow and left alone for ntrEmpty and ntrError. message
// may be null and is filled only for ntrError.
TNumTextResult textToNumber(const std::string& text, bool signAllowed, float& value,
                            std::string* message) {
    const std::string filtered = filterNumberText(text, signAllowed);
    const std::string sep(1, gDecimalSeparator);
    if (filtered.empty() || filtered == "-" || filtered == sep) return ntrEmpty;
    // What is left is an optional "-", digits and at most one separator: the form that
    // from_chars reads once the separator is a point.
    std::string number = filtered;
    // from_chars ignores the locale and accepts nothing but a point.
    std::replace(number.begin(), number.end(), gDecimalSeparator, '.');
    // Read wider than float, so that a number too big for a float is still parsed and can be
    // reported as overflow.
    long double x = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, ec] = std::from_chars(first, last, x, std::chars_format::fixed);
    const bool negative = number[0] == '-';
    if (ec == std::errc::result_out_of_range) {
        // Beyond even long double: a big number when a digit other than 0 stands before the
        // point, else one too small for it.
        const size_t point = number.find('.');
        const std::string whole = number.substr(0, point);
        if (whole.find_first_of("123456789") != std::string::npos) {
            value = negative ? -FLT_MAX : FLT_MAX;
            return ntrOverflow;
        }
        value = negative ? -0.0f : 0.0f;
        return ntrNumber;
    }
    // A lone "-" or separator was answered above, but both together still hold no digit and end
    // here.
    if (ec != std::errc() || end != last) {
        if (message)
            *message = "EConvertError:'" + filtered + "' is not a valid floating point value";
        return ntrError;
    }
    if (overflowsSingle(x)) {
        // The sign is kept in value, and SetString uses it to pick the end of the range.
        value = x < 0 ? -FLT_MAX : FLT_MAX;
        return ntrOverflow;
    }
    value = static_cast<float>(x);
    return ntrNumber;
}

// ---- TNumMngr -------------------------------------------------------------------------------

TNumMngr::~TNumMngr() {
    while (!FAssociates.empty()) FAssociates.front()->setAssociate(nullptr);
}

// Returns the control's index in the list, or -1 for null. A control that is already attached
// moves to the end, and one that belongs to another manager leaves that one first, so it is never
// in two lists.
int32_t TNumMngr::Add(TNumAssociate* a) {
    if (!a) return -1;
    if (a->FAssociate && a->FAssociate != this) a->FAssociate->Remove(a);
    const auto it = std::find(FAssociates.begin(), FAssociates.end(), a);
    if (it != FAssociates.end()) FAssociates.erase(it);
    FAssociates.push_back(a);
    a->FAssociate = this;
    return static_cast<int32_t>(FAssociates.size() - 1);
}

int32_t TNumMngr::Remove(TNumAssociate* a) {
    if (!a) return -1;
    const auto it = std::find(FAssociates.begin(), FAssociates.end(), a);
    if (it == FAssociates.end()) return -1;
    const auto index = static_cast<int32_t>(it - FAssociates.begin());
    FAssociates.erase(it);
    // Cleared only when it points here, so a link to another manager survives.
    if (a->FAssociate == this) a->FAssociate = nullptr;
    return index;
}

bool TNumMngr::UpdateAssociates(TNumAssociate* AExcept) {
    // A refresh may attach or detach controls; walk a copy and call only those still here.
    const std::vector<TNumAssociate*> list = FAssociates;
    for (TNumAssociate* a : list) {
        if (!a || a == AExcept) continue;
        // The pointer is only compared, not followed, so a control destroyed during the walk is
        // skipped without being touched.
        if (std::find(FAssociates.begin(), FAssociates.end(), a) == FAssociates.end()) continue;
        a->UpdateValues();
    }
    return true;
}

// The comparisons are written so that NaN fails the first one and ends at FValueMin.
float TNumMngr::limited(float a) const {
    const float v = a > FValueMin ? a : FValueMin;
    return v < FValueMax ? v : FValueMax;
}

// For -180 to 180, 190 becomes -170 and 180 stays. For 0 to 360, -30 becomes 330 and 360 itself
// becomes 0, as its remainder is 0.
float TNumMngr::wrapped(float a) const {
    const double lo = FWrapMin;
    const double hi = FWrapMax;
    // Taken in double, since the distance between two large floats can exceed the float range.
    const double span = hi - lo;
    // An empty (or, while loading, inverted) range holds only its lower end; an infinite or
    // NaN value has no place in it.
    if (!(span > 0) || !std::isfinite(a)) return FWrapMin;
    // a - span x trunc(a / span), worked exactly (trunc toward zero: v has the sign of a).
    double v = std::fmod(double(a), span);
    if (v < lo) {
        v += span;
    } else if (v > hi) {
        v -= span;
    }
    // A range that lies more than one span away from 0 is not reached that way: count from
    // its lower end instead.
    if (v < lo || v > hi) {
        // For 1000 to 1100 and 1250, the remainder 50 and one more span still fall short of 1000;
        // counted from the lower end, 250 leaves 50 and gives 1050.
        v = std::fmod(double(a) - lo, span);
        if (v < 0) v += span;
        v += lo;
    }
    if (v == 0) v = 0;  // -0 would show as "-0"
    // The conversion to float can round just past an end. The positive span tested above
    // guarantees that clamp gets its bounds in order.
    return std::clamp(static_cast<float>(v), FWrapMin, FWrapMax);
}

float TNumMngr::SetNumber(TNumAssociate* Sender, float ANum) {
    // Compares the number as given, before it is fitted. With the value at a maximum of 100, a 150
    // therefore still notifies, and a control showing 150 gets refreshed to 100.
    if (ANum == FValue) return FValue;
    if (FLoading) {
        FValue = ANum;
    } else if (FWrapAround) {
        FValue = wrapped(ANum);
    } else {
        FValue = limited(ANum);
    }
    UpdateAssociates(Sender);
    DoChange();
    return FValue;
}

bool TNumMngr::SetValues(TNumAssociate* /*Sender*/, float AValue, float AMin, float AMax) {
    // Written as a negation so that a NaN limit is refused too, before anything is stored.
    if (!(AMin <= AMax)) return false;
    FValueMin = AMin;
    FValueMax = AMax;
    float v = AMin < AValue ? AValue : AMin;
    if (AMax <= v) v = AMax;
    if (v != FValue) {
        setValue(v);
    } else {
        // The handler is called even when the value stays as it was, because the limits may have
        // changed.
        DoChange();
    }
    return true;
}

bool TNumMngr::SetWraps(TNumAssociate* /*Sender*/, bool AWrapAround, float AMin, float AMax) {
    if (!(AMin <= AMax)) return false;
    // Both ends inside the value range, so the wrap range is never inverted (an end beyond
    // the far end of the value range would make it so).
    FWrapMin = std::clamp(AMin, FValueMin, std::max(FValueMin, FValueMax));
    // The inner min, like the max above, keeps clamp's lower bound from exceeding its upper one
    // when the value range itself is inverted, as it can be during loading.
    FWrapMax = std::clamp(AMax, std::min(FValueMin, FValueMax), FValueMax);
    FWrapAround = AWrapAround;
    UpdateAssociates(nullptr);
    return true;
}

// Empty or unreadable text leaves the value as it is. Other text is stored without naming a
// sender, so the control it was typed into is refreshed as well and shows the number really taken.
float TNumMngr::SetString(TNumAssociate* /*Sender*/, const std::string& AStr, int32_t /*Radix*/) {
    float v = 0;
    std::string message;
    switch (textToNumber(AStr, IsSigned(), v, &message)) {
        case ntrEmpty:
            return FValue;
        case ntrError:
            showWarningMsg(message);
            return FValue;
        case ntrOverflow:
            return SetOverflow(nullptr, v < 0);
        case ntrNumber:
            break;
    }
    return SetNumber(nullptr, v);
}

float TNumMngr::SetOverflow(TNumAssociate* Sender, bool Negative) {
    // The far end is stored first, so the change always notifies.
    if (!Negative) {
        FValue = FValueMin;
        return SetNumber(Sender, FValueMax);
    }
    FValue = FValueMax;
    return SetNumber(Sender, FValueMin);
}

void TNumMngr::Reset(TNumAssociate* /*Sender*/) {
    SetNumber(nullptr, FValueDefault);
}

void TNumMngr::step(float amount, bool IsShift) {
    // Ten times the amount with shift. The sum is formed in double and then saturated, so a step
    // near the float limit cannot turn into infinity.
    const double a = IsShift ? double(amount) * 10.0 : double(amount);
    SetNumber(nullptr, saturateToSingle(double(FValue) + a));
}

void TNumMngr::Increment(TNumAssociate* /*Sender*/, bool IsShift) {
    float amount = FAmount;
    // At the centre itself a step up takes the high amount and Decrement the low one, each the
    // amount of the half it moves into. With centre 10, low 1 and high 5, the value 10 goes up to
    // 15 or down to 9.
    if (FUseCenter) amount = FValue >= FValueCenter ? FAmountHigh : FAmountLow;
    step(amount, IsShift);
}

void TNumMngr::Decrement(TNumAssociate* /*Sender*/, bool IsShift) {
    float amount = FAmount;
    if (FUseCenter) amount = FValue > FValueCenter ? FAmountHigh : FAmountLow;
    step(-amount, IsShift);
}

void TNumMngr::setValueDefault(float x) {
    if (x == FValueDefault) return;
    // Limited to the value range even when wrapping is on; Reset then passes it through SetNumber.
    FValueDefault = FLoading ? x : limited(x);
    UpdateAssociates(nullptr);
}

void TNumMngr::setValueMin(float x) {
    if (x == FValueMin) return;
    FValueMin = x;
    if (!FLoading) {
        if (FWrapMin < x) FWrapMin = x;
        // The other limit moves before the value, so the range is in order when setValue runs.
        // Raising the minimum of 0 to 10 to 20 makes the maximum 20 and lifts a lower value to 20.
        if (FValueMax < x) FValueMax = x;
        if (FValue < x) setValue(x);
    }
    UpdateAssociates(nullptr);
}

void TNumMngr::setValueMax(float x) {
    if (x == FValueMax) return;
    FValueMax = x;
    if (!FLoading) {
        if (FWrapMax > x) FWrapMax = x;
        // The mirror case: lowering the maximum of 0 to 10 to -5 takes the minimum and the value
        // down to -5.
        if (FValueMin > x) FValueMin = x;
        if (FValue > x) setValue(x);
    }
    UpdateAssociates(nullptr);
}

void TNumMngr::setValueCenter(float x) {
    if (x == FValueCenter) return;
    FValueCenter = FLoading ? x : limited(x);
}

void TNumMngr::setWrapAround(bool b) {
    if (b == FWrapAround) return;
    FWrapAround = b;
    UpdateAssociates(nullptr);
}

void TNumMngr::setWrapMin(float x) {
    if (x == FWrapMin) return;
    FWrapMin = x;
    if (!FLoading) {
        // A wrap end outside the value range widens that range, where SetWraps would pull the end
        // in: with values from 0 to 100, a wrap minimum of -50 makes the value minimum -50.
        if (FValueMin > x) FValueMin = x;
        if (FWrapMax < x) FWrapMax = x;
    }
    UpdateAssociates(nullptr);
}

void TNumMngr::setWrapMax(float x) {
    if (x == FWrapMax) return;
    FWrapMax = x;
    if (!FLoading) {
        if (FWrapMin > x) FWrapMin = x;
        // As for the lower end, the value range grows to take in the new wrap end.
        if (FValueMax < x) FValueMax = x;
    }
    UpdateAssociates(nullptr);
}

// The value as a fraction of the active range. With a centre, each half of the scale covers one
// side of it: for 0 to 100 with centre 20, the value 10 gives 0.25 and 60 gives 0.75.
float TNumMngr::Position() const {
    const double lo = FWrapAround ? FWrapMin : FValueMin;
    const double hi = FWrapAround ? FWrapMax : FValueMax;
    const double v = FValue;
    if (!FUseCenter) return hi - lo > 0 ? saturateToSingle((v - lo) / (hi - lo)) : 0.0f;
    const double c = FValueCenter;
    // A side without width would divide by zero, so it answers with its end of the scale: 0 below
    // the centre, 1 above it.
    if (v < c) return c - lo > 0 ? saturateToSingle((v - lo) * 0.5 / (c - lo)) : 0.0f;
    if (v > c) return hi - c > 0 ? saturateToSingle((v - c) * 0.5 / (hi - c) + 0.5) : 1.0f;
    return 0.5f;
}

// The inverse of Position: for 0 to 100 with centre 20, 0.25 gives 10 and 0.75 gives 60. p is not
// held to 0 to 1 here.
void TNumMngr::setPosition(float p) {
    const double lo = FWrapAround ? FWrapMin : FValueMin;
    const double hi = FWrapAround ? FWrapMax : FValueMax;
    const double c = FValueCenter;
    double v = 0;
    if (!FUseCenter) {
        v = lo + p * (hi - lo);
    } else if (p < 0.5f) {
        v = lo + p * (c - lo) * 2;
    } else if (p > 0.5f) {
        v = c + (hi - c) * (p - 0.5) * 2;
    } else {
        v = c;
    }
    setValue(saturateToSingle(v));
}

void TNumMngr::DoChange() {
    // The handler is optional. SetNumber calls it after the refresh, so it finds the controls
    // already up to date.
    if (FOnChange) FOnChange(*this);
}
