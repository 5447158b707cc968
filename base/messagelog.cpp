/*
 * Appends each box to one list and returns at once, without waiting for a user.
 */
#include "base/messagelog.h"

void CMessageLog::presentWarning(const std::string& text, TWindowHandle* owner,
                                 const std::string& caption) {
    m_records.push_back({EMessageKind::Warning, text, caption, owner, mbOK, mrOk});
}

void CMessageLog::presentInformation(const std::string& text, const std::string& caption) {
    m_records.push_back({EMessageKind::Information, text, caption, nullptr, mbOK, mrOk});
}

int32_t CMessageLog::presentConfirm(const std::string& text, uint32_t buttons,
                                    const std::string& caption) {
    // The record copies the current answer, so a later setConfirmAnswer doesn't alter it; the
    // answer isn't checked against buttons.
    m_records.push_back({EMessageKind::Confirm, text, caption, nullptr, buttons, m_confirmAnswer});
    return m_confirmAnswer;
}
