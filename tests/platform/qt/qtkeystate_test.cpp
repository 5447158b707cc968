#include "platform/qt/qtkeystate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "qtapp.h"

namespace {

using platform::QtKeyState;

// Key symbols of the X window system, as a key event carries them.
constexpr quint32 kXkShiftL = 0xFFE1;
constexpr quint32 kXkShiftR = 0xFFE2;
constexpr quint32 kXkControlL = 0xFFE3;
constexpr quint32 kXkAltR = 0xFFEA;

class QtKeyStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keys = std::make_unique<QtKeyState>();
        previous = platform::setKeyState(keys.get());
    }
    void TearDown() override {
        platform::setKeyState(previous);
        keys.reset();
    }
    // A key event sent to the widget the way the application delivers one.
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier,
             quint32 scan = 0, quint32 sym = 0, bool repeat = false) {
        QKeyEvent e(type, qtKey, mods, scan, sym, 0, QString(), repeat);
        QCoreApplication::sendEvent(&widget, &e);
    }
    void press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0,
               quint32 sym = 0) {
        key(QEvent::KeyPress, qtKey, mods, scan, sym);
    }
    void release(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0,
                 quint32 sym = 0) {
        key(QEvent::KeyRelease, qtKey, mods, scan, sym);
    }
    // The application comes first: the widget below needs it when the fixture is made.
    QApplication& app = testApp();
    QWidget widget;
    std::unique_ptr<QtKeyState> keys;
    platform::KeyState* previous = nullptr;
};

TEST(QtKeyStateMap, QtKeysTakeTheirVirtualKeyCodes) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        quint32 sym;
        int32_t vk;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0, 0x41},
        {Qt::Key_Z, Qt::ShiftModifier, 0, 0x5A},
        {Qt::Key_0, Qt::NoModifier, 0, 0x30},
        {Qt::Key_9, Qt::NoModifier, 0, 0x39},
        // The keypad's digits and operators have codes of their own.
        {Qt::Key_0, Qt::KeypadModifier, 0, platform::VK_NUMPAD0},
        {Qt::Key_7, Qt::KeypadModifier, 0, platform::VK_NUMPAD0 + 7},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, platform::VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, 0, platform::VK_SUBTRACT},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0, platform::VK_MULTIPLY},
        {Qt::Key_Slash, Qt::KeypadModifier, 0, platform::VK_DIVIDE},
        {Qt::Key_Period, Qt::KeypadModifier, 0, platform::VK_DECIMAL},
        // A keypad key without a code of its own keeps its plain one.
        {Qt::Key_Enter, Qt::KeypadModifier, 0, platform::VK_RETURN},
        {Qt::Key_F1, Qt::NoModifier, 0, platform::VK_F1},
        {Qt::Key_F12, Qt::NoModifier, 0, platform::VK_F12},
        {Qt::Key_Space, Qt::NoModifier, 0, platform::VK_SPACE},
        {Qt::Key_CapsLock, Qt::NoModifier, 0, platform::VK_CAPITAL},
        {Qt::Key_Escape, Qt::NoModifier, 0, platform::VK_ESCAPE},
        {Qt::Key_Return, Qt::NoModifier, 0, platform::VK_RETURN},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, platform::VK_TAB},
        {Qt::Key_PageUp, Qt::NoModifier, 0, platform::VK_PRIOR},
        {Qt::Key_PageDown, Qt::NoModifier, 0, platform::VK_NEXT},
        {Qt::Key_Left, Qt::NoModifier, 0, platform::VK_LEFT},
        {Qt::Key_Down, Qt::NoModifier, 0, platform::VK_DOWN},
        {Qt::Key_Delete, Qt::NoModifier, 0, platform::VK_DELETE},
        {Qt::Key_Shift, Qt::NoModifier, kXkShiftL, platform::VK_LSHIFT},
        {Qt::Key_Shift, Qt::NoModifier, kXkShiftR, platform::VK_RSHIFT},
        // Without a key symbol (another window system) a modifier is the left one.
        {Qt::Key_Shift, Qt::NoModifier, 0, platform::VK_LSHIFT},
        {Qt::Key_Control, Qt::NoModifier, kXkControlL, platform::VK_LCONTROL},
        {Qt::Key_Alt, Qt::NoModifier, kXkAltR, platform::VK_RMENU},
        {Qt::Key_AltGr, Qt::NoModifier, 0, platform::VK_RMENU},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtKeyState::virtualKeyOf(c.qtKey, c.mods, c.sym), c.vk) << std::hex << c.qtKey;
    }
}

TEST_F(QtKeyStateTest, SpaceAndCapsLockAreDownWhileHeld) {
    EXPECT_FALSE(isKeyPressed(platform::VK_SPACE));
    press(Qt::Key_Space);
    EXPECT_TRUE(isKeyPressed(platform::VK_SPACE));
    EXPECT_EQ(keys->asyncKeyState(platform::VK_SPACE), 0x8000);
    press(Qt::Key_CapsLock);
    EXPECT_TRUE(isKeyPressed(platform::VK_CAPITAL));
    release(Qt::Key_Space);
    EXPECT_FALSE(isKeyPressed(platform::VK_SPACE));
    EXPECT_EQ(keys->asyncKeyState(platform::VK_SPACE), 0);
    // Caps Lock counts while the key is held, not while its light is on.
    release(Qt::Key_CapsLock);
    EXPECT_FALSE(isKeyPressed(platform::VK_CAPITAL));
}

TEST_F(QtKeyStateTest, ARepeatingKeyStaysDown) {
    press(Qt::Key_A);
    key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, 0, true);
    key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0, true);
    EXPECT_TRUE(isKeyPressed('A'));
    release(Qt::Key_A);
    EXPECT_FALSE(isKeyPressed('A'));
}

TEST_F(QtKeyStateTest, LeftAndRightModifiersCountForTheirCommonKey) {
    press(Qt::Key_Shift, Qt::ShiftModifier, 50, kXkShiftR);
    EXPECT_TRUE(isKeyPressed(platform::VK_RSHIFT));
    EXPECT_FALSE(isKeyPressed(platform::VK_LSHIFT));
    EXPECT_TRUE(isKeyPressed(platform::VK_SHIFT));
    release(Qt::Key_Shift, Qt::NoModifier, 50, kXkShiftR);
    EXPECT_FALSE(isKeyPressed(platform::VK_RSHIFT));
    EXPECT_FALSE(isKeyPressed(platform::VK_SHIFT));

    press(Qt::Key_Control, Qt::ControlModifier, 37, kXkControlL);
    EXPECT_TRUE(isKeyPressed(platform::VK_LCONTROL));
    EXPECT_TRUE(isKeyPressed(platform::VK_CONTROL));
    release(Qt::Key_Control, Qt::NoModifier, 37, kXkControlL);
    EXPECT_FALSE(isKeyPressed(platform::VK_CONTROL));
}

TEST_F(QtKeyStateTest, AKeyReleasedUnderOtherModifiersLetsGoOfWhatWentDown) {
    // '1' goes down, Shift follows, and the release comes as '!' with the same scan code.
    press(Qt::Key_1, Qt::NoModifier, 10);
    EXPECT_TRUE(isKeyPressed('1'));
    release(Qt::Key_Exclam, Qt::ShiftModifier, 10);
    EXPECT_FALSE(isKeyPressed('1'));
}

TEST_F(QtKeyStateTest, MouseButtonsAreKeysToo) {
    widget.resize(20, 20);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &down);
    EXPECT_TRUE(isKeyPressed(platform::VK_RBUTTON));
    EXPECT_FALSE(isKeyPressed(platform::VK_LBUTTON));
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &up);
    EXPECT_FALSE(isKeyPressed(platform::VK_RBUTTON));
}

// Ctrl went down in the main window and came up in a window a modal dialog blocked, which
// drops the release unseen: the next press of the pointer, made without Ctrl, lets go of it.
TEST_F(QtKeyStateTest, APointerPressWithoutAModifierLetsGoOfIt) {
    widget.resize(20, 20);
    press(Qt::Key_Control, Qt::ControlModifier, 37, kXkControlL);
    press(Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, 50, kXkShiftL);
    ASSERT_TRUE(isKeyPressed(platform::VK_CONTROL));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget, &down);
    // (The common key also asks the window system, which the offscreen platform answers from
    // the last events it made itself: the left key is the state kept here.)
    EXPECT_FALSE(isKeyPressed(platform::VK_LCONTROL));
    EXPECT_TRUE(isKeyPressed(platform::VK_LSHIFT));
    // A move without any modifier lets go of Shift too; a key not a modifier stays.
    press(Qt::Key_Space);
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    EXPECT_FALSE(isKeyPressed(platform::VK_LSHIFT));
    EXPECT_TRUE(isKeyPressed(platform::VK_SPACE));
}

TEST_F(QtKeyStateTest, LosingTheFocusLetsGoOfEverything) {
    press(Qt::Key_Space);
    press(Qt::Key_Z, Qt::NoModifier, 52);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(isKeyPressed(platform::VK_SPACE));
    EXPECT_FALSE(isKeyPressed('Z'));
    // The release that comes later finds nothing to let go of.
    release(Qt::Key_Z, Qt::NoModifier, 52);
    EXPECT_FALSE(isKeyPressed('Z'));
}

}  // namespace
