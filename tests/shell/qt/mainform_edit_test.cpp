// The main window's document commands: the entries' captions and keys, their enabling with
// and without a document, select all, delete, undo and redo through the keys giving the
// pixels back bit for bit, copy and paste through the keys, the new document from the
// clipboard, the question before the undo history goes and the canvas size through its
// dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/messagelog.h"
#include "docio/clipformats.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/tmtc.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "platform/qt/qtkeystate.h"
#include "platform/settingsstore.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "tests/foundation/threadcompare.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/render_fixture.h"
#include "tests/shell/stubdocumentdialogs.h"

namespace {

// Drives a real main window whose settings, clipboard, messages and key state come from objects
// held by the fixture, so tests neither read nor change the user's own. SetUp installs these
// before the window is built, and TearDown removes them after it is gone. Most tests start from
// newDocument(), send shortcuts with key() or trigger the menu entries, then compare layer
// contents through pixels(), look at the entries' enabling or read the messages the log recorded.
class MainFormEditTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        testApp();
        oldStore = platform::setSettingsStore(&store);
        oldClipboard = platform::setClipboard(&clip);
        setWarningPresenter(&log);
        oldKeys = platform::setKeyState(&keys);
        // A fixed window size, not maximized, keeps the layout independent of the screen.
        profile.mainWinMax = false;
        profile.mainWinSize = {900, 700};
        form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window goes first, while the store, clipboard, presenter and key state it was built
        // with are still installed. The earlier ones are then put back, since the globals would
        // otherwise point into a destroyed fixture.
        form.reset();
        platform::setKeyState(oldKeys);
        setWarningPresenter(nullptr);
        platform::setClipboard(oldClipboard);
        platform::setSettingsStore(oldStore);
        RenderTest::TearDown();
    }
    // A 12 x 10 document, its layer filled by a recorded fill and a box of another colour.
    CDrawWindowCore& newDocument() {
        // EXPECT is used because ASSERT needs a function returning void. The returned reference is
        // good for as long as the document's window stays open.
        EXPECT_TRUE(form->core().createDocument(12, 10, "e", false, 72));
        QCoreApplication::processEvents();
        CDrawWindowCore& w = form->activeDrawWindow()->core();
        EXPECT_TRUE(w.doSelectFill(0, 0x3060A0, true, true));
        EXPECT_TRUE(
            w.paper().eventSelectRect(&w.flow(), 0, sFPos{2, 2}, sFPos{5, 4}, matNew, true));
        EXPECT_TRUE(w.doSelectFill(0, 0xA03010, true, true));
        // Drops the selection again, so tests start with a filled layer and nothing selected.
        EXPECT_TRUE(w.paper().eventSelectDelete(&w.flow(), 0, true));
        // The steps above went straight to the core, so the entries are brought up to date by
        // hand. The log is emptied last so that tests can count their own messages from zero.
        form->updateEditMenus();
        log.clear();
        return w;
    }
    // Copies the layer into a bitmap of the paper's size and returns its bytes, so a single
    // comparison covers the whole layer.
    std::vector<uint8_t> pixels(CDrawWindowCore& w, int32_t idx) {
        const sSize ps = w.paper().paperSize();
        TMTC copy(ps.x, ps.y);
        EXPECT_TRUE(w.paper().bltFromLayer(copy, idx, 0, 0, 255, false));
        return pixelBytes(copy);
    }
    // Needs an open document, as the key goes to the active document window. The main window is
    // activated first because its shortcuts work only while it is the active one.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        form->activateWindow();
        QTest::keyClick(form->activeDrawWindow(), k, m);
        QCoreApplication::processEvents();
    }

    // The old pointers keep what was installed before, for TearDown to give back.
    platform::MemorySettingsStore store;
    platform::SettingsStore* oldStore = nullptr;
    platform::MemoryClipboard clip;
    platform::Clipboard* oldClipboard = nullptr;
    CMessageLog log;
    platform::QtKeyState keys;
    platform::KeyState* oldKeys = nullptr;
    // Answers the document dialogs: until a test sets a size, the canvas size dialog counts as
    // cancelled.
    CStubDocumentDialogs dialogs;
    // Declared last, so it is destroyed before the objects it uses even if TearDown did not reset
    // it.
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormEditTest, TheEntriesHaveTheirCaptionsAndKeys) {
    // In the captions "&" marks the access key, and text after a tab is drawn in the menu's
    // shortcut column. Key lists are compared in order, so Delete has to come before Backspace,
    // the first being the one Qt treats as primary.
    const SEditActions& e = form->editActions();
    struct SRow {
        QAction* a;
        const char* caption;
        QList<QKeySequence> keys;
    };
    const SRow rows[] = {
        {e.NewFromCB,
         "クリップボードから新規作成(&B)",
         {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_V)}},
        {e.Undo, "元に戻す(&U)", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
        {e.Redo, "やり直し(&R)", {QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {e.UndoClear, "メモリを解放(&M)...", {}},
        {e.Cut, "切り取り(&T)", {QKeySequence(Qt::CTRL | Qt::Key_X)}},
        {e.CopyLayer, "コピー(&C)", {QKeySequence(Qt::CTRL | Qt::Key_C)}},
        {e.CopyImage, "画像全体をコピー(&Y)", {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C)}},
        {e.PasteNew, "貼り付け(&P)", {QKeySequence(Qt::CTRL | Qt::Key_V)}},
        {e.Fill, "塗りつぶし(&F)\tInsert", {QKeySequence(Qt::Key_Insert)}},
        {e.Delete,
         "消去(&D)\tBackSpace, Delete",
         {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}},
        {e.ImgSize, "画像サイズ(&S)...", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}},
        {e.ImgReso, "画像解像度(&I)...", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)}},
        {e.ImgFlipH, "左右反転(&H)", {QKeySequence(Qt::CTRL | Qt::Key_R)}},
        {e.ImgFlipV, "上下反転(&V)", {}},
        {e.ImgRot90, "90度回転(時計回り)(&9)", {}},
        {e.ImgRot180, "180度回転(&1)", {}},
        {e.ImgRot270, "90度回転(反時計回り)(&0)", {}},
        {e.ImgInvert, "色調反転(&I)", {}},
        {e.LyrNew, "新規レイヤ(&N)...", {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N)}},
        {e.LyrMergeD, "下のレイヤと結合(&M)", {QKeySequence(Qt::CTRL | Qt::Key_E)}},
        {e.SelAll, "すべて選択(&A)", {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {e.SelCancel, "選択を解除(&D)", {QKeySequence(Qt::CTRL | Qt::Key_D)}},
    };
    for (const SRow& r : rows) {
        EXPECT_EQ(r.a->text().toStdString(), r.caption);
        EXPECT_EQ(r.a->shortcuts(), r.keys) << r.caption;
    }
    // Below the new document in the file menu.
    const QList<QAction*> file = form->menuBar()->actions()[0]->menu()->actions();
    // A missing entry has index -1, which can never equal the right side, so this also proves that
    // the new entry is in the menu.
    EXPECT_EQ(file.indexOf(e.NewFromCB), file.indexOf(form->fileActions().New) + 1);
}

TEST_F(MainFormEditTest, WithoutADocumentOnlyTheNewDocumentFromTheClipboardCanBeEnabled) {
    form->updateEditMenus();
    const SEditActions& e = form->editActions();
    for (QAction* a : {e.Undo, e.Redo, e.Cut, e.CopyLayer, e.PasteNew, e.Fill, e.Delete, e.ImgSize,
                       e.ImgFlipH, e.LyrNew, e.LyrOpt, e.SelAll})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(e.NewFromCB->isEnabled());
    // An image on the clipboard is all this entry needs; no document is open yet.
    TMTC img(3, 2);
    img.fillAll(0xFF405060u);
    ASSERT_TRUE(putClipboardImage(form->core().clipboardWindow(), img, sBox{0, 0, 3, 2}));
    // trigger() on a disabled action does nothing, so the entry must be refreshed before it is
    // used.
    form->updateEditMenus();
    EXPECT_TRUE(e.NewFromCB->isEnabled());
    e.NewFromCB->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(form->activeDrawWindow(), nullptr);
    // The new document takes its size from the clipboard image, here 3 pixels wide.
    EXPECT_EQ(form->activeDrawWindow()->core().paper().paperSize().x, 3);
}

TEST_F(MainFormEditTest, SelectAllDeleteAndUndoThroughTheKeys) {
    CDrawWindowCore& w = newDocument();
    const std::vector<uint8_t> before = pixels(w, 0);
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(w.canDeleteWithSelect());
    key(Qt::Key_Delete);
    const std::vector<uint8_t> deleted = pixels(w, 0);
    // The top byte is the alpha. The point (3, 3) lies in the second fill's box, so the deletion
    // must have cleared that colour as well.
    EXPECT_EQ(w.paper().getLayerData(0)->imageTC->getColor(3, 3) >> 24, 0u);
    key(Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the deletion alone and leaves both fills in place; the redo must then
    // give exactly the deleted state.
    EXPECT_EQ(pixels(w, 0), before);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pixels(w, 0), deleted);
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(w.paper().hasActiveMaskImage());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(MainFormEditTest, CopyAndPasteThroughTheKeysMakeANewLayer) {
    CDrawWindowCore& w = newDocument();
    const std::vector<uint8_t> layer = pixels(w, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    // No updateEditMenus() is called here: the copy itself has to lead to the paste entry being
    // enabled.
    EXPECT_TRUE(form->editActions().PasteNew->isEnabled());
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(w.paper().getLayerCount(), 2);
    // With nothing selected the copy takes the whole layer, so the pasted layer 1 equals layer 0
    // byte for byte.
    EXPECT_EQ(pixels(w, 1), layer);
    // The same as a new document.
    const size_t windows = form->drawWindows().size();
    key(Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(form->drawWindows().size(), windows + 1);
    // The added window becomes the active one, so its first layer is the one to compare.
    EXPECT_EQ(pixels(form->activeDrawWindow()->core(), 0), layer);
}

TEST_F(MainFormEditTest, ReleasingTheUndoHistoryAsksAndKeepsItOnNo) {
    CDrawWindowCore& w = newDocument();
    ASSERT_TRUE(form->editActions().UndoClear->isEnabled());
    // The log also answers questions: the answer set here is returned when the command asks for
    // confirmation.
    log.setConfirmAnswer(mrNo);
    form->editActions().UndoClear->trigger();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "すべての 取り消し/やり直し を破棄してよろしいですか?");
    EXPECT_TRUE(w.canUndo());
    log.setConfirmAnswer(mrYes);
    form->editActions().UndoClear->trigger();
    EXPECT_FALSE(w.canUndo());
    // Both entries must go off as part of the command, without a separate menu update.
    EXPECT_FALSE(form->editActions().Undo->isEnabled());
    EXPECT_FALSE(form->editActions().UndoClear->isEnabled());
}

TEST_F(MainFormEditTest, TheCanvasSizeEntryResizesThroughItsDialog) {
    CDrawWindowCore& w = newDocument();
    form->editActions().ImgSize->trigger();
    // No size has been set in the dialogs object yet, so the dialog is cancelled and the width
    // stays 12.
    EXPECT_EQ(w.paper().paperSize().x, 12);  // cancelled
    dialogs.size = SImageSizeValue{20, 16, 4, 72};
    form->editActions().ImgSize->trigger();
    EXPECT_EQ(w.paper().paperSize().x, 20);
    EXPECT_EQ(w.paper().paperSize().y, 16);
    // The resize is a single undo step: one undo brings the width from 20 back to 12.
    form->editActions().Undo->trigger();
    EXPECT_EQ(w.paper().paperSize().x, 12);
}

TEST_F(MainFormEditTest, PasteWithoutAnImageIsDisabledAndTheCommandSaysWhy) {
    CDrawWindowCore& w = newDocument();
    EXPECT_FALSE(form->editActions().PasteNew->isEnabled());
    // Calls the command directly, since triggering the disabled entry would do nothing. The
    // clipboard belongs to the fixture and starts empty for each test, so the command must return
    // false and leave one message.
    EXPECT_FALSE(w.pasteNewLayer());
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "ビットマップデータがクリップボードにありません!");
}

}  // namespace
