#pragma once

// The state of a number label: the value of a TNumMngr shown through a format string, "0"
// without a manager.  The window draws Caption and repaints on OnCaptionChange.

#include <functional>
#include <string>

#include "ui/nummngr.h"

class TNumLabelCore : public TNumAssociate {
  public:
    const std::string& Caption() const { return FCaption; }
    const std::string& FormatString() const { return FFormatString; }
    // When different: stored and shown at once.
    void SetFormatString(const std::string& Value);
    void UpdateValues() override;

    std::function<void()> OnCaptionChange;

  private:
    std::string FFormatString = "%1.0f";
    std::string FCaption = "0";
};
