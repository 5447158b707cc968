/*
 * Checks which palette role and group feeds each system colour. A made-up palette gives every pair
 * of role and group its own colour, so a wrong role shows in red and a wrong group in green. The
 * second test takes the application's real palette and checks the byte order of the table and the
 * opaque alpha.
 */
#include "ui/qt/qtsyscolors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>

#include "tests/platform/qt/qtapp.h"

namespace {

// A palette whose role r has red r, green 10 + group, blue 100 in every group.
QPalette numberedPalette() {
    QPalette p;
    // Qt numbers the groups Active 0, Disabled 1, Inactive 2, giving greens 10, 11 and 12.
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(r, 10 + g, 100));
    return p;
}

// The word 0xAARRGGBB of role r in group g, opaque.
uint32_t word(QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active) {
    // Button is role 1, so in the active group it gives 0xFF010A64.
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(10 + g) << 8 | 100u;
}

TEST(QtSysColors, RolesOfThePalette) {
    testApp();
    const TSysColor32 c = sysColor32FromPalette(numberedPalette());
    using P = QPalette;
    EXPECT_EQ(c.scBtnFace.word(), word(P::Button));
    EXPECT_EQ(c.scBtnHighlight.word(), word(P::Light));
    EXPECT_EQ(c.sc3DLight.word(), word(P::Midlight));
    EXPECT_EQ(c.scBtnShadow.word(), word(P::Dark));
    EXPECT_EQ(c.sc3DDkShadow.word(), word(P::Shadow));
    EXPECT_EQ(c.scWindowFrame.word(), word(P::Shadow));
    EXPECT_EQ(c.scHighlight.word(), word(P::Highlight));
    EXPECT_EQ(c.scHighlightText.word(), word(P::HighlightedText));
    EXPECT_EQ(c.scWindow.word(), word(P::Base));
    EXPECT_EQ(c.scWindowText.word(), word(P::Text));
    EXPECT_EQ(c.scBtnText.word(), word(P::ButtonText));
    // The disabled group: the same role as scWindowText, but with green 11 instead of 10.
    EXPECT_EQ(c.scGrayText.word(), word(P::Text, P::Disabled));
    EXPECT_EQ(c.scInactiveBorder.word(), word(P::Window, P::Inactive));
    EXPECT_EQ(c.scInfoBk.word(), word(P::ToolTipBase));
    EXPECT_EQ(c.scInfoText.word(), word(P::ToolTipText));
    EXPECT_EQ(c.scHotLight.word(), word(P::Link));
    // The translucent forms follow their colours.
    EXPECT_EQ(c.scBtnFaceHalf.word(), (word(P::Button) & 0xFFFFFFu) | 0x80000000u);
    EXPECT_EQ(c.scHighlightHalf.word(), (word(P::Highlight) & 0xFFFFFFu) | 0x80000000u);
}

TEST(QtSysColors, ApplicationPaletteIsOpaque) {
    testApp();
    const TSysColorTable t = sysColorTableFromPalette(QApplication::palette());
    const TSysColor32 c = sysColor32FromTable(t);
    EXPECT_EQ(c.scBtnFace.A, 255);
    EXPECT_EQ(c.scWindowText.A, 255);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // The table keeps red in the low byte, the reverse of word(), which has blue there; entry 1 is
    // the button face.
    EXPECT_EQ(t.Colors[1],
              uint32_t(face.red()) | uint32_t(face.green()) << 8 | uint32_t(face.blue()) << 16);
}

}  // namespace
