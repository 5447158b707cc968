// The document commands of the main window's menus: the edit menu (undo, redo, the release of
// the undo history, cut, copy, paste, fill and delete), the image menu, the layer commands,
// select all, and the new document from the clipboard in the file menu.  Each entry runs the
// active document window's command, which checks its own conditions again.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "document/paper.h"
#include "paint/penstate.h"
#include "palette/toolformstate.h"
#include "shell/drawwindowcore.h"
#include "shell/editmenustate.h"
#include "shell/qt/mainform.h"

namespace {

// Fills the file, edit, image, layer and selection menus with document commands and keeps each
// entry's enabled state current. buildEditMenus makes the actions, stores them in m_editActions
// and connects each to a command that looks up the active window when it is triggered.
// updateEditMenus copies one state snapshot from the core onto the stored actions. It runs after
// each command, when one of these menus opens, when the active window changes and on the timer. It
// uses the stored pointers without a test, so the whole set must be built before its first run.
QAction* addEntry(QMenu* menu, const char* name, const char* caption,
                  const QList<QKeySequence>& keys = {}) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    if (!keys.isEmpty()) a->setShortcuts(keys);
    return a;
}

// Wraps one modifier-and-key combination as a sequence of a single chord, so that callers can list
// one or more of them in braces for addEntry.
QKeySequence keys(QKeyCombination k) {
    return QKeySequence(k);
}

}  // namespace

// Needs m_core, m_mdi and the file menu's Open entry to exist already. The order of the calls is
// the order of the entries in each menu. Meant to run once: a second run would add every entry and
// connection again.
void TMainForm::buildEditMenus(QMenu* file, QMenu* edit, QMenu* image, QMenu* layer,
                               QMenu* select) {
    SEditActions& e = m_editActions;
    // Runs cmd on the active document window, then renews the entries.
    const auto on = [this](QAction* a, auto cmd) {
        // cmd is copied into the connection because it outlives this function. The window is
        // looked up at the trigger, so the command follows whichever document is active then; with
        // none open it is skipped and only the entries are renewed.
        connect(a, &QAction::triggered, this, [this, cmd] {
            if (CDrawWindowCore* ac = m_core->AC(); ac != nullptr) cmd(*ac);
            updateEditMenus();
        });
    };

    // The file menu: below the new document.
    {
        // Inserting before Open puts the entry between New and Open. With a null Open,
        // insertAction would append it at the end of the menu instead.
        QAction* before = m_fileActions.Open;
        e.NewFromCB = new QAction(QString::fromUtf8("クリップボードから新規作成(&B)"), file);
        e.NewFromCB->setObjectName(QStringLiteral("ActFileNewFromCB"));
        e.NewFromCB->setShortcut(keys(Qt::SHIFT | Qt::CTRL | Qt::Key_V));
        file->insertAction(before, e.NewFromCB);
        // Connected directly and not through on, which would skip the command when no document
        // window is open.
        connect(e.NewFromCB, &QAction::triggered, this, [this] {
            m_core->newFromClipboard();
            updateEditMenus();
        });
    }

    e.Undo = addEntry(edit, "ActEditUndo", "元に戻す(&U)", {keys(Qt::CTRL | Qt::Key_Z)});
    e.Redo = addEntry(edit, "ActEditRedo", "やり直し(&R)", {keys(Qt::CTRL | Qt::Key_Y)});
    // Runs only after a step that reports success. The paper size is read after the step, so the
    // palette gets the size the undo or redo left behind.
    const auto afterUndo = [this](CDrawWindowCore& w) {
        const sSize ps = w.paper().paperSize();
        m_core->palette().SetDisplaySize(&w, ps.x, ps.y);
    };
    on(e.Undo, [afterUndo](CDrawWindowCore& w) {
        if (w.Undo()) afterUndo(w);
    });
    on(e.Redo, [afterUndo](CDrawWindowCore& w) {
        if (w.Redo()) afterUndo(w);
    });
    e.UndoClear = addEntry(edit, "ActEditUndoClear", "メモリを解放(&M)...");
    on(e.UndoClear, [](CDrawWindowCore& w) {
        // Tested again here because the entry's enabled state dates from the last refresh, while
        // its trigger can come later.
        if (w.canChangeView()) w.disposeUndoAll();
    });
    edit->addSeparator();
    e.Cut = addEntry(edit, "ActEditCut", "切り取り(&T)", {keys(Qt::CTRL | Qt::Key_X)});
    on(e.Cut, [](CDrawWindowCore& w) { w.cutCommand(); });
    e.CopyLayer = addEntry(edit, "ActEditCopyLayer", "コピー(&C)", {keys(Qt::CTRL | Qt::Key_C)});
    on(e.CopyLayer, [](CDrawWindowCore& w) {
        // The two copy commands make this test here, before the call; cut, paste and delete call
        // straight into the window.
        if (w.canAcceptEditCmd(true, false, true)) w.copyLayerToClipboard(-1);
    });
    e.CopyImage = addEntry(edit, "ActEditCopyImage", "画像全体をコピー(&Y)",
                           {keys(Qt::SHIFT | Qt::CTRL | Qt::Key_C)});
    on(e.CopyImage, [](CDrawWindowCore& w) {
        if (w.canAcceptEditCmd(true, false, true)) w.copyVramToClipboard();
    });
    e.PasteNew = addEntry(edit, "ActEditPasteNew", "貼り付け(&P)", {keys(Qt::CTRL | Qt::Key_V)});
    on(e.PasteNew, [](CDrawWindowCore& w) { w.pasteNewLayer(); });
    edit->addSeparator();
    // The keys the document window handles are named after a tab.
    e.Fill = addEntry(edit, "ActEditFill", "塗りつぶし(&F)\tInsert", {keys(Qt::Key_Insert)});
    on(e.Fill, [this](CDrawWindowCore& w) {
        // Nothing is filled while the paper has a free transformer. The colour is read at the
        // trigger, so a colour changed since the menu was built is the one used.
        if (w.paper().freeTransformer() == nullptr)
            w.doSelectFill(w.paper().ActiveLayer(), m_core->GetStroke()->getDrawColor(), true,
                           true);
    });
    // Shift+Insert fills with the background colour.
    auto* fillBg = new QAction(this);
    fillBg->setShortcut(keys(Qt::SHIFT | Qt::Key_Insert));
    // The action sits in no menu, and a shortcut works only for an action attached to a widget, so
    // it is added to the window itself. It is not in m_editActions either: updateEditMenus never
    // disables it, and the test in its command decides.
    addAction(fillBg);
    on(fillBg, [this](CDrawWindowCore& w) {
        if (w.paper().freeTransformer() == nullptr)
            w.doSelectFill(w.paper().ActiveLayer(), m_core->GetStroke()->getBgColor(), true, true);
    });
    // Both keys trigger the entry. The text after the tab takes the shortcut column, which would
    // otherwise show only the first key of the list.
    e.Delete = addEntry(edit, "ActEditDelete", "消去(&D)\tBackSpace, Delete",
                        {keys(Qt::Key_Delete), keys(Qt::Key_Backspace)});
    on(e.Delete, [](CDrawWindowCore& w) { w.deleteCommand(); });

    e.ImgSize =
        addEntry(image, "ActImgSize", "画像サイズ(&S)...", {keys(Qt::CTRL | Qt::ALT | Qt::Key_C)});
    on(e.ImgSize, [](CDrawWindowCore& w) { w.resizePaper(); });
    e.ImgReso =
        addEntry(image, "ActImgReso", "画像解像度(&I)...", {keys(Qt::CTRL | Qt::ALT | Qt::Key_I)});
    on(e.ImgReso, [](CDrawWindowCore& w) { w.changeReso(); });
    image->addSeparator();
    e.ImgFlipH = addEntry(image, "ActImgFlipH", "左右反転(&H)", {keys(Qt::CTRL | Qt::Key_R)});
    on(e.ImgFlipH, [](CDrawWindowCore& w) { w.doPaperCmd(cmdFlipLR, false); });
    e.ImgFlipV = addEntry(image, "ActImgFlipV", "上下反転(&V)");
    on(e.ImgFlipV, [](CDrawWindowCore& w) { w.doPaperCmd(cmdFlipTB, false); });
    e.ImgRot90 = addEntry(image, "ActImgRot90", "90度回転(時計回り)(&9)");
    // The second argument is true for the two quarter turns and false for the other paper
    // commands. A quarter turn swaps the sides: 400 by 300 becomes 300 by 400.
    on(e.ImgRot90, [](CDrawWindowCore& w) { w.doPaperCmd(cmdRot90, true); });
    e.ImgRot180 = addEntry(image, "ActImgRot180", "180度回転(&1)");
    on(e.ImgRot180, [](CDrawWindowCore& w) { w.doPaperCmd(cmdRot180, false); });
    e.ImgRot270 = addEntry(image, "ActImgRot270", "90度回転(反時計回り)(&0)");
    on(e.ImgRot270, [](CDrawWindowCore& w) { w.doPaperCmd(cmdRot270, true); });
    image->addSeparator();
    e.ImgInvert = addEntry(image, "ActImgInvert", "色調反転(&I)");
    on(e.ImgInvert, [](CDrawWindowCore& w) { w.doPaperCmd(cmdNeg, false); });

    e.LyrNew =
        addEntry(layer, "ActLyrNew", "新規レイヤ(&N)...", {keys(Qt::SHIFT | Qt::CTRL | Qt::Key_N)});
    on(e.LyrNew, [](CDrawWindowCore& w) { w.createLayerDlg(); });
    e.LyrDup = addEntry(layer, "ActLyrDup", "レイヤを複製(&D)");
    on(e.LyrDup, [](CDrawWindowCore& w) { w.duplicateLayer(); });
    e.LyrDel = addEntry(layer, "ActLyrDel", "レイヤを削除(&E)");
    on(e.LyrDel, [](CDrawWindowCore& w) { w.deleteCurLayer(); });
    layer->addSeparator();
    e.LyrMergeD =
        addEntry(layer, "ActLyrMergeD", "下のレイヤと結合(&M)", {keys(Qt::CTRL | Qt::Key_E)});
    on(e.LyrMergeD, [](CDrawWindowCore& w) { w.bindLayerLower(0x30003); });
    layer->addSeparator();
    // The object names of the two flips and the half turn begin with a small "act". Qt compares
    // object names by case, so a lookup must spell them this way.
    e.LyrFlipLR = addEntry(layer, "actLyrFlipLR", "左右反転(&H)");
    on(e.LyrFlipLR, [](CDrawWindowCore& w) { w.doLayerCmd(cmdFlipLR); });
    e.LyrFlipTB = addEntry(layer, "actLyrFlipTB", "上下反転(&V)");
    on(e.LyrFlipTB, [](CDrawWindowCore& w) { w.doLayerCmd(cmdFlipTB); });
    e.LyrRot180 = addEntry(layer, "actLyrRot180", "180度回転(&1)");
    on(e.LyrRot180, [](CDrawWindowCore& w) { w.doLayerCmd(cmdRot180); });
    e.LyrRot = addEntry(layer, "ActLyrRot", "回転(&R)...");
    on(e.LyrRot, [](CDrawWindowCore& w) { w.doLayerRotate(); });
    e.LyrScale = addEntry(layer, "ActLyrScale", "拡大縮小(&S)...");
    on(e.LyrScale, [](CDrawWindowCore& w) { w.doLayerZoom(); });
    layer->addSeparator();
    e.ViewAllLyr = addEntry(layer, "ActViewAllLyr", "すべて表示(&S)");
    on(e.ViewAllLyr, [](CDrawWindowCore& w) { w.doLayerVisAll(true); });
    e.ViewNoLyr = addEntry(layer, "ActViewNoLyr", "すべて隠す(&H)");
    on(e.ViewNoLyr, [](CDrawWindowCore& w) { w.doLayerVisAll(false); });
    layer->addSeparator();
    e.LyrOpt = addEntry(layer, "ActLyrOpt", "レイヤのプロパティ(&P)...");
    on(e.LyrOpt, [](CDrawWindowCore& w) { w.doLayerInfoWin(); });

    e.SelAll = addEntry(select, "ActSelAll", "すべて選択(&A)", {keys(Qt::CTRL | Qt::Key_A)});
    on(e.SelAll, [](CDrawWindowCore& w) {
        if (w.canAcceptEditCmd(false, false, true))
            w.paper().eventSelectAll(&w.flow(), w.paper().ActiveLayer(), true);
    });
    e.SelCancel = addEntry(select, "ActSelCancel", "選択を解除(&D)", {keys(Qt::CTRL | Qt::Key_D)});
    on(e.SelCancel, [](CDrawWindowCore& w) {
        // Beyond the test that select all makes, there must be an active mask image, so without a
        // selection the shortcut does nothing.
        if (w.canAcceptEditCmd(false, false, true) && w.paper().hasActiveMaskImage())
            w.paper().eventSelectDelete(&w.flow(), w.paper().ActiveLayer(), true);
    });

    // The file menu is included for its clipboard entry.
    for (QMenu* m : {file, edit, image, layer, select})
        connect(m, &QMenu::aboutToShow, this, &TMainForm::updateEditMenus);
    // The shortcuts work with the menus closed: the entries follow the active window and the
    // clipboard.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { updateEditMenus(); });
    // A clipboard change activates no window, so the timer picks it up, within about 250 ms while
    // it runs. While holdTimer has it stopped, the entries wait for another trigger.
    connect(&m_timer, &QTimer::timeout, this, &TMainForm::updateEditMenus);
    updateEditMenus();
}

void TMainForm::updateEditMenus() {
    // Windows closing during teardown can still raise the signals connected above; the state must
    // not be asked of a core that is being destroyed.
    if (m_core->destroying()) return;
    const SEditMenuState s = editMenuState(*m_core);
    const SEditActions& e = m_editActions;
    // Each action is paired with its flag from the same snapshot. An action added to SEditActions
    // needs a row here, or it keeps Qt's default and stays enabled.
    const std::pair<QAction*, bool> states[] = {
        {e.NewFromCB, s.newFromClipboard},
        {e.Undo, s.undo},
        {e.Redo, s.redo},
        {e.UndoClear, s.undoClear},
        {e.Cut, s.cut},
        {e.CopyLayer, s.copyLayer},
        {e.CopyImage, s.copyImage},
        {e.PasteNew, s.paste},
        {e.Fill, s.fill},
        {e.Delete, s.del},
        {e.ImgSize, s.imageSize},
        {e.ImgReso, s.imageReso},
        {e.ImgFlipH, s.imageFlipH},
        {e.ImgFlipV, s.imageFlipV},
        {e.ImgRot90, s.imageRot90},
        {e.ImgRot180, s.imageRot180},
        {e.ImgRot270, s.imageRot270},
        {e.ImgInvert, s.imageInvert},
        {e.LyrNew, s.layerNew},
        {e.LyrDup, s.layerDup},
        {e.LyrDel, s.layerDel},
        {e.LyrMergeD, s.layerMergeDown},
        {e.LyrFlipLR, s.layerFlipH},
        {e.LyrFlipTB, s.layerFlipV},
        {e.LyrRot180, s.layerRot180},
        {e.LyrRot, s.layerRotate},
        {e.LyrScale, s.layerScale},
        {e.LyrOpt, s.layerOptions},
        {e.ViewAllLyr, s.showAllLayers},
        {e.ViewNoLyr, s.hideAllLayers},
        {e.SelAll, s.selectAll},
        {e.SelCancel, s.selectCancel},
    };
    // Disabling an action also stops its shortcuts, so this governs the keys as well as the menu
    // entries.
    for (const auto& [a, on] : states) a->setEnabled(on);
}
