#pragma once

// The layer dialogs run on a document: each fills its record from the document's active layer
// (or its active mask), shows its dialog over owner and, on OK, makes the change through the
// document's recorded, undoable operations (shell/layerdialogcommands.h) and refreshes the
// view.  Cancel changes nothing.  The answer is whether OK was chosen and the change made.

class QWidget;
class TPaper;

// A new layer above the active one, proposed under the layer list's next caption.
bool execNewLayerDialog(QWidget* owner, TPaper& paper);
// The properties of the active layer.
bool execLayerOptionDialog(QWidget* owner, TPaper& paper);
// The properties of the active mask (for the active layer).
bool execMaskOptionDialog(QWidget* owner, TPaper& paper);
// The active layer turned by the angle asked for (from 0).
bool execRotationDialog(QWidget* owner, TPaper& paper);
