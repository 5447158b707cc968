#pragma once

// The playback view of the headless render and the tests: every call is written to a log as a
// short word, the questions get the answers set beforehand, the last report is kept.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/eventreport.h"
#include "shell/playbackview.h"

class CHeadlessPlaybackView final : public IPlaybackView {
  public:
    void fitToPaper() override;
    void updateCaption() override;
    void setPlayMode(bool sw) override;
    void switchSmoothZoom(bool sw) override;
    void refreshAfterEvent(bool formsize, bool prev, bool mk) override;
    void updateLayerView() override;
    void updateMaskView() override;
    void updateNavigator() override;
    void makePreview() override;
    void showPlayStroke() override;
    void showPaintParam() override;
    void updateProgress(uint32_t now, uint32_t played, uint32_t total, bool force) override;
    void showPaused(bool paused, const std::string& caption) override;
    bool askYesNo(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;
    void showReport(const TEventReportParam& report) override;
    bool canChangeView() const override { return viewChangeable; }

    bool yesAnswer = true;
    bool okAnswer = true;
    bool viewChangeable = true;
    std::vector<std::string> log;
    std::vector<std::string> questions;
    int32_t reportCount = 0;
    TEventReportParam lastReport;
};
