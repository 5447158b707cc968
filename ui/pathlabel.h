#pragma once

// The state of the path label of the preset editors: the file's path, followed by "*" while
// the file is modified.  The window draws DisplayText, the caption shortened in the middle to
// the label's width.

#include <functional>
#include <string>

#include "ui/pathellipsis.h"

class TCustomPathLabel {
  public:
    const std::string& Path() const { return FPath; }
    // Stores the path and sets the caption.
    void SetPath(const std::string& Value);
    bool Modified() const { return FModified; }
    // When changed, the path is set again.
    void SetModified(bool Value);
    const std::string& Caption() const { return FCaption; }
    std::string DisplayText(int32_t MaxWidth, const TTextWidth& Width) const {
        return pathEllipsis(FCaption, MaxWidth, Width);
    }
    // The caption was set (the window repaints).
    std::function<void()> OnCaptionChange;

  private:
    bool FModified = false;
    std::string FPath;
    std::string FCaption;
};
