/*
 * Records each call instead of acting on it, so that the posts, explanations and close count can
 * be read afterwards.
 */
#include "shell/renderreporter.h"

bool CHeadlessRenderReporter::callerExists(int64_t window) {
    return callerAlive && window != 0;
}

void CHeadlessRenderReporter::postResult(int64_t window, int32_t code) {
    posts.push_back(Post{window, code});
}

void CHeadlessRenderReporter::closeMainWindow() {
    ++closeCount;
}

void CHeadlessRenderReporter::explainResult(const std::string& text) {
    explanations.push_back(text);
}
