/*
 * Two tables check the modal hook's pure parts: the choice of an action for an event, and the
 * packing of a canvas point into one 64-bit integer. The events are plain values filled in by a
 * helper, so the decisions are tested without a window or a message loop. The packing is checked
 * against exact bit patterns first and then by round trips.
 */
#include "shell/modalhook.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using K = EModalEventKind;
using R = EModalReceiver;
using A = EModalAction;

// The text in what goes into the failure message, as the compared numbers alone would not tell
// which row failed.
struct SCase {
    const char* what;
    SModalEvent e;
    A want;
};

// The defaults stand for no key, no Ctrl, focus off an edit field and no open drop-down, so a row
// spells out only what it varies. The flags are positional: a row with an open drop-down must also
// pass key, ctrl and edit, as in 0, false, false, true.
SModalEvent ev(K kind, R receiver, uint32_t key = 0, bool ctrl = false, bool edit = false,
               bool dropDown = false) {
    SModalEvent e;
    e.kind = kind;
    e.receiver = receiver;
    e.key = key;
    e.ctrl = ctrl;
    e.focusIsEdit = edit;
    e.dropDownOpen = dropDown;
    return e;
}

TEST(ModalHookTest, TheFontWindowDecidesEachEvent) {
    // Neighbouring rows differ in one condition to pin the precedence. Ctrl+V pressed in an edit
    // field gives Paste; without Ctrl, off the field or on release it gives Dispatch. An open
    // drop-down turns Tab elsewhere from KeyRouting into Dispatch, yet activation stays Consume,
    // so activation must be decided before the drop-down is looked at.
    const SCase cases[] = {
        // Activation is consumed wherever it is, painting is dispatched wherever it is.
        {"activation of the modal window", ev(K::Activation, R::ModalWindow), A::Consume},
        {"activation elsewhere", ev(K::Activation, R::Elsewhere), A::Consume},
        {"activation with a drop-down open", ev(K::Activation, R::Elsewhere, 0, false, false, true),
         A::Consume},
        {"painting elsewhere", ev(K::Paint, R::Elsewhere), A::Dispatch},
        {"painting the target", ev(K::Paint, R::TargetWindow), A::Dispatch},
        // The modal window: a close cancels it, the clipboard keys reach an edit field.
        {"close of the modal window", ev(K::Close, R::ModalWindow), A::CancelModal},
        {"Ctrl+C in an edit field", ev(K::KeyDown, R::ModalWindow, 'C', true, true), A::Copy},
        {"Ctrl+V in an edit field", ev(K::KeyDown, R::ModalWindow, 'V', true, true), A::Paste},
        {"Ctrl+X in an edit field", ev(K::KeyDown, R::ModalWindow, 'X', true, true), A::Cut},
        {"Ctrl+A in an edit field", ev(K::KeyDown, R::ModalWindow, 'A', true, true), A::Dispatch},
        {"V without Ctrl", ev(K::KeyDown, R::ModalWindow, 'V', false, true), A::Dispatch},
        {"Ctrl+V off an edit field", ev(K::KeyDown, R::ModalWindow, 'V', true, false), A::Dispatch},
        {"Ctrl+V released", ev(K::KeyUp, R::ModalWindow, 'V', true, true), A::Dispatch},
        {"a press in the modal window", ev(K::LeftButtonDown, R::ModalWindow), A::Dispatch},
        {"Tab in the modal window", ev(K::KeyDown, R::ModalWindow, kModalKeyTab), A::Dispatch},
        {"other input to the modal window", ev(K::Other, R::ModalWindow), A::Dispatch},
        // Outside it: the target's left press is a canvas click, Tab goes to the key routing.
        {"left press on the target", ev(K::LeftButtonDown, R::TargetWindow), A::CanvasClick},
        {"left press elsewhere", ev(K::LeftButtonDown, R::Elsewhere), A::Consume},
        {"other button on the target", ev(K::Other, R::TargetWindow), A::Consume},
        {"Tab elsewhere", ev(K::KeyDown, R::Elsewhere, kModalKeyTab), A::KeyRouting},
        {"Tab on the target", ev(K::KeyDown, R::TargetWindow, kModalKeyTab), A::KeyRouting},
        {"Tab released elsewhere", ev(K::KeyUp, R::Elsewhere, kModalKeyTab), A::Consume},
        {"a key elsewhere", ev(K::KeyDown, R::Elsewhere, 'V', true, true), A::Consume},
        {"close elsewhere", ev(K::Close, R::Elsewhere), A::Consume},
        {"other input elsewhere", ev(K::Other, R::Elsewhere), A::Consume},
        // While a drop-down list of the modal window is open everything else is dispatched.
        {"left press on the target with a drop-down open",
         ev(K::LeftButtonDown, R::TargetWindow, 0, false, false, true), A::Dispatch},
        {"a key elsewhere with a drop-down open",
         ev(K::KeyDown, R::Elsewhere, kModalKeyTab, false, false, true), A::Dispatch},
        {"close elsewhere with a drop-down open", ev(K::Close, R::Elsewhere, 0, false, false, true),
         A::Dispatch},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row.
    for (const SCase& c : cases) EXPECT_EQ(int(fontWindowAction(c.e)), int(c.want)) << c.what;
}

// X must be widened without its sign: a sign-extended -1 would set the upper 32 bits too and wipe
// out Y.
TEST(ModalHookTest, TheCanvasPointPacksYHighAndXLowAndComesBackSigned) {
    // (3, 5): 5 << 32 | 3.
    EXPECT_EQ(packCanvasPoint(sPos{3, 5}), (int64_t(5) << 32) | 3);
    // (-1, 2): x's 32 bits all set, y 2 above them.
    EXPECT_EQ(packCanvasPoint(sPos{-1, 2}), (int64_t(2) << 32) | int64_t(0xFFFFFFFFu));
    // The pairs put negative values and both 32-bit limits in either half. (-1, -1) packs to 64
    // set bits, which is -1, so that value is a real point and cannot serve as a marker for none.
    const sPos cases[] = {
        {0, 0},
        {-1, -1},
        {-40, 70000},
        {70000, -40},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}};
    for (const sPos& p : cases) {
        const sPos back = unpackCanvasPoint(packCanvasPoint(p));
        EXPECT_EQ(back.X, p.X);
        EXPECT_EQ(back.Y, p.Y);
    }
}

}  // namespace
