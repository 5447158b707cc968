#pragma once

// The message boxes without windows: every box is noted instead of shown, and a confirmation
// question gets the answer set beforehand.  The headless batch render installs one with
// setWarningPresenter, and so do the tests that look at what the user would have been told.

#include <cstdint>
#include <string>
#include <vector>

#include "base/warningbox.h"

enum class EMessageKind : uint8_t { Warning, Information, Confirm };

// One box as it would have been shown.
struct SMessageRecord {
    EMessageKind kind = EMessageKind::Warning;
    std::string text;
    std::string caption;
    TWindowHandle* owner = nullptr;  // warnings only
    uint32_t buttons = 0;            // the TMsgDlgBtn set of a question; mbOK otherwise
    int32_t answer = mrOk;           // the button "pressed"
};

class CMessageLog : public IWarningPresenter {
  public:
    // The answer to every question asked from now on (mrNo until set).
    explicit CMessageLog(int32_t confirmAnswer = mrNo) : m_confirmAnswer(confirmAnswer) {}
    void setConfirmAnswer(int32_t answer) { m_confirmAnswer = answer; }

    void presentWarning(const std::string& text, TWindowHandle* owner,
                        const std::string& caption) override;
    void presentInformation(const std::string& text, const std::string& caption) override;
    int32_t presentConfirm(const std::string& text, uint32_t buttons,
                           const std::string& caption) override;

    // Every box, in order.
    const std::vector<SMessageRecord>& records() const { return m_records; }
    void clear() { m_records.clear(); }

  private:
    std::vector<SMessageRecord> m_records;
    int32_t m_confirmAnswer;
};
