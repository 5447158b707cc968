#pragma once

// When the main window's document commands are enabled, from the state of the main window and
// its active document window.  The gates:
//
//   edit          the window accepts an edit, neither in network mode nor while a file plays
//   edit-net      the same, network mode allowed
//   no transform  the window is not in free-transform mode
//
//   undo, redo         the window can undo (redo); no transform
//   release undo       the window can undo or redo; no transform
//   cut                edit, a selection with an image in use; no transform
//   copy, copy image   edit-net, an active layer with an image (copy); no transform
//   paste              edit, the clipboard offers an image; no transform
//   new from clipboard the clipboard offers an image; no transform
//   fill               edit-net; no transform
//   delete             the window can delete inside a selection, or edit-net; no transform
//   select all         edit; no transform
//   deselect           edit, the active mask holds an image, not in cursor-key move mode;
//                      no transform
//   the image commands edit; no transform
//   new layer          a window that plays no file, not in network mode, that may add a layer;
//                      no transform
//   duplicate layer    edit-net; no transform
//   delete layer       edit and the document may delete a layer; no transform
//   merge down         edit and the active layer may merge into the one below
//   layer flips, rotation, scaling   edit-net; no transform
//   layer properties   edit; no transform
//   show all layers    edit, fewer layers shown than there are; no transform
//   hide all layers    edit, at least one layer shown; no transform
//
// The commands check their own conditions again when they run.

class CMainFormCore;

struct SEditMenuState {
    bool undo = false;
    bool redo = false;
    bool undoClear = false;
    bool cut = false;
    bool copyLayer = false;
    bool copyImage = false;
    bool paste = false;
    bool newFromClipboard = false;
    bool fill = false;
    bool del = false;
    bool selectAll = false;
    bool selectCancel = false;
    bool imageSize = false;
    bool imageReso = false;
    bool imageFlipH = false;
    bool imageFlipV = false;
    bool imageRot90 = false;
    bool imageRot180 = false;
    bool imageRot270 = false;
    bool imageInvert = false;
    bool layerNew = false;
    bool layerDup = false;
    bool layerDel = false;
    bool layerMergeDown = false;
    bool layerFlipH = false;
    bool layerFlipV = false;
    bool layerRot180 = false;
    bool layerRotate = false;
    bool layerScale = false;
    bool layerOptions = false;
    bool showAllLayers = false;
    bool hideAllLayers = false;
};

SEditMenuState editMenuState(CMainFormCore& main);
