/*
 * Appends one short phrase to log for each view update, in call order, so a playback run without a
 * window leaves a sequence that can be compared. The two questions go to a separate list and
 * return the preset answers at once, so playback does not wait for a user.
 */
#include "shell/headlessplaybackview.h"

void CHeadlessPlaybackView::fitToPaper() {
    log.push_back("fit");
}
void CHeadlessPlaybackView::updateCaption() {
    log.push_back("caption");
}
void CHeadlessPlaybackView::setPlayMode(bool sw) {
    log.push_back(sw ? "playmode on" : "playmode off");
}
void CHeadlessPlaybackView::switchSmoothZoom(bool sw) {
    log.push_back(sw ? "smooth on" : "smooth off");
}
// Only formsize reaches the log; calls that differ just in the other two flags leave the same
// word.
void CHeadlessPlaybackView::refreshAfterEvent(bool formsize, bool, bool) {
    log.push_back(formsize ? "refresh size" : "refresh");
}
void CHeadlessPlaybackView::updateLayerView() {
    log.push_back("layers");
}
void CHeadlessPlaybackView::updateMaskView() {
    log.push_back("masks");
}
void CHeadlessPlaybackView::updateNavigator() {
    log.push_back("navigator");
}
void CHeadlessPlaybackView::makePreview() {
    log.push_back("preview");
}
void CHeadlessPlaybackView::showPlayStroke() {
    log.push_back("stroke");
}
void CHeadlessPlaybackView::showPaintParam() {
    log.push_back("paintparam");
}
void CHeadlessPlaybackView::updateProgress(uint32_t, uint32_t, uint32_t, bool force) {
    log.push_back(force ? "progress end" : "progress");
}
void CHeadlessPlaybackView::showPaused(bool paused, const std::string& caption) {
    log.push_back((paused ? "paused " : "resumed ") + caption);
}
// The text goes to questions, not log, so its place among the logged calls is not kept.
bool CHeadlessPlaybackView::askYesNo(const std::string& text) {
    questions.push_back(text);
    return yesAnswer;
}
bool CHeadlessPlaybackView::askOkCancel(const std::string& text) {
    questions.push_back(text);
    return okAnswer;
}
void CHeadlessPlaybackView::showReport(const TEventReportParam& report) {
    // Each report overwrites the one before; the count tells how many came.
    ++reportCount;
    lastReport = report;
}
