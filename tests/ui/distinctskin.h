#pragma once

// A skin for picture tests whose colours all differ in the blue byte, so that a pixel's blue
// byte tells which colour painted it.

#include "ui/appearance.h"

namespace distinctskin {

constexpr int kFace = 192, kShadow = 128, kHighlight = 255, kFrame = 16, kLight = 223,
              kDkShadow = 2, kBtnText = 4, kWindow = 240, kWindowText = 8, kGrayText = 100;

inline const TAppearanceManager& skin() {
    static const TAppearanceManager m([] {
        TSysColor32 c = sysColor32FromTable(classicSysColorTable());
        auto grey = [](int v) { return TColor32{uint8_t(v), uint8_t(v), uint8_t(v), 255}; };
        c.scBtnFace = grey(kFace);
        c.scBtnShadow = grey(kShadow);
        c.scBtnHighlight = grey(kHighlight);
        c.scWindowFrame = grey(kFrame);
        c.sc3DLight = grey(kLight);
        c.sc3DDkShadow = grey(kDkShadow);
        c.scBtnText = grey(kBtnText);
        c.scWindow = grey(kWindow);
        c.scWindowText = grey(kWindowText);
        c.scGrayText = grey(kGrayText);
        completeSysColor32(c);
        return c;
    }());
    return m;
}

inline int blue(const TMemoryGraphic& g, int32_t x, int32_t y) {
    return g.Seek(x, y)->B;
}

}  // namespace distinctskin
