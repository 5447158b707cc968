#pragma once

// The warning presenter of the tests: notes every warning instead of showing a box.
// Install it with setWarningPresenter (and restore the previous one afterwards).

#include <string>
#include <vector>

#include "base/warningbox.h"

class CWarningLog : public IWarningPresenter {
  public:
    void presentWarning(const std::string& text, TWindowHandle*,
                        const std::string& caption) override {
        ++count;
        last = text;
        texts.push_back(text);
        captions.push_back(caption);
    }

    int count = 0;                      // warnings shown
    std::string last;                   // the text of the latest one
    std::vector<std::string> texts;     // every text, in order
    std::vector<std::string> captions;  // every caption, in order
};
