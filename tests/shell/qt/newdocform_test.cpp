// The new-document dialog's window: Enter and Esc, every size type chosen from the list with
// the keys, the units, the limits of the sides, the name field; and the file menu's "new"
// running it and making the document it answers.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

#include "base/appprofile.h"
#include "document/paper.h"
#include "platform/settingsstore.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "shell/qt/newdocform.h"
#include "tests/base/warninglog.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/render_fixture.h"

namespace {

std::string text(const QLineEdit* e) {
    return e->text().toStdString();
}

class NewDocFormTest : public testing::Test {
  protected:
    void SetUp() override {
        testApp();
        oldPresenter = setWarningPresenter(&log);
        form = std::make_unique<TFormNew>(nullptr, CNewDocState::TUserSizes{}, std::nullopt);
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        setWarningPresenter(oldPresenter);
    }
    // A value typed into the edit and the focus moved on.
    void typeInto(QLineEdit* e, const char* s) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(s));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    std::string caption() const { return form->GrpImage()->title().toStdString(); }

    CWarningLog log;
    IWarningPresenter* oldPresenter = nullptr;
    std::unique_ptr<TFormNew> form;
};

TEST_F(NewDocFormTest, ItOpensOnUserSize1AndEnterGivesOk) {
    EXPECT_EQ(form->windowTitle().toStdString(), "新規作成");
    EXPECT_EQ(form->CmbType()->currentIndex(), typeToItemIndex(dstUser1));
    EXPECT_EQ(text(form->EdtWidth()), "640");
    EXPECT_EQ(text(form->EdtHeight()), "480");
    EXPECT_EQ(text(form->EdtResolution()), "72");
    EXPECT_EQ(caption(), "画像サイズ ( 640 × 480 px )");
    EXPECT_FALSE(form->RadHorizontal()->isEnabled());
    EXPECT_TRUE(form->RadWhite()->isChecked());
    EXPECT_EQ(form->focusWidget(), form->EdtFileName());
    // Enter in a number field takes its value and ends with OK.
    form->EdtWidth()->setFocus();
    form->EdtWidth()->selectAll();
    QTest::keyClicks(form->EdtWidth(), "800");
    QTest::keyClick(form->EdtWidth(), Qt::Key_Return);
    EXPECT_EQ(form->result(), mrOk);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->state().result("x").Width, 800);
}

TEST_F(NewDocFormTest, EscGivesCancel) {
    QTest::keyClick(form->EdtFileName(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_FALSE(form->isVisible());
}

// Down from custom through the whole list: every type comes once, no separator is ever
// selected, and each shows what the state says of it.
TEST_F(NewDocFormTest, EveryTypeIsChosenWithTheKeysAndShown) {
    QComboBox* c = form->CmbType();
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    ASSERT_EQ(c->currentIndex(), 0);
    std::set<int32_t> seen{dstCustom};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(c, Qt::Key_Down);
        const int32_t t = itemIndexToType(c->currentIndex());
        ASSERT_GE(t, 0) << "a separator is selected at " << c->currentIndex();
        seen.insert(t);
        EXPECT_EQ(form->state().selectedItem(), c->currentIndex());
        const TNewDocumentValue v = form->state().result("x");
        EXPECT_EQ(caption(), "画像サイズ ( " + std::to_string(v.Width) + " × " +
                                 std::to_string(v.Height) + " px )");
        EXPECT_EQ(text(form->EdtWidth()), form->state().widthText());
        EXPECT_EQ(form->RadVertical()->isEnabled(), isFixedSizeType(t));
    }
    EXPECT_EQ(seen.size(), size_t(kDocumentSizeTypeCount));
    // Up again onto A4 (item 15... the A group is items 15 to 17, A4 the last).
    while (c->currentIndex() > typeToItemIndex(dstA4)) QTest::keyClick(c, Qt::Key_Up);
    EXPECT_EQ(c->currentText().toStdString(), "A4");
    EXPECT_EQ(caption(), "画像サイズ ( 1754 × 1240 px )");
    EXPECT_EQ(text(form->EdtWidth()), "297");
    EXPECT_EQ(form->CmbWidth()->currentText().toStdString(), "mm");
    EXPECT_EQ(text(form->EdtResolution()), "150");
    QTest::mouseClick(form->RadVertical(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_EQ(caption(), "画像サイズ ( 1240 × 1754 px )");
    EXPECT_EQ(text(form->EdtWidth()), "210");
}

// A separator of the type list: a line across the middle in the grey-text colour, from 4
// pixels in at the left to 4 pixels in at the right, on the window colour.
TEST_F(NewDocFormTest, ASeparatorIsALineFourPixelsInFromEachSide) {
    QComboBox* c = form->CmbType();
    QImage img(40, 16, QImage::Format_RGB32);
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 0, 40, 16);
    opt.palette = c->palette();
    {
        QPainter p(&img);
        c->itemDelegate()->paint(&p, opt, c->model()->index(1, 0));
    }
    const QRgb base = opt.palette.color(QPalette::Base).rgb();
    const QRgb line = opt.palette.color(QPalette::Disabled, QPalette::Text).rgb();
    ASSERT_NE(base, line);
    // Row 8 is the middle of 16 rows; columns 4 to 35 (the right edge is column 39).
    EXPECT_EQ(img.pixel(3, 8), base);
    EXPECT_EQ(img.pixel(4, 8), line);
    EXPECT_EQ(img.pixel(35, 8), line);
    EXPECT_EQ(img.pixel(36, 8), base);
    EXPECT_EQ(img.pixel(20, 7), base);
    EXPECT_EQ(img.pixel(20, 9), base);
}

TEST_F(NewDocFormTest, SwitchingTheUnitShowsTheWidthInItAndBackExactly) {
    form->state().chooseItem(typeToItemIndex(dstA4));
    QComboBox* u = form->CmbWidth();
    u->setFocus();
    QTest::keyClick(u, Qt::Key_Up);  // mm to cm
    EXPECT_EQ(u->currentText().toStdString(), "cm");
    EXPECT_EQ(text(form->EdtWidth()), "29.7");
    QTest::keyClick(u, Qt::Key_Up);  // inch: 297 / 25.4 = 11.69291
    EXPECT_EQ(text(form->EdtWidth()), "11.6929");
    QTest::keyClick(u, Qt::Key_Up);  // pixel: 1753.94
    EXPECT_EQ(text(form->EdtWidth()), "1754");
    // Passing through the edit without typing changes nothing.
    form->EdtWidth()->setFocus();
    QTest::keyClick(form->EdtWidth(), Qt::Key_Tab);
    u->setFocus();
    QTest::keyClick(u, Qt::Key_End);  // back to mm
    EXPECT_EQ(text(form->EdtWidth()), "297");
    EXPECT_EQ(caption(), "画像サイズ ( 1754 × 1240 px )");
}

TEST_F(NewDocFormTest, SidesOutsideTheRangeAreBroughtInsideWithoutABox) {
    form->state().chooseItem(0);
    typeInto(form->EdtWidth(), "20000");
    typeInto(form->EdtHeight(), "3");
    EXPECT_EQ(text(form->EdtWidth()), "10000");
    EXPECT_EQ(text(form->EdtHeight()), "8");
    EXPECT_EQ(caption(), "画像サイズ ( 10000 × 8 px )");
    // Typed half pixels show rounded up.
    typeInto(form->EdtHeight(), "12.5");
    EXPECT_EQ(text(form->EdtHeight()), "13");
    EXPECT_EQ(log.count, 0);
}

TEST_F(NewDocFormTest, TheNameFieldTakesNoCharacterAFileNameCannotHold) {
    form->EdtFileName()->setFocus();
    QTest::keyClicks(form->EdtFileName(), "a/b:c*d?e|f");
    EXPECT_EQ(text(form->EdtFileName()), "abcdef");
    // On its mark (the middle of the button may lie past its short text).
    QTest::mouseClick(form->RadTransparent(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_TRUE(form->state().transparent());
    // The transparent background is remembered in user size 1.
    EXPECT_TRUE(form->state().userSizes()[0].transparent);
}

// The dialog goes while a field it shows still holds a typed text and the focus: the field's
// last signal reaches neither the form nor its state.
TEST_F(NewDocFormTest, ItGoesSafelyWithATypedTextInAField) {
    form->activateWindow();
    form->EdtWidth()->setFocus();
    QTest::keyClicks(form->EdtWidth(), "9");
    ASSERT_TRUE(form->EdtWidth()->isModified());
    form.reset();
}

class NewDocMenuTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        testApp();
        oldStore = platform::setSettingsStore(&store);
        oldPresenter = setWarningPresenter(&log);
        profile.mainWinMax = false;
        profile.mainWinSize = {900, 700};
        form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        form.reset();
        setWarningPresenter(oldPresenter);
        platform::setSettingsStore(oldStore);
        RenderTest::TearDown();
    }
    // Triggers "new" with answer run on the dialog once it is up.
    void runNew(const std::function<void(TFormNew&)>& answer) {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = dynamic_cast<TFormNew*>(QApplication::activeModalWidget());
            if (dlg == nullptr) dlg = form->findChild<TFormNew*>();
            ASSERT_NE(dlg, nullptr);
            answered = true;
            answer(*dlg);
        });
        form->fileActions().New->trigger();
        EXPECT_TRUE(answered);
    }

    platform::MemorySettingsStore store;
    platform::SettingsStore* oldStore = nullptr;
    CWarningLog log;
    IWarningPresenter* oldPresenter = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(NewDocMenuTest, NewOpensTheDialogAndOkMakesItsDocument) {
    runNew([](TFormNew& d) {
        EXPECT_EQ(d.EdtFileName()->text().toStdString(), "名称未設定 1");
        d.state().chooseItem(typeToItemIndex(dstQVGA));
        d.EdtFileName()->setText(QString());
        QTest::keyClick(&d, Qt::Key_Return);
    });
    TDrawWindow* w = form->activeDrawWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->core().paper().paperSize().x, 320);
    EXPECT_EQ(w->core().paper().paperSize().y, 240);
    // The empty name took the default one.
    EXPECT_EQ(w->core().caption(), "名称未設定 1");
    // The user size stays in the settings' table.
    EXPECT_EQ(profile.paperSizeTbl[0].w, 640.0f);
}

TEST_F(NewDocMenuTest, CancelMakesNothingButKeepsAnEditedUserSize) {
    runNew([](TFormNew& d) {
        d.state().chooseItem(typeToItemIndex(dstUser3));
        d.state().typeWidth("123");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(form->activeDrawWindow(), nullptr);
    EXPECT_EQ(profile.paperSizeTbl[2].w, 123.0f);
}

}  // namespace
