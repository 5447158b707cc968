#pragma once

// The rotation angle dialog ("回転") without its widgets: one number of degrees, -999 to 999,
// centre 0, wrapping around within -180 to 180, shown as "%1.4g", with a dial turning
// counter-clockwise that follows the number's position.  The client area and places are those
// of the one-number dialog.

#include <string>

#include "base/records.h"
#include "ui/nummngr.h"

struct TFormRotationLayout {
    static constexpr sSize ClientSize{296, 68};
    static constexpr TRect StaticValue{16, 20, 108, 36};
    static constexpr TRect EdtValue{112, 16, 160, 36};
    static constexpr TRect StaticValueUnit{164, 20, 184, 36};
    static constexpr TRect BoxValue{16, 42, 176, 54};
};

class CRotationState {
  public:
    // The angle starts at start (wrapped into -180..180).
    explicit CRotationState(float start = 0.0f);
    CRotationState(const CRotationState&) = delete;
    CRotationState& operator=(const CRotationState&) = delete;

    void typeAngle(const std::string& text) { FNumValue.SetString(nullptr, text); }
    // The dial moved: the number's position (over the wrap range).
    void setPosition(float p) { FNumValue.setPosition(p); }

    float angle() const { return FNumValue.Value(); }
    // "%1.4g" of the angle.
    std::string angleText() const;
    float position() const { return FNumValue.Position(); }
    TNumMngr& NumValue() { return FNumValue; }

  private:
    TNumMngr FNumValue;
};
