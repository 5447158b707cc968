// The file menu of the main window: its entries in order with their shortcuts, the recent
// files among them, and the enabling of each entry.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/filemenustate.h"
#include "shell/newdocstate.h"
#include "shell/qt/mainform.h"
#include "shell/qt/newdocform.h"
#include "ui/qt/mrumenu.h"

namespace {

QAction* addEntry(QMenu* menu, const char* caption, const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    if (!keys.isEmpty()) a->setShortcut(keys);
    return a;
}

}  // namespace

void TMainForm::newDocumentWithDialog() {
    // The default name is taken before the dialog, as the next document's.
    const std::string defaultName = makeUntitledName(m_core->untitledCounter());
    TNewDocumentValue v;
    v.Name = defaultName;
    if (execNewDocumentDialog(this, v)) m_core->createNewDocument(v, defaultName);
}

void TMainForm::buildFileMenu(QMenu* file) {
    SFileActions& f = m_fileActions;
    f.New = addEntry(file, "新規作成(&N)...", QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(f.New, &QAction::triggered, this, &TMainForm::newDocumentWithDialog);
    f.Open = addEntry(file, "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(f.Open, &QAction::triggered, this, &TMainForm::openWithDialog);
    // The recent files come as a submenu above the close entry, which shows Ctrl+W (Ctrl+F4
    // closes too).
    f.Close = addEntry(file, "閉じる(&C)");
    f.Close->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    // Through the window's close query.
    connect(f.Close, &QAction::triggered, this, [this] {
        m_mdi->closeActiveSubWindow();
        m_core->UpdateEnable();
    });
    m_recentMenu = new TMRUMenu(m_core->fileMRU(), f.Close, this);
    file->addSeparator();
    f.Save = addEntry(file, "上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(f.Save, &QAction::triggered, this, [this] { m_core->saveDocument(); });
    f.SaveAs =
        addEntry(file, "名前をつけて保存(&A)...", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    connect(f.SaveAs, &QAction::triggered, this, [this] {
        if (CDrawWindowCore* ac = m_core->AC(); ac != nullptr) ac->doSaveAs();
    });
    f.Revert = addEntry(file, "復帰(&T)");
    connect(f.Revert, &QAction::triggered, this, [this] {
        CDrawWindowCore* ac = m_core->AC();
        if (ac != nullptr && ac->hasFileName()) m_core->openFile(std::string(ac->filePath()));
    });
    file->addSeparator();
    buildEventActions(file);
    file->addSeparator();
    f.LyrSaveAs = addEntry(file, "レイヤを保存(&L)...");
    connect(f.LyrSaveAs, &QAction::triggered, this, [this] {
        if (CDrawWindowCore* ac = m_core->AC(); ac != nullptr)
            ac->saveLayer(ac->paper().ActiveLayer());
    });
    f.SaveAuto = addEntry(file, "年月日番号でBMP保存(&D)");
    connect(f.SaveAuto, &QAction::triggered, this, [this] {
        if (CDrawWindowCore* ac = m_core->AC(); ac != nullptr) ac->saveAutoBmp();
    });
    file->addSeparator();
    f.Exit = addEntry(file, "終了(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(f.Exit, &QAction::triggered, this, &QWidget::close);
    connect(file, &QMenu::aboutToShow, this, &TMainForm::updateFileMenu);
    // The shortcuts work with the menu closed: a window that comes or goes renews them at once.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { updateFileMenu(); });
    updateFileMenu();
}

void TMainForm::updateFileMenu() {
    if (m_core->destroying()) return;
    const SFileMenuState s = fileMenuState(*m_core);
    const SFileActions& f = m_fileActions;
    f.New->setEnabled(s.fileNew);
    f.Open->setEnabled(s.fileOpen);
    f.Close->setEnabled(s.fileClose);
    f.Save->setEnabled(s.fileSave);
    f.SaveAs->setEnabled(s.fileSaveAs);
    f.Revert->setEnabled(s.fileRevert);
    f.LyrSaveAs->setEnabled(s.layerSaveAs);
    f.SaveAuto->setEnabled(s.fileSaveAuto);
    f.Exit->setEnabled(s.fileExit);
}
