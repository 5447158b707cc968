// The grid and snap commands of the view menu.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/mainform.h"

namespace {

QString qs(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

void TMainForm::buildGridActions(QMenu* view) {
    // The view gate: a document window that is not in its cursor-key move mode.
    const auto gate = [this]() -> CDrawWindowCore* {
        CDrawWindowCore* ac = m_core->AC();
        return ac != nullptr && ac->canChangeView() ? ac : nullptr;
    };
    const auto add = [this, view](const char* name, const char* caption) {
        QAction* a = view->addAction(qs(caption));
        a->setObjectName(qs(name));
        a->setCheckable(true);
        a->setEnabled(false);
        return a;
    };
    QAction* grid = add("ActViewGrid", "グリッド(&G)");
    QAction* snap = add("ActViewSnap", "スナップ(&N)");
    QAction* snapGrid = add("ActViewSnapGrid", "グリッド");
    // Enabled by the gate, marked while the grid is shown, snap is on, snap uses the grid.
    const auto update = [gate, grid, snap, snapGrid] {
        const CDrawWindowCore* ac = gate();
        for (QAction* a : {grid, snap, snapGrid}) a->setEnabled(ac != nullptr);
        grid->setChecked(ac != nullptr && ac->paper().visGrid());
        snap->setChecked(ac != nullptr && ac->bSnap());
        snapGrid->setChecked(ac != nullptr && ac->bSnapGrid());
    };
    const auto command = [gate, update](void (*run)(CDrawWindowCore&)) {
        return [gate, update, run] {
            if (CDrawWindowCore* ac = gate()) run(*ac);
            update();
        };
    };
    connect(grid, &QAction::triggered, this, command([](CDrawWindowCore& w) { w.switchGrid(); }));
    connect(snap, &QAction::triggered, this, command([](CDrawWindowCore& w) { w.changeSnap(); }));
    connect(snapGrid, &QAction::triggered, this,
            command([](CDrawWindowCore& w) { w.setSnapGrid(!w.bSnapGrid()); }));
    connect(view, &QMenu::aboutToShow, this, update);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, update);
}
