/*
 * Turns the main window's state and the active document window's into file menu flags; without a
 * document window only new and open are computed, and the rest keep their defaults.
 */
#include "shell/filemenustate.h"

#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"

SFileMenuState fileMenuState(CMainFormCore& main) {
    SFileMenuState s;
    s.fileNew = s.fileOpen = main.canAcceptFileCmd();
    CDrawWindowCore* ac = main.AC();
    if (ac == nullptr) return s;
    s.fileClose = ac->canChangeView();
    const bool save = ac->canSave();
    s.fileSaveAs = s.fileSaveAuto = save;
    s.fileSave = save && ac->hasFileName();
    s.fileRevert = s.fileSave && ac->isModified();
    s.layerSaveAs = save && ac->paper().getActiveLayerData() != nullptr;
    return s;
}
