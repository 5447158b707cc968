#pragma once

// The document window's commands on its document that need no window: the fill and the
// delete inside the selection, and the put of finished text from the flow image's alpha.  The
// window runs them for the user's keys and the text tool, the event player through the window
// for the recorded events, and the headless windows of the render and the tests the same way,
// so that a played document is the one the window made.
//
// Each puts its pixels through the stroke's put chain with the selection of the document it
// works on: the chain gets the document's target (TPaper::strokePutTarget), and a target the
// chain kept before for another window comes back at the end of the command.

#include <cstdint>

#include "base/records.h"

class TFlowImage;
class TPaper;
class TStroke;

// A delete inside the selection can run: the active mask holds an image and masks are enabled.
// (The window also refuses while it moves the selection with the cursor keys.)
bool canDeleteWithSelect(const TPaper& paper);

// Layer idx filled with color through the selection (TPaper::eventFillAll with undo and rec),
// the view redrawn; with rec only when the document's window accepts an edit now.  The fill's
// result.
bool doSelectFill(TPaper& paper, TFlowImage* flow, int32_t idx, uint32_t color, bool undo,
                  bool rec);

// Deletes inside the selection of layer idx: nothing (false) unless canDeleteWithSelect; the
// active pen state's routines prepared for the document, its screen tone off, put32SelectDelete
// in strokePut32 and the routines locked, then doSelectFill(color, undo, rec false).  With rec
// and a fill that succeeded, the fill command with code 5 and color is recorded with the pen's
// draw colour color meanwhile.  The routines, the lock and the tone switch are given back on
// every way out.  The fill's result.  The player deletes with (undo false, rec false), the
// user's Delete key with the canvas colour and (true, true).
bool doSelectDelete(TPaper& paper, TFlowImage* flow, int32_t idx, uint32_t color, bool undo,
                    bool rec);

// Puts the text prepared in flow's alpha over box (layer pixels of strk's draw layer, which
// flow must hold; without a box, the alpha's non-zero rectangle) into the document: the pen's
// routines prepared for the document; with trgtMask TPaper::eventSelectText makes it the
// selection and answers; otherwise dispatchFontAlpha, the thumbnails of the box refreshed and
// the alpha cleared (true).  False, nothing changed, when the box misses the layer or flow does
// not hold the draw layer.
bool doFontDraw(TPaper& paper, TFlowImage& flow, TStroke& strk, const sBox* box, bool trgtMask,
                bool undo);

// The drawing step of doFontDraw: with undo the box of the draw layer kept (udcnImageFont); the
// alpha coloured with the pen into flow's image (TPaper::flowBltAlphaStd), copied into the
// layer (bltFlowToImage), and the box recomposed in the view.  idx names the layer whose
// position places the box on the paper.
void dispatchFontAlpha(TPaper& paper, TFlowImage& flow, int32_t idx, TStroke& stroke,
                       const sBox& box, bool undo);

// The box of flow's image copied into layer id at the box's own position, at opacity 255.
bool bltFlowToImage(TPaper& paper, TFlowImage& flow, int32_t id, const sBox& box);
