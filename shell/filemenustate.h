#pragma once

// When the entries of the main window's file menu are enabled, from the state of the main
// window and its active document window:
//
//   new, open          the main window takes file commands (canAcceptFileCmd)
//   close              a document window whose view may change
//   save               the window can save and has a file name
//   save as            the window can save
//   revert             the window can save, has a file name and is modified
//   save layer         the window can save and has an active layer
//   BMP by date        the window can save
//   exit               always
//
// The commands check their own conditions again when they run.

class CMainFormCore;

struct SFileMenuState {
    bool fileNew = false;
    bool fileOpen = false;
    bool fileClose = false;
    bool fileSave = false;
    bool fileSaveAs = false;
    bool fileRevert = false;
    bool layerSaveAs = false;
    bool fileSaveAuto = false;
    bool fileExit = true;
};

SFileMenuState fileMenuState(CMainFormCore& main);
