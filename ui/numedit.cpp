/*
 * Carries text from the edit to the number manager and the manager's value back to the edit.
 * FShown records what the window holds: user actions store the window's text there before the
 * manager is changed, and settle() then compares it with the formatted value to decide whether the
 * edit must be given new text. Without a manager the value shows as "0", and stepping, leaving,
 * cutting and pasting do nothing.
 */
#include "ui/numedit.h"

#include "ui/numformat.h"

void TNumEditCore::SetFormatString(const std::string& Value) {
    if (Value == FFormatString) return;
    FFormatString = Value;
    UpdateValues();
}

std::string TNumEditCore::FormattedValue() const {
    if (Associate() == nullptr) return "0";
    return formatNumber(FFormatString, Associate()->Value());
}

void TNumEditCore::UpdateValues() {
    FShown = FormattedValue();
    if (OnSetText) OnSetText(FShown);
}

bool TNumEditCore::AcceptsTyped(const std::string& Typed, const std::string& Kept) const {
    // One control character lets the whole text through, before any character is tested as part of
    // a number.
    for (const char c : Typed) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return true;
    }
    const bool sign = Associate() == nullptr || Associate()->IsSigned();
    // Tells whether a separator may still come. It starts false when Kept has one and turns false
    // after the first typed one, so with "." as separator a typed ".5." is refused.
    bool separator = Kept.find(numDecimalSeparator()) == std::string::npos;
    for (const char c : Typed) {
        if (!isNumberChar(c, sign, separator)) return false;
        if (c == numDecimalSeparator()) separator = false;
    }
    return true;
}

void TNumEditCore::TextEdited(const std::string& Text) {
    FShown = Text;
    if (TNumMngr* m = Associate()) {
        float v = 0;
        switch (textToNumber(Text, m->IsSigned(), v)) {
            case ntrNumber: {
                // In a range of 0 to 10, 12 becomes 10 and -3 becomes 0. The upper limit is
                // applied last.
                float limited = v > m->ValueMin() ? v : m->ValueMin();
                if (limited >= m->ValueMax()) limited = m->ValueMax();
                m->SetNumber(this, limited);
                break;
            }
            case ntrOverflow:
                // On overflow only the sign of v is used, to choose the end of the range.
                m->SetOverflow(this, v < 0);
                break;
            case ntrEmpty:
            case ntrError:
                break;
        }
    }
    if (OnChange) OnChange();
}

void TNumEditCore::Step(bool Up, bool Shift, const std::string& Text) {
    TNumMngr* m = Associate();
    if (m == nullptr) return;
    FShown = Text;
    // The text goes in before the step, so the step starts from what the user sees typed, not from
    // an older value.
    m->SetString(this, Text);
    if (Up) {
        m->Increment(this, Shift);
    } else {
        m->Decrement(this, Shift);
    }
}

bool TNumEditCore::Wheel(int Delta, bool Shift, const std::string& Text) {
    if (Delta == 0 || Associate() == nullptr) return false;
    Step(Delta > 0, Shift, Text);
    return true;
}

void TNumEditCore::settle() {
    if (FShown != FormattedValue()) UpdateValues();
}

void TNumEditCore::Exit(const std::string& Text) {
    TNumMngr* m = Associate();
    if (m == nullptr) return;
    FShown = Text;
    // Text equal to the formatted value is not read back: 12.4 shown as "12" would otherwise
    // become 12 just by leaving the edit.
    if (Text != FormattedValue()) m->SetString(this, Text);
    settle();
}

void TNumEditCore::Cut(const std::string& Text) {
    TNumMngr* m = Associate();
    if (m == nullptr) return;
    // Must hold the window's text before settle(), which would otherwise compare the new value
    // with outdated text and might leave the cut text standing.
    FShown = Text;
    m->Reset(this);
    settle();
}

void TNumEditCore::Paste(const std::string& Text) {
    TNumMngr* m = Associate();
    if (m == nullptr) return;
    FShown = Text;
    m->SetString(this, Text);
    settle();
}
