#pragma once

// The progress window without a window, for the headless render and tests: the host keeps what
// every window it made showed at each repaint, also after the window was freed.  The host must
// outlive the windows it made.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/host/progresswindow.h"

// What a progress window showed at one repaint.
struct SProgressShown {
    std::string caption;
    std::string msg1;
    std::string msg2;
    int32_t steps = 0;
    int32_t value = 0;
    int32_t percent = 0;
    std::string percentText;
    bool operator==(const SProgressShown&) const = default;
};

class CHeadlessProgressHost : public IProgressHost {
  public:
    // A TProgressDlg started with the display caption and the two lines.
    std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                      const std::string& text2) override;

    // Windows made.
    int32_t opened = 0;
    // Every repaint of every window, in order.
    std::vector<SProgressShown> shown;
};
