/*
 * Routes each debugOut text to one shared sink, or to stderr while that sink is empty;
 * DebugCapture swaps its own sink in and later puts the old one back.
 */
#include "platform/debugout.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {

void writeToStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

DebugSink& currentSink() {
    static DebugSink sink;
    return sink;
}

}  // namespace

DebugSink setDebugSink(DebugSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

DebugCapture::DebugCapture() {
    m_previous = setDebugSink([this](std::string_view text) {
        m_text.append(text);
        m_text.push_back('\n');
        ++m_count;
    });
}

DebugCapture::~DebugCapture() {
    // Nested captures must end in reverse order, or a sink pointing at a destroyed capture is put
    // back.
    setDebugSink(std::move(m_previous));
}

}  // namespace platform

void debugOut(std::string_view text) {
    const platform::DebugSink& sink = platform::currentSink();
    if (sink)
        sink(text);
    else
        platform::writeToStderr(text);
}
