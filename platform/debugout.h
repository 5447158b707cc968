#pragma once

// The debugger output: one line of text for the developer, never shown to the user.  It goes to
// a replaceable sink (standard error by default) so tests can catch what was written.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

using DebugSink = std::function<void(std::string_view text)>;

// Installs sink and returns the one it replaces; an empty sink restores standard error.
DebugSink setDebugSink(DebugSink sink);

// Collects every debugOut text while it lives and restores the previous sink at its end.
class DebugCapture {
  public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::string& text() const { return m_text; }
    int count() const { return m_count; }

  private:
    DebugSink m_previous;
    std::string m_text;
    int m_count = 0;
};

}  // namespace platform

// Sends text to the debugger output (the current sink).
void debugOut(std::string_view text);
