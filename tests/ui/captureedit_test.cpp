#include "ui/captureedit.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

TEST(CaptureEditCore, EntersOnceAndClearsTheResult) {
    TCaptureEditCore c(true);
    EXPECT_FALSE(c.Down());
    EXPECT_TRUE(c.Enter());
    EXPECT_FALSE(c.Enter());  // on already
    EXPECT_TRUE(c.Exit(mrCancel));
    EXPECT_EQ(c.EditResult(), mrCancel);
    EXPECT_FALSE(c.Exit(mrOk));  // over already: the result stays
    EXPECT_EQ(c.EditResult(), mrCancel);
    EXPECT_TRUE(c.Enter());
    EXPECT_EQ(c.EditResult(), mrNone);
    // An end from elsewhere (the focus moved) keeps the result of no key.
    EXPECT_TRUE(c.Exit(mrNone));
    EXPECT_EQ(c.EditResult(), mrNone);
}

// The keys that end an edit, for a number edit and a text edit.
TEST(CaptureEditCore, KeysEndTheEdit) {
    struct Case {
        int32_t key;
        TModalResult number, text;
    } cases[] = {
        {platform::VK_TAB, mrOk, mrOk},
        {platform::VK_RETURN, mrOk, mrOk},
        {platform::VK_SPACE, mrOk, mrNone},
        {platform::VK_ESCAPE, mrCancel, mrCancel},
        {'A', mrNone, mrNone},
        {'1', mrNone, mrNone},
        {platform::VK_UP, mrNone, mrNone},
    };
    for (const Case& k : cases) {
        TCaptureEditCore number(true), text(false);
        EXPECT_EQ(number.KeyDown(k.key), mrNone) << "not editing";
        number.Enter();
        text.Enter();
        EXPECT_EQ(number.KeyDown(k.key), k.number) << k.key;
        EXPECT_EQ(text.KeyDown(k.key), k.text) << k.key;
    }
}

// A press inside the client area passes; one on or beyond its far edges accepts the edit.
TEST(CaptureEditCore, APressOutsideAccepts) {
    TCaptureEditCore c(true);
    const sSize size{40, 20};
    EXPECT_EQ(c.ButtonDown({-5, -5}, size), mrNone) << "not editing";
    c.Enter();
    struct Case {
        TPoint p;
        TModalResult r;
    } cases[] = {{{0, 0}, mrNone}, {{39, 19}, mrNone}, {{40, 5}, mrOk},
                 {{5, 20}, mrOk},  {{-1, 5}, mrOk},    {{5, -1}, mrOk}};
    for (const Case& k : cases) EXPECT_EQ(c.ButtonDown(k.p, size), k.r) << k.p.X << "," << k.p.Y;
}

TEST(CaptureEditCore, ShortcutsWithCtrlOrAltAreKept) {
    TCaptureEditCore c(true);
    EXPECT_FALSE(c.SwallowsShortcut(true, false));
    EXPECT_EQ(c.Deactivated(), mrNone);
    c.Enter();
    EXPECT_TRUE(c.SwallowsShortcut(true, false));
    EXPECT_TRUE(c.SwallowsShortcut(false, true));
    EXPECT_FALSE(c.SwallowsShortcut(false, false));
    EXPECT_EQ(c.Deactivated(), mrOk);
}

}  // namespace
