#include "ui/dropdownmenu.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/appearance.h"

// The classic skin.  The down arrow's mask lies at (2, 2) of the 11 x 11 button: its row 2,
// "+#####+", puts the full symbol colour at (3..7, 4); (5, 2) is inside the face disc
// (diameter 9 at (1, 1), centre (5, 5), coverage 4 - 3 + 1 above 1) under a clear mask
// byte; (0, 0) is outside the rim disc (coverage 5 - 7.07 + 1 below 0), so clear, and the
// button's face shows.

namespace {

constexpr uint32_t kFace = 0xFFC0C0C0u;

const TAppearanceManager& classic() {
    static const TAppearanceManager m(sysColor32FromTable(classicSysColorTable()));
    return m;
}

uint32_t px(const TCustomDropDownMenu& d, int32_t x, int32_t y) {
    return d.Image().Seek(x, y)->word();
}

TEST(DropDownMenu, PicturePerState) {
    TCustomDropDownMenu d(classic());
    EXPECT_EQ(d.Image().Width(), 11);
    EXPECT_EQ(d.Image().Height(), 11);
    const struct {
        const char* what;
        bool enabled, over;
        TGlyphState state;
        uint32_t symbol, disc;
    } cases[] = {
        // Symbol scWindowText on scBtnFace; scHighlight on scHighlightText; scGrayText on
        // scBtnFace.
        {"plain", true, false, gsNone, 0xFF000000u, kFace},
        {"lit", true, true, gsActive, 0xFF000080u, 0xFFFFFFFFu},
        {"disabled", false, true, gsDisabled, 0xFF808080u, kFace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.SetEnabled(c.enabled, c.over);
        EXPECT_EQ(d.GlyphState(), c.state);
        EXPECT_EQ(px(d, 5, 4), c.symbol);
        EXPECT_EQ(px(d, 3, 4), c.symbol);
        EXPECT_EQ(px(d, 5, 2), c.disc);
        EXPECT_EQ(px(d, 0, 0), kFace);
        EXPECT_EQ(px(d, 10, 10), kFace);
    }
    // A larger control: the button stays at the top-left corner, face around it.
    d.SetBounds(20, 15);
    EXPECT_EQ(px(d, 5, 4), 0xFF808080u);
    EXPECT_EQ(px(d, 15, 12), kFace);
}

TEST(DropDownMenu, HoverFollowsTheGuards) {
    TCustomDropDownMenu d(classic());
    int invalidates = 0;
    d.OnInvalidate = [&] { ++invalidates; };
    d.MouseEnter(false);
    EXPECT_EQ(d.GlyphState(), gsNone);
    d.MouseEnter(true);
    EXPECT_EQ(d.GlyphState(), gsActive);
    EXPECT_EQ(invalidates, 1);
    d.MouseLeave(false);
    EXPECT_EQ(d.GlyphState(), gsActive);
    d.MouseLeave(true);
    EXPECT_EQ(d.GlyphState(), gsNone);
    EXPECT_EQ(invalidates, 2);
}

TEST(DropDownMenu, PopupIsDownWhileTheMenuShows) {
    TCustomDropDownMenu d(classic());
    d.MouseEnter(true);
    d.Popup({});
    EXPECT_EQ(d.GlyphState(), gsActive);
    int shown = 0;
    d.Popup([&] {
        ++shown;
        EXPECT_TRUE(d.Down());
        // No second menu over the first.
        d.Popup([&] { ++shown; });
    });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(d.Down());
    EXPECT_EQ(d.GlyphState(), gsNone);
    // A command of the menu disabled the button: it keeps the disabled look.
    d.Popup([&] { d.SetEnabled(false, true); });
    EXPECT_EQ(d.GlyphState(), gsDisabled);
    EXPECT_EQ(px(d, 5, 4), 0xFF808080u);
    // A menu that fails still leaves the button up.
    d.SetEnabled(true, false);
    EXPECT_THROW(d.Popup([] { throw std::runtime_error("menu"); }), std::runtime_error);
    EXPECT_FALSE(d.Down());
}

}  // namespace
