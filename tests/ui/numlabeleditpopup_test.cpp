#include "ui/numlabeleditpopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glyphdraw.h"
#include "tests/ui/distinctskin.h"

namespace {

using namespace distinctskin;

TEST(NumLabelEditPopup, FormatNumberText) {
    const struct {
        const char* format;
        float value;
        const char* text;
    } cases[] = {
        {"%1.0f", 12.6f, "13"},
        {"%1.0f", -0.4f, "-0"},
        {"%1.2f", 3.14159f, "3.14"},
        {"%1.0f%%", 12.0f, "12%"},
        {"x %5.1f y", 12.5f, "x  12.5 y"},
        {"%g", 0.5f, "0.5"},
        // Not one float conversion: shown as "%1.0f" shows it.
        {"%d", 12.0f, "12"},
        {"%s", 12.0f, "12"},
        {"%f %f", 12.0f, "12"},
        {"%100f", 12.0f, "12"},
        {"%1.100f", 12.0f, "12"},
        {"abc", 12.0f, "12"},
        {"%", 12.0f, "12"},
        {"%n", 12.0f, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatNumberText(c.format, c.value), c.text);
    }
    // The largest float written in full fits.
    EXPECT_EQ(formatNumberText("%99.0f", 3.4e38f).size(), 99u);
}

TEST(NumLabelEditPopup, PartsAndText) {
    TCustomNumLabelEditPopup f(skin());
    EXPECT_EQ(f.Width(), 60);
    EXPECT_EQ(f.Height(), 20);
    // Label (2, 2) with 60 - 20 x 20 - 4; button a square of 16 at (42, 2).
    const TRect l = f.LabelRect(), b = f.ButtonRect();
    EXPECT_EQ(l.Left, 2);
    EXPECT_EQ(l.Top, 2);
    EXPECT_EQ(l.Right, 42);
    EXPECT_EQ(l.Bottom, 18);
    EXPECT_EQ(b.Left, 42);
    EXPECT_EQ(b.Top, 2);
    EXPECT_EQ(b.Right, 58);
    EXPECT_EQ(b.Bottom, 18);
    EXPECT_EQ(f.Text(), "0");
    TNumMngr m;
    m.setValue(12.25f);
    f.setAssociate(&m);
    EXPECT_EQ(f.Text(), "12");
    f.SetFormatString("%1.1f");
    EXPECT_EQ(f.Text(), "12.2");  // 12.25 to even
    m.setValue(7);
    EXPECT_EQ(f.Text(), "7.0");
    f.setAssociate(nullptr);
    EXPECT_EQ(f.Text(), "0.0");
}

TEST(NumLabelEditPopup, PressRules) {
    TCustomNumLabelEditPopup f(skin());
    TNumMngr m;
    f.setAssociate(&m);
    const struct {
        const char* what;
        int32_t x, y;
        bool hover, editVisible, popupOpen;
        TNumLabelPress press;
        bool opens;  // a pop-up opens
    } cases[] = {
        {"label", 10, 10, true, false, false, nlpEdit, false},
        {"button", 50, 10, true, false, false, nlpPopup, true},
        {"frame", 0, 0, true, false, false, nlpNothing, false},
        {"frame right", 59, 10, true, false, false, nlpNothing, false},
        // Read-only, disabled or hidden: the hover guard fails; nothing edits or opens.
        {"read-only label", 10, 10, false, false, false, nlpPopup, false},
        {"read-only button", 50, 10, false, false, false, nlpPopup, false},
        // Busy: no edit, and no pop-up either.
        {"editing", 10, 10, true, true, false, nlpPopup, false},
        {"open", 10, 10, true, false, true, nlpPopup, false},
        {"open button", 50, 10, true, false, true, nlpPopup, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.SetEditVisible(c.editVisible);
        if (c.popupOpen) f.PopupOpened();
        const TNumLabelPress press = f.MouseDown(c.x, c.y, c.hover);
        EXPECT_EQ(press, c.press);
        EXPECT_EQ(press == nlpPopup && f.CanOpenPopup(c.hover, true), c.opens);
        if (c.popupOpen) f.PopupClosed(mrOk, false);
    }
}

TEST(NumLabelEditPopup, EditKeepsOrRestores) {
    TCustomNumLabelEditPopup f(skin());
    TNumMngr m;
    m.setValue(5);
    f.setAssociate(&m);
    std::vector<std::string> seen;
    f.OnEditEnter = [&] { seen.push_back("enter"); };
    f.OnEditExit = [&] { seen.push_back("exit " + f.Text()); };
    f.EditEntered();
    m.setValue(9);  // the capture edit follows the typing
    f.EditExited(mrCancel, "9");
    EXPECT_EQ(m.Value(), 5.0f);
    f.EditEntered();
    f.EditExited(mrOk, "42");
    EXPECT_EQ(m.Value(), 42.0f);
    EXPECT_EQ(f.Text(), "42");
    // OnEditExit comes before the value changes.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit 9", "enter", "exit 5"}));
}

// 60 x 20, button part (42, 2)-(58, 18): arrow about (50, 10): x = 49 over y 8..12, x = 50
// over 9..11, x = 51 at 10.  Its bevel at the part's edge: flat in the window colour,
// highlight and shadow while hot; the part one pixel in in the face colour.  The client
// edge: the face colour, or shadow (left, top) and highlight (right, bottom) while the mouse
// is over the field; the ring one pixel in in the face colour; the label part's left in the
// window colour (the text is right-aligned).
TEST(NumLabelEditPopup, Picture) {
    TCustomNumLabelEditPopup f(skin());
    const TMemoryGraphic& g = f.Image();
    EXPECT_EQ(blue(g, 49, 8), kGrayText);  // no manager: inactive
    TNumMngr m;
    f.setAssociate(&m);
    const struct {
        int32_t x, y;
        int b;
    } plain[] = {{49, 8, kWindowText},  {49, 12, kWindowText}, {50, 9, kWindowText},
                 {50, 11, kWindowText}, {51, 10, kWindowText}, {49, 7, kFace},
                 {51, 9, kFace},        {52, 10, kFace},       {42, 2, kWindow},
                 {57, 17, kWindow},     {43, 3, kFace},        {0, 0, kFace},
                 {59, 19, kFace},       {1, 1, kFace},         {58, 18, kFace},
                 {3, 3, kWindow},       {2, 17, kWindow}};
    for (const auto& p : plain) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(blue(g, p.x, p.y), p.b);
    }
    f.SetHover(true);
    EXPECT_EQ(f.Status(), nudHot);
    EXPECT_EQ(blue(g, 42, 2), kHighlight);
    EXPECT_EQ(blue(g, 57, 17), kShadow);
    EXPECT_EQ(blue(g, 0, 0), kShadow);
    EXPECT_EQ(blue(g, 59, 19), kHighlight);
    EXPECT_EQ(blue(g, 1, 1), kFace);
    f.PopupOpened();
    EXPECT_EQ(blue(g, 42, 2), kShadow);
    EXPECT_EQ(blue(g, 57, 17), kHighlight);
    EXPECT_EQ(blue(g, 0, 0), kShadow);  // still hovered
    f.PopupClosed(mrOk, false);
    EXPECT_EQ(blue(g, 0, 0), kFace);
    f.SetEnabled(false);
    EXPECT_EQ(blue(g, 49, 8), kGrayText);
}

}  // namespace

namespace {

// The text "12" in boxes of 4 x 6 (each glyph the outline of its cell less the last column),
// right-aligned and centred in the label part (2, 2)-(42, 18): 8 wide from x = 34, rows
// 2 + (16 - 6) / 2 = 7 to 12.  So (34, 7) and (40, 12) are outline pixels, (35, 9) is inside
// the first box and (41, 7) the second box's empty last column; (33, 7) lies before the text.
TEST(NumLabelEditPopup, TextRightAligned) {
    const platform::BoxGlyphFont font(4, 6, 0);
    TCustomNumLabelEditPopup f(skin(), &font);
    TNumMngr m;
    m.setValue(12);
    f.setAssociate(&m);
    const TMemoryGraphic& g = f.Image();
    const struct {
        int32_t x, y;
        int b;
    } px[] = {{34, 7, kWindowText}, {40, 12, kWindowText}, {36, 10, kWindowText},
              {35, 9, kWindow},     {41, 7, kWindow},      {33, 7, kWindow},
              {34, 6, kWindow},     {34, 13, kWindow}};
    for (const auto& p : px) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(blue(g, p.x, p.y), p.b);
    }
    f.SetEnabled(false);
    EXPECT_EQ(blue(g, 34, 7), kGrayText);
}

}  // namespace
