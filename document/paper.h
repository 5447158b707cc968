#pragma once

// The document: one per document window, created with the window and freed with it.  It owns
// the layer list, the mask list, the document undo manager, the event recorder and the view
// images; every editing command of the program is one of its operations.  The window owns the
// flow image (document/pen/flowimage.h) and lends it to the operations.
//
// Where to start: an editing command is an `event...` operation (the oldest edition's forms
// `orgEvent...`).  With undo it records its event and pushes its undo record; without (the
// playback of a file) it only changes the document.  The player (docio/eventplayer*.cpp) and
// the window commands (document/drawwindowcmds.cpp) are its main callers.
//
// The declarations below are grouped by concern, each group headed by the file that holds its
// code, in this order:
//   creation and files    paper.cpp (creation, the windows around it, the error handlers),
//                         paper_create.cpp (a new document, paper size, undo and redo),
//                         paper_load.cpp, paper_lists.cpp
//   editing commands      one file each: fills, seed fill and wand, layer events, pasted
//                         layers, groups, moves with the selection, merge of all, image
//                         commands, attributes, canvas, crop, free transform
//   layers                paper.cpp (access), paper_layer.cpp (plain list edits, the flow)
//   masks and selection   paper.cpp (the current mask), paper_select.cpp (masks, ants and the
//                         selection events)
//   view and zoom         paper.cpp (view point, grid, canvas display), paper_zoom.cpp,
//                         paper_view.cpp (composition, thumbnails, window image, zoom caches),
//                         paper_refresh.cpp (refresh after an edit)
//   strokes and flow      paper.cpp, paper_stroke.cpp (entries, paint levels), paper_draw12.cpp,
//                         paper_flow.cpp (flow compositing), paper_grad.cpp
//   undo                  paper_undo.cpp (stocking, records, queries)
//   the oldest edition    paper_layerorg.cpp, paper_oldevents.cpp (event replay)
//   the records           inline getters and setters
//   used by the tests     parts of the operations above that the tests check on their own
// The private part follows the same order: the steps the operations share.
//
// The document reaches the program around it only through the interfaces of
// document/paperowner.h: its window (m_ownerDW) and the main window with its tool palette and
// pen state.  Either may be nullptr (a document without a window), and then the calls that need
// it do nothing.  It answers the event recorder (IEvDocLayers, IEvPaperState, IEvGradMngr), the
// undo manager (IUndoPaper), the mask list (IMaskOwner), the stroke chain (IStrokePaper), the
// pixel-put chain (IStrokePutDoc) and the flow image (IFlowDoc) about itself, and is the view
// the marching ants are drawn through (IAntView); those answers sit in the groups of their
// concern.
//
// Its state is private, in records by concern, each in a header of its own: the document state
// (file name, mode, lock, ready; paperstate.h), the paper (papercanvas.h), the view and zoom
// (view/paperview.h), the view images and zoom caches (paperimages.h), the selection switches and
// the gradient (paperselection.h), the paint level and stroke managers (paperstrokes.h), the
// free transform (papertransform.h), the oldest edition's selections (paperoldest.h) and the
// owned containers (paperlists.h).  Outside code reads them through the getters of the records
// group (a record whole through its const getter: state(), view(), images(), selection(),
// strokes()) and writes the few values it sets through the setters, which change the value
// alone.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/geometry/transformwindow.h"
#include "document/layers/layermngr.h"
#include "document/masks/antview.h"
#include "document/masks/maskmngr.h"
#include "document/papercanvas.h"
#include "document/paperimages.h"
#include "document/paperlists.h"
#include "document/paperoldest.h"
#include "document/paperowner.h"
#include "document/paperselection.h"
#include "document/paperstate.h"
#include "document/paperstrokes.h"
#include "document/papertransform.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "document/pen/paperstrokemngr.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"
#include "document/view/paperview.h"
#include "document/view/viewcompose.h"
#include "document/view/viewstate.h"
#include "document/view/zoomcache.h"
#include "events/docstate.h"
#include "events/eventmngr.h"
#include "events/paintstate.h"
#include "foundation/docenums.h"
#include "foundation/layermode.h"
#include "foundation/scaleimage.h"
#include "foundation/strokedata.h"
#include "foundation/tmtc.h"
#include "foundation/toolkinds.h"
#include "foundation/ttc.h"
#include "paint/strokepaper.h"

class CFillMngr;
class IStrokeDrawWindow;
class CPaperDrawWindow;
class CLayerData;
class TStroke;
class TStream;
class ILegacyEventPacket;
class TEventPacket;
class TMyMemory;
struct SKlyHeader;
namespace platform {
class DeviceContext;
}
class TPaper;

// The zoom ladder: 17 fractions in ascending order, 1/16 to 16/1.
inline constexpr int32_t kZoomStepCount = 17;
extern const TFraction kZoomSteps[kZoomStepCount];
// The next ladder step above (below) the fraction f: the first step, going up (down), whose
// value as a single times 10000, floored (ceiled), is beyond f's value times 10000; the top
// (bottom) step when none is.
TFraction zoomStepUp(const TFraction& f);
TFraction zoomStepDown(const TFraction& f);

// The texts of the two standard error handlers.
extern const char* const kMsgPaperException;  // "例外発生のため実行できません！"
extern const char* const kMsgPaperNoMemory;  // "メモリ不足のため実行できませんでした！"

// What the magic wand and the seed fill search: the layer alone, or the composed image.
enum wandOptTarget : uint8_t { wotLayer = 0, wotVram = 1 };

class TPaper final : public IEvDocLayers,
                     public IEvPaperState,
                     public IEvGradMngr,
                     public IUndoPaper,
                     public IMaskOwner,
                     public IAntView,
                     public IStrokePaper,
                     public IStrokePutDoc,
                     public IFlowDoc {
  public:
    // ---- creation and files: creation, the windows around it, the error handlers (paper.cpp) ----
    // dw: the owning window; app: the main window.  Either may be nullptr.  The document is made
    // empty (no layer, paper 0 x 0, not ready) and recording.  A manager that cannot be made is
    // left out with a line on the debug output.
    explicit TPaper(IPaperOwner* dw, IPaperMainWindow* app = nullptr);
    ~TPaper() override;
    TPaper(const TPaper&) = delete;
    TPaper& operator=(const TPaper&) = delete;
    // The document as its own drawing window, for the put routines while no document window
    // shows it (paper.cpp).
    IStrokeDrawWindow& ownDrawWindow() const;
    // The target of the put routines for this document: the owning window's strokeDrawWindow
    // when it shows this document, else ownDrawWindow.
    SStrokePutTarget strokePutTarget() const;
    // The main window's tool palette; nullptr when there is none.
    IPaperToolPalette* toolPalette() const;
    // The warning box with kMsgPaperNoMemory.
    void err_memHandler();

    // ---- creation and files: a new document, paper size, undo (paper_create.cpp) ----
    // The document's content: paper pw x ph, first layer lw x lh (the paper's size and LM_MUL
    // under the oldest draw procedure), resolution dpi, canvas (ctp) and first layer (ltp)
    // transparent; the creation and begin events recorded whoever calls; the document ready.
    // False when the first layer could not be made (the document stays not ready).
    bool eventEditCreate(const std::string& name, TFlowImage* flow, int32_t pw, int32_t ph,
                         int32_t lw, int32_t lh, int32_t dpi, bool ctp, bool ltp);
    bool EventEditCreate(const std::string& filename, TFlowImage* flow, int32_t x, int32_t y,
                         int32_t dpi, bool ctp, bool ltp);
    // The document of the oldest edition: its selection table (m_select) made width x height,
    // then EventEditCreate with no resolution, an opaque canvas and a transparent first layer.
    bool LayerCreate(const std::string& filename, TFlowImage* flow, int32_t width, int32_t height);
    void eventBeginRecording();
    // The paper made w x h with everything sized by it (nullptr flow: the window's), the selection
    // table of a document of the oldest kind included (its active entry emptied).
    void changePaperSize(TFlowImage* flow, int32_t w, int32_t h);
    // The canvas colour set and the view recomposed; with undo recorded and undoable first.
    void EventEditPC(uint32_t color, bool undo);
    // The newest undo (redo) record applied, the recorder moved with it and what the record
    // names refreshed.  False when there is nothing to apply, the record could not be applied
    // or the recorder could not follow.
    bool eventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect);
    bool eventLayerRedo(TFlowImage* flow, int32_t index, TRect& rect);
    // The undo of the oldest edition's playback: the layer's own undo into the flow image.
    bool orgEventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect);

    // ---- creation and files: files of the oldest edition (paper_load.cpp) ----
    // Not available: both warn "not implemented!" and answer false.
    bool SaveToFile2(const std::string& filename, int32_t version, ILegacyEventPacket* event);
    bool LoadFromFile(TFlowImage* flow, const std::string& filename);
    // Reads a ".yhb" file into this empty document: the paper and its layers, the canvas
    // colour, and the event part handed to event (nullptr: not read).  The whole file is checked
    // before anything is made: a file that cannot be opened, ends early, holds a side outside
    // 1 .. 10000 or more layers than the list takes answers false with the document unchanged
    // (another magic or a bad size or count also shows "未知の形式です！").  A file that holds
    // no layer data (storage kind other than 0) makes the paper with one empty layer and
    // answers false.
    bool LoadFromFile2(TFlowImage* flow, const std::string& filename, ILegacyEventPacket* event);
    // The same from a stream (the stream's name is filename).
    bool loadYhb(TFlowImage* flow, TStream& s, const std::string& filename,
                 ILegacyEventPacket* event);

    // ---- creation and files: the layer and mask lists replaced whole (paper_lists.cpp) ----
    // lm installed as the layer list (the undo manager then acts on it) and the paper made
    // w x h; lm receives the list taken out.  False, nothing changed, for a null lm.
    bool __replaceLayerMngr(int32_t w, int32_t h, std::unique_ptr<CLayerMngr>& lm) override;
    // mm installed as the mask list, the thumbnails rebuilt and, when the old list showed ants,
    // the new one's built for w x h; the old list's ants deleted; mm receives it.
    bool __replaceMaskMngr(int32_t w, int32_t h, std::unique_ptr<CMaskMngr>& mm) override;

    // ---- editing commands: fills and clears (paper_fill.cpp) ----
    // Figures filled with the active pen's colour (through its puts: tone, gradient and mask
    // protection apply) into layer idx through the flow image, which is then written into the
    // layer.  undo stocks the old pixels of the update box; rec (the polygon and the ellipse:
    // undo) records the event.  True when a pixel was filled; false for an invalid index, a
    // figure that misses the layer, no pen, or an exception (reported).
    bool eventFillAll(TFlowImage* flow, int32_t idx, uint32_t color, bool undo, bool rec);
    bool eventFillRect(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1, bool undo,
                       bool rec);
    bool eventFillPolygon(TFlowImage* flow, int32_t idx, const sFPos* plist, int32_t n, bool undo);
    bool eventFillEllipse(TFlowImage* flow, int32_t idx, int32_t ver, const sFPos& p0,
                          const sFPos& p1, bool undo);
    // The gradient points set; unless setonly, the whole layer filled with the pen's gradient.
    bool eventLayerGradation(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1,
                             bool setonly, bool undo);
    // The whole layer back to its mode's colour, its alpha 0 (255 under the oldest draw
    // procedure); with undo recorded and stocked first.  False for an invalid index.
    bool EventLayerClear(TFlowImage* flow, int32_t index, bool undo);
    // Playback of the oldest edition (no event, no undo): the whole layer filled with color
    // (alpha 255, or the colour only while the pen protects the mask), and a box cleared.
    bool orgEventLayerFill(TFlowImage* flow, int32_t index, uint32_t color);
    bool orgEventLayerClearPart(TFlowImage* flow, int32_t index, int32_t x, int32_t y, int32_t w,
                                int32_t h);

    // ---- editing commands: magic wand, seed fill, text selection (paper_seedfill.cpp) ----
    // The area connected to pos (layer coordinates) on the image of the wand's target, within
    // the wand's tolerance, combined into the active mask by mat.  The coverage is worked in
    // flow's alpha.  False when nothing could be searched, the search ran out of its work queue
    // (a warning; nothing changes) or the mask could not be made.
    bool eventMagicWand(TFlowImage* flow, int32_t idx, const sPos& pos, eMaskAddType mat, bool anti,
                        bool undo);
    // The coverage in flow's alpha (paper coordinates) made the active mask: the old form takes
    // the layer's size and place, the other sz at ofs.  With undo the event and the mask record.
    bool __eventMagicWand_Old(TFlowImage* flow, int32_t idx, const sPos& pos, eMaskAddType mat,
                              bool anti, bool undo);
    bool __eventMagicWandEx(TFlowImage* flow, int32_t idx, const sPos& pos, const sPos& ofs,
                            const sSize& sz, eMaskAddType mat, bool anti, bool undo);
    // The area connected to pos on the image of the fill's target, kept inside the active
    // selection, painted with the active pen (erased with erase) on layer idx.  False as the wand.
    bool eventSeedFill(TFlowImage* flow, int32_t idx, const sPos& pos, bool anti, bool erase,
                       bool undo);
    // The coverage in flow's alpha (layer coordinates) put into layer idx through the pen.  The
    // old form stocks the changed box; the other rebuilds the layer at ofs with size sz first and
    // keeps the old layer in its record.  False when the coverage is empty.
    bool __eventSeedFill_Old(TFlowImage* flow, int32_t idx, const sPos& pos, bool anti, bool erase,
                             bool undo);
    bool __eventSeedFillEx(TFlowImage* flow, int32_t idx, const sPos& pos, const sPos& ofs,
                           const sSize& sz, bool anti, bool erase, bool undo);
    // The rendered text coverage in flow's alpha (layer coordinates) combined into the active
    // mask by the modifier keys held now; the alpha is cleared afterwards.  box is not used.
    bool eventSelectText(TFlowImage* flow, int32_t idx, const sBox& box, bool undo);

    // ---- editing commands: layer events (paper_layerevents.cpp) ----
    // Here and in the layer groups below: with undo an operation records its event and pushes
    // its undo record; with undo false (playback) it only changes the layers.  A refused or
    // failed operation records nothing and changes nothing.
    // Room for one more layer and, when chklm >= 0, chklm a blend mode (0..21).
    bool CanLayerAdd(int32_t chklm) const;
    // More than one layer.
    bool CanLayerDelete() const;
    // Layer index may be merged into the layer below.
    bool CanLayerCombLower(int32_t index) const;
    // top := the lowest visible layer; at least two visible layers and top 0, and for tp 0 a
    // bottom mode that the merge onto the background takes (ver not 0: LM_MUL or LM_STD; ver 0:
    // neither LM_ADD nor LM_SUB).
    bool canBindLayerAll(int32_t& top, int32_t tp, int32_t ver) const;
    // A new layer above the active one of the paper's size, opaque and visible.
    bool eventLayerAdd(TFlowImage* flow, TLayerMode lm, bool undo);
    bool eventLayerAdd(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                       int32_t trans, bool vis, bool undo);
    // A layer of mode lm (checked) filled with col (alpha col >> 24), titled str when given.
    bool eventLayerAddEx(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, TLayerMode lm,
                         uint32_t trans, uint32_t col, const std::string& str, bool vis, bool undo);
    bool EventLayerDelete(TFlowImage* flow, int32_t index, bool undo);
    // The oldest edition's forms: never recorded.  The copy puts a copy of the active layer on
    // top.
    bool orgEventLayerDelete(TFlowImage* flow, int32_t index);
    bool orgEventLayerCopy(TFlowImage* flow, int32_t index);
    bool eventLayerCopy(TFlowImage* flow, int32_t index, bool undo);
    // Layer src moved to dst (past the ends: to the end); a move that would leave it where it
    // is is refused.
    bool EventLayerInsert(TFlowImage* flow, int32_t src, int32_t dst, bool undo);
    bool eventLayerName(TFlowImage* flow, int32_t idx, const std::string& name, bool undo);
    // idx < 0: the active layer; val < 0 switches, else val > 0 is the new value.
    bool eventLayerMaskProtected(int32_t idx, int32_t val, bool undo);
    // Layer index merged into the layer below: by the compositing puts, or by the merge version
    // ver (low 16 bits 0..3; any other is refused).
    bool EventLayerCombLower(TFlowImage* flow, int32_t index, bool undo);
    bool eventLayerBindBelow(TFlowImage* flow, int32_t idx, int32_t ver, bool undo);
    // The layer shifted by (dx, dy): within its margin only its view position changes, else
    // it is replaced by a grown copy (eventLayerMoveEx, t from calcLayerMoveState).
    bool eventLayerMove(TFlowImage* flow, int32_t index, int32_t dx, int32_t dy, bool undo);
    bool eventLayerMoveEx(TFlowImage* flow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                          int32_t ver, bool undo);

    // ---- editing commands: pasted layers (paper_layerpaste.cpp) ----
    // tc as a new layer above the active one (the A form: on top), sized by tc, the paper and
    // the head hdr (may be nullptr); false when the head's sizes are out of range.
    bool eventPasteNewLayer(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                            const std::string& nam, bool undo);
    bool eventPasteNewLayerA(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                             const std::string& nam, bool undo);
    // tc put into layer idx at (0, 0), then the head hdr (may be nullptr) applied; the result of
    // the copy.  With a head the undo record keeps the whole layer as it was.
    bool eventLayerPaste(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                         const std::string& name, bool undo);
    bool eventLayerPasteA(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                          const std::string& name, bool undo);
    // The attributes of a layer head applied to ld (a mode past the last one as the last one);
    // a non-empty name becomes the title.
    static bool setClipLayerAttr(CLayerData& ld, const SKlyHeader& hdr, const std::string& name);

    // ---- editing commands: groups and clipping groups (paper_group.cpp) ----
    bool hasLayerGroup() const;
    // 1 + the members of layer idx (1 for a plain layer).
    int32_t getLayerGroupCount(int32_t idx) const;
    int32_t getActiveLayerGroupCount() const;
    bool canLayerGroupBind(int32_t idx) const;
    bool canGroupDelLayers(int32_t idx) const;
    // Layer idx and its members one group level deeper (_in) or higher.
    bool eventLayerGroup(TFlowImage* flow, int32_t idx, bool _in, bool undo);
    // cnt layers from idx shown or hidden, when layer idx is not so already.
    bool eventLayerGroupVisible(int32_t idx, int32_t cnt, bool vis, bool undo);
    bool eventLayerClipping(int32_t idx, bool undo);
    // idx's clipping group merged into one layer at its base, or its members' clipping
    // released.
    bool eventBindClippingGroup(int32_t idx, bool undo);
    bool eventReleaseClippingGroup(int32_t idx, bool undo);
    // The cnt layers of the group headed by idx merged into one LM_STD layer; the opacity of
    // the groups that enclose it is left out.
    bool eventLayerGroupBind(TFlowImage* flow, int32_t idx, int32_t cnt, bool undo);
    // The group of cnt layers at src moved below the layer at dst.
    bool eventLayerGroupInsert(TFlowImage* flow, int32_t src, int32_t cnt, int32_t dst, bool undo);
    // A group head deleted with eventLayerGroupDelete, any other layer with EventLayerDelete.
    bool doLayerDelete(TFlowImage* flow, int32_t idx, bool undo);
    // A group head deleted, its members kept one group level up.
    bool eventLayerGroupDelete(TFlowImage* flow, int32_t idx, bool undo);
    // cnt layers from idx (a head and its members) deleted together.
    bool eventGroupDelLayers(TFlowImage* flow, int32_t idx, int32_t cnt, bool undo);
    // A layer larger than the paper cut back to the paper.
    bool eventLayerCutOutside(TFlowImage* flow, int32_t idx, bool undo);

    // ---- editing commands: layer moves with the selection (paper_layermove.cpp) ----
    // Mask midx (negative: the current one) shifted by -ofs on the paper, its thumbnail
    // rebuilt; with updt the ants and the palette's mask view too.
    bool moveSelect(int32_t midx, const sPos& ofs, bool updt) override;
    // The layer moved with the selection midx (without that mask, eventLayerMove).
    bool eventLayerSelectMove(TFlowImage* flow, int32_t idx, int32_t midx, const sPos& ofs,
                              bool undo);
    // The cnt layers from idx moved by ofs, each grown where it would uncover the paper.
    bool eventLayerGroupMove(TFlowImage* flow, int32_t idx, int32_t cnt, const sPos& ofs,
                             bool undo);
    // The cnt layers from idx moved by ofs with the selection midx (its view position loses
    // ofs); without content in mask midx it is eventLayerGroupMove.  The result of moving the
    // selection.
    bool eventLayerGroupSelectMove(TFlowImage* flow, int32_t idx, int32_t midx, int32_t cnt,
                                   const sPos& ofs, bool undo);
    // Layer idx moved by ofs with the selection midx, the move state t given (as
    // calcLayerMoveState gives it): the layer is replaced by a grown copy and the mask moved
    // after it, recorded as one event and one complex undo record. Without a selection in
    // that mask it is eventLayerMoveEx.
    bool eventLayerSelectMoveEx(TFlowImage* flow, int32_t idx, int32_t midx, int32_t t,
                                const sPos& ofs, bool undo);

    // ---- editing commands: the merge of every visible layer (paper_bindall.cpp) ----
    // Every visible layer merged into one layer at index 0 that spans them all: tp 0 composes
    // them onto the background by their puts and makes the result opaque, any other tp merges
    // them by the merge version ver.  Hidden layers stay.  False, nothing changed, when
    // canBindLayerAll refuses or the result or a clipping group's layer cannot be made.
    bool eventBindLayerAll(TFlowImage* flow, int32_t tp, int32_t ver, bool undo);

    // ---- editing commands: layer and document image commands (paper_commands.cpp) ----
    // Command cn run on the whole image of layer index (flips, inversion, 180-degree turn); with
    // undo the event (flips, turn and inversion only) and the command record.  A failed command
    // is warned and records nothing.
    bool eventLayerCmd(TFlowImage* flow, int32_t index, udCmdName cn, bool undo);
    // cn run inside the enabled rectangle of mask midx (negative: the current one) and put back
    // through the mask (its alpha too when noprt); without a mask image eventLayerCmd.
    bool eventLayerCmdEx(TFlowImage* flow, int32_t idx, int32_t midx, udCmdName cn, bool noprt,
                         bool undo);
    bool eventLayerFlipLR(TFlowImage* flow, int32_t idx, bool undo);
    // Layer idx replaced by a copy turned by 90 degrees, turned by deg (older and current
    // sampling) or scaled to w x h (older and current); with undo the event and a record that
    // holds the old layer.  False, nothing changed, when the copy cannot be made.
    bool eventLayerRotate90(TFlowImage* flow, int32_t idx, bool right, bool undo);
    bool eventLayerRotate(TFlowImage* flow, int32_t idx, float deg, bool undo);
    bool eventLayerRotate2(TFlowImage* flow, int32_t idx, float deg, bool undo);
    bool eventLayerZoom(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo);
    bool eventLayerZoom2(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo);
    // One of the four whole-document commands (udcnCmdVisFlipLR .. udcnCmdVisRot180) run on
    // every visible layer, or on every layer; with undo the event and a record whose undo
    // reaches the same layers.  With undo another command is refused.
    bool eventVisLayerCmd(TFlowImage* flow, udCmdName cn, bool undo);
    bool eventAllLayerCmd(TFlowImage* flow, udCmdName cn, bool undo);
    // The user's commands: every layer when all, else the visible ones; always recorded.
    void EventEditMirror(TFlowImage* flow, bool all);
    void EventEditUpsideDown(TFlowImage* flow, bool all);
    void EventEditNegaPosi(TFlowImage* flow, bool all);
    void EventEdit180(TFlowImage* flow, bool all);
    // The active layer's commands of the window: flips, the half turn and the negative, with
    // undo recorded and undoable.
    bool orgEventLayerMirror(TFlowImage* flow, int32_t index, bool undo);
    bool orgEventLayerUpsideDown(TFlowImage* flow, int32_t index, bool undo);
    bool orgEventLayerNegaposi(TFlowImage* flow, int32_t index, bool undo);
    bool orgEventLayer180(TFlowImage* flow, int32_t index, bool undo);
    bool eventLayerFlipTB(TFlowImage* flow, int32_t idx, bool undo);
    bool eventLayerNega(TFlowImage* flow, int32_t idx, bool undo);
    bool eventLayerRot180(TFlowImage* flow, int32_t idx, bool undo);
    // The canvas and every layer turned by 90 degrees.  Every turned image is built first: when
    // one cannot be, the failure is warned and the document is left as it was.
    bool doRot90(bool right) override;
    // doRot90 with, when undo, the event and the record after the turn.
    bool EventEditRotate(TFlowImage* flow, bool right, bool undo);

    // ---- editing commands: layer attributes and visibility (paper_attr.cpp) ----
    // One attribute of layer index set; with undo the event and the value record first.  False
    // for an invalid index.  Showing a layer that is already shown does nothing (true).
    bool EventLayerVisible(int32_t index, bool vis, bool undo);
    bool EventLayerTrans(int32_t index, uint8_t alpha, bool undo);
    bool eventLayerDither(int32_t idx, bool enb, uint8_t diz, bool undo);
    bool EventLayerMode(int32_t index, TLayerMode mode, bool undo);
    // Only layer idx shown (refused when it alone is shown already and the active layer is
    // shown); every layer shown or hidden; every visibility inverted.  idx is the layer the
    // command is given on, which the record keeps: with undo one outside the list is refused.
    bool eventLayerVisOnly(int32_t idx, bool undo);
    bool eventLayerVisAll(int32_t idx, bool vis, bool undo);
    void eventLayerVisFlip(int32_t idx, bool undo);
    // A group head shows or hides its whole group, any other layer itself (EventLayerVisible).
    bool doLayerVisible(int32_t idx, bool vis, bool undo);

    // ---- editing commands: canvas size and resolution (paper_canvas.cpp) ----
    // The canvas made w x h (sides 1..10000, else false and nothing done) with the old image
    // pinned at place.  The new layer list is built first when undo is set and the undo takes
    // records; when it cannot be built the owner is asked whether to go on without undo, and
    // Cancel changes nothing.  In playback (undo false) or without undo the layers are resized
    // in place and all undo data is dropped.  The event is recorded only once the canvas has
    // changed.  The new layers keep every attribute of the old ones, whatever ver (which is
    // recorded) says, so that the replay in place gives the same document.
    bool eventEditResize(TFlowImage* flow, int32_t w, int32_t h, pgType place, int32_t ver,
                         bool undo);
    // The oldest edition's canvas resize: each layer made width x height, its old pixels copied
    // at the anchor offset of place; never recorded.
    bool orgEventEditResize(TFlowImage* flow, int32_t width, int32_t height, int32_t place);
    // The paper resampled to w x h (sides 1..10000): every layer and, when there is a mask
    // image, every mask.  Old: area reduction for the layers and the older mask scaling; HQ:
    // the area-averaging scaler; HQ2: the same with alpha-weighted colours.  Undo, the question
    // and the recording as eventEditResize.
    bool eventEditResolutionOld(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, bool undo);
    bool eventEditResolutionHQ(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, bool undo);
    bool eventEditResolutionHQ2(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, bool undo);
    // The oldest edition's resolution change: each layer reduced to width x height; never
    // recorded.
    bool orgEventEditResolution(TFlowImage* flow, int32_t width, int32_t height);

    // ---- editing commands: crop (paper_crop.cpp) ----
    // The canvas cropped to box (paper pixels, sides 1..10000, else false and nothing done):
    // every layer made box.w x box.h with the box's corner at the paper's origin, the masks
    // moved by (-box.x, -box.y).  With undo the event is recorded and the old list handed to the
    // undo record (both undo lists emptied when it cannot be pushed).  A list that cannot be
    // built is warned about and changes nothing.  ver not 0 copies every attribute.  With undo
    // idx, the layer the command is given on, must be one of the list.
    bool eventEditCrop(TFlowImage* flow, int32_t idx, const sBox& box, bool undo, int32_t ver);

    // ---- editing commands: free transform (paper_transform.cpp) ----
    // The free transform: whether the active layer has something to transform (inside the
    // current mask's rectangle when there is a mask); starting a transform of the selection
    // alone, or of the layer (the selection alone when the layer has nothing to transform; the
    // warning dialog when neither can start).
    bool canLayerTransform() const;
    bool doSelectTransform();
    bool doLayerTransform();
    // The pointer steps of a transform, pos in window pixels.
    void doTransformDragStart(const sPos& pos);
    void doTransformDrag(const sPos& pos, int32_t dx, int32_t dy);
    void doTransformDragEnd();
    void doTransformKeyMove(const sPos& ofs);
    // Applied (recorded, with undo) when apply and something changed, else cancelled; the
    // transform ends either way.
    void doTransformEnd(bool apply);
    // Playback of a recorded transform: code 32 the selection, 56 the layer, 57 both; any other
    // code changes nothing.
    void eventFreeTransform(const sFPos& topleft, const sFPos& topright, const sFPos& bottomright,
                            const sFPos& bottomleft, bool simple, uint8_t code);
    // The undo records of an applied transform, pushed while the document still holds the
    // layer and the mask as they were: both (the record keeps a copy of mask maskIdx), a box of
    // the layer, the mask bkupMask stands for (which the record takes).  A kept mask takes the
    // id of the mask it stands for (maskUniqueID), since it is that mask again once undone.
    bool pushUndoFreeLyrAndMaskTrans(int32_t lyrIdx, int32_t maskIdx);
    bool pushUndoFreeLyrTrans(int32_t index, const sBox& box);
    bool pushUndoFreeMaskTrans(std::unique_ptr<CMaskData> bkupMask, int32_t lyrIdx, int32_t maskIdx,
                               int32_t maskUniqueID);

    // ---- layers: access and queries (paper.cpp) ----
    int32_t ActiveLayer() const override;
    // count - 1.
    int32_t MaxLayer() const override { return getLayerCount() - 1; }
    int32_t getLayerCount() const;
    bool isIndexValid(int32_t idx) const { return idx >= 0 && idx < getLayerCount(); }
    // nullptr for an invalid index.
    CLayerData* getLayerData(int32_t idx) const;
    CLayerData* getActiveLayerData() const override { return getLayerData(ActiveLayer()); }
    // The largest width and the largest height over the layers' images, taken separately;
    // false, size unchanged, when there is no layer.
    bool getMaxSize(sSize& size) const override;
    // The alpha of layer idx's whole image := the low byte of val; false for an invalid index
    // or a layer without image.
    bool fillLayerMask(int32_t idx, uint32_t val);
    // The initial fill colour of layer idx's blend mode (the default fill colour for an
    // invalid index).
    uint32_t layerModeBgColor(int32_t idx) const override;
    // The block image of layer idx; nullptr for an invalid index or a layer without image.
    CBlockVMTC* strokeLayerImage(int32_t idx) const override;
    bool getLayerSize(int32_t idx, sSize& size) const override;
    bool getLayerAttr(int32_t idx, SEvLayerAttr& attr) const override;

    // ---- layers: plain list edits, memory, the active layer and the flow (paper_layer.cpp) ----
    // A layer of w x h (or the paper's size) inserted at idx with its group level taken from
    // the layer below (of the top layer when idx - 1 names none; 0 at index 0); under the
    // oldest draw procedure it keeps an undo of its own.  The new index, negative on failure.
    int32_t CreateLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm, int32_t trans, bool vis);
    int32_t CreateLayer(int32_t idx, TLayerMode lm, int32_t trans, bool vis);
    // Plain list edits: no event, no undo.
    bool DeleteLayer(int32_t index);
    bool CopyLayer(int32_t src, int32_t dest);
    // The box of layer index back to its mode's initial colour (alpha kept).
    bool ClearLayer(int32_t index, const sBox& box);
    // Layer index's thumbnail resized to the layer list's preview size in both directions.
    bool ResizePreview(int32_t index);
    // The undo memory: the document manager's, or the layers' own without it.
    uint64_t calcUndoMemSize() const;
    // layer := the layers' memory, undo := calcUndoMemSize; the total with nine bytes per
    // pixel of m_vram, the window images and the masks.
    uint64_t UsedMemory(uint64_t& layer, uint64_t& undo) const;
    // The flow image and layer idx brought in step over r (nullptr: the whole flow image) clipped
    // to the flow image: f2l writes the flow into the layer (then shrinks its memory), else
    // the layer is copied into the flow, which when it holds another layer (or none) takes
    // the whole layer instead.  The flow's alpha is cleared either way.
    void RefreshFlow(TFlowImage* flow, int32_t index, const sRect* r, bool f2l);
    void RefreshFlow(TFlowImage* flow, int32_t index, bool f2l);
    // Layer idx made current, the pen told its mask protection and (with a flow) the flow made
    // to hold the layer; false for an invalid index.  EventLayerActive also refreshes the
    // palette's layer and mask views.  Choosing the active layer is never recorded.
    bool setActiveLayer(TFlowImage* flow, int32_t index);
    void EventLayerActive(TFlowImage* flow, int32_t idx);

    // ---- masks and selection: the current mask (paper.cpp) ----
    // a through the active mask at pixel (x, y) of the active layer (the mask's offset from the
    // layer applied); a without a mask.
    uint32_t activeMaskEffect(int32_t x, int32_t y, uint32_t a) const override;
    // The mask list's current index; -1 without a mask list.
    int32_t getActiveMaskIndex() const override;
    // The mask list's current mask; nullptr without one.
    CMaskData* getActiveMaskData() const override;

    // ---- masks and selection: masks, ants and the selection events (paper_select.cpp) ----
    // body run in the exception frame of the figure fills and the selection events: out of
    // memory goes to err_memHandler, anything else to err_stdHandler, and the result is then
    // false.
    bool guardedEdit(const std::function<bool()>& body);
    // The mask list's count (0 without one); mask idx (nullptr out of range).
    int32_t getMaskCount() const;
    CMaskData* getMaskData(int32_t idx) const;
    bool hasActiveMaskImage() const;
    // One step of the marching ants (the main window's timer); false without a mask list or
    // when the list did not move them.
    bool walkAnts();
    // The mask value under the window point pos (converted by the owning window); -1 without a
    // mask image or a window.
    int32_t getViewMaskValue(const sPos& pos) const;
    // The combine mode the modifier keys ask for now: matNew without a mask image; with Shift
    // matAnd (old short cuts: with Ctrl; else with Alt) or matAdd; without Shift matSub (old
    // short cuts: with Ctrl; else with Alt) or matNew.
    eMaskAddType getMaskAddType() const;
    // The ants drawn into dc within sz while the outline is shown; false otherwise.
    bool showAnts(IAntDC* dc, const sSize& sz);
    // The tool palette's mask list shows mask midx again (negative: the current one), or the
    // whole list; updateMaskPreview rebuilds every mask's thumbnail first.
    void updateSelectWindow(int32_t midx);
    // The marching ants: built for a paper of *psz (nullptr: on the mask's own size), advanced one
    // dash step, their offset.
    bool createAnts(const sSize* psz);
    // bEnbMask := enb, bVisMask := vis, the ants built for the paper, the view invalidated.
    void updateAnts(bool enb, bool vis) override;
    // The window accepts an edit command, the mask limits editing, the active layer is visible
    // and the current mask has an image.
    bool canSplitLayerWithMask() const;
    // Every mask moved by -pos (its position reduced by pos), thumbnails rebuilt, the ants
    // rebuilt when they are shown.
    bool moveMask(const sPos& pos) override;
    // The selection and mask events: with undo each records its event and its undo record, in
    // that order; without (playback) neither.  flow is the window's flow image, idx the layer
    // the command was issued on, midx a mask index (negative: the current mask).
    // The switches: with a current mask bVisMask (bEnbMask) := sw; the switch afterwards.
    bool eventMaskVisible(bool sw, bool undo) override;
    bool eventMaskEnable(bool sw, bool undo) override;
    // A rectangle, polygon or ellipse (ver: the filler's version) filled into the flow alpha
    // and combined with the current mask by mat; false, nothing recorded, when it fills no
    // pixel.
    bool eventSelectRect(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1,
                         eMaskAddType mat, bool undo);
    bool eventSelectPolygon(TFlowImage* flow, int32_t idx, const sFPos* plist, int32_t n,
                            eMaskAddType mat, bool undo);
    bool eventSelectEllipse(TFlowImage* flow, int32_t idx, int32_t ver, const sFPos& p0,
                            const sFPos& p1, eMaskAddType mat, bool undo);
    // The whole layer selected; the current mask deleted (an empty one keeps its title);
    // the current mask inverted over the paper.
    bool eventSelectAll(TFlowImage* flow, int32_t idx, bool undo);
    bool eventSelectDelete(TFlowImage* flow, int32_t idx, bool undo);
    bool eventSelectInvert(TFlowImage* flow, int32_t idx, bool undo);
    // The current mask moved by -ofs on the paper; false for (0, 0) or without an image.
    bool eventMoveActiveMask(const sPos& ofs, bool undo);
    // The list: make current, rename, insert an empty mask, remove (never the last), duplicate,
    // cut to the paper, move, combine src into dst.
    bool eventSelectActivate(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    bool eventSelectName(TFlowImage* flow, int32_t idx, int32_t midx, const std::string& name,
                         bool undo);
    bool eventSelectInsert(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    bool eventSelectRemove(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    bool eventSelectDuplicate(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    bool eventSelectCutOutside(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    bool eventSelectMove(TFlowImage* flow, int32_t idx, int32_t midxDst, int32_t midxSrc,
                         bool undo);
    bool eventSelectBind(TFlowImage* flow, int32_t idx, int32_t dst, int32_t src, eMaskAddType mat,
                         bool undo);
    // A new mask from layer idx (its values or its alpha) inserted above mask midx.
    bool eventSelectFromLayer(TFlowImage* flow, int32_t idx, int32_t midx, eMaskLayerConv mlc,
                              eMaskAddType mad, bool undo);
    // The current mask grown (inf) or shrunk by one step: the older method, and the current
    // one, which lets the content spread one pixel past an edge it touches.
    bool eventSelectInflate(TFlowImage* flow, int32_t idx, int32_t midx, bool inf, bool undo);
    bool eventSelectInflate2(TFlowImage* flow, int32_t idx, int32_t midx, bool inf, bool undo);
    // The masked part of layer idx made a new layer above it, cut from it (ver: the cut's kind)
    // unless copy; the new layer becomes active.
    bool eventSelectSplitLayer(TFlowImage* flow, int32_t idx, int32_t midx, int32_t ver, bool copy,
                               bool undo);
    // The masked part of layer idx cut from it, with undo first copied to the clipboard by the
    // window (a failed copy changes nothing).
    bool eventEditCutLayer(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);
    // The alpha of layer idx: filled with cc, inverted, or taken from mask midx.
    bool eventLayerMaskFill(TFlowImage* flow, int32_t idx, uint32_t cc, bool undo);
    bool eventLayerMaskNega(TFlowImage* flow, int32_t idx, bool undo);
    bool eventSelectCopyLayerMask(TFlowImage* flow, int32_t idx, int32_t midx, bool undo);

    // ---- view and zoom: view point, rotation, grid, canvas display (paper.cpp) ----
    void SetDrawPoint(int32_t dx, int32_t dy);
    void SetViewPoint(int32_t vx, int32_t vy);
    void SetViewRotPoint(float x, float y);
    // deg brought into (-360, 0]; the right angles take exact sines and cosines.
    void SetViewDegree(float deg);
    // rot in radians, its degrees not normalised, no exact cases.
    void SetViewRot(float rot);
    // The rotation centre moved back by (x, y) turned by the view rotation, rounded to whole
    // pixels (halves to even).
    void AddViewRotPoint(float x, float y);
    // m_visGrid := vis, the cell w x h (a side below 3 becomes 2); the view is invalidated
    // under the hourglass.  mk is not used.
    void SetGrid(bool vis, int32_t w, int32_t h, bool mk);
    // SetGrid with the settings' grid size.
    void dispatchGridSize(bool mk);
    // Draws the grid, when shown, into the box of m_vram (or the whole of it): every column and
    // row that is a multiple of the cell, in the settings' grid colour at its own opacity.
    void showGrid(const sBox& box);
    void showGrid();
    // Only for a white canvas: (bVisCanvasCol, bVisBGPat) := (sw, bg) and, when updt, the view
    // redrawn under the hourglass; whether anything changed.
    bool switchVisCanvasColor(bool sw, bool bg, bool updt);
    bool switchVisCanvasColor(bool sw);
    bool switchVisBGPattern(bool bg);
    // Invalidates the owning window's whole client area, erasing the background when clr.
    void invalidateView(bool clr);

    // ---- view and zoom: the zoom ladder and coordinates (paper_zoom.cpp) ----
    // The zoom numerator / denominator as a single (32767 for a denominator of 0).
    float GetZoomScale() const override;
    // Stores the fraction; a value below 1/16 (above 16) becomes 1/16 (16/1).  The value kept.
    float SetZoomFraction(int32_t Numerator, int32_t Denominator);
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // One ladder step up or down when there is room; ZoomReset: 1/1.
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // The paper point shown at the centre of a client area of cw x ch: the rotation centre in a
    // rotated or mirrored view, else from the scroll position or the drawing offset.
    void GetViewCenter(int32_t cw, int32_t ch, int32_t& mx, int32_t& my) const;
    // A window point of a client area clw x clh turned into a paper point, in place.
    void CursorCorrection(int32_t clw, int32_t clh, float& mx, float& my) const;
    // A paper point turned into a point of the owning window's client area, in place.  The
    // integer form converts through singles and truncates x + 0.01 and y + 0.01.
    void convToViewPos(sFPos& pos) const;
    void convToViewPos(sPos& pos) const override;
    // The window caption: the file name (whole with the settings' titleFullpath, else its last
    // part) followed, for a network or locked document, by its tags as "%s( %s )".
    std::string GetCaption() const;

    // ---- view and zoom: composition, thumbnails, window image (paper_view.cpp) ----
    // What the view routines read of the document and its window.
    SPaperViewState viewState() const;
    // UpdateVRAMPart over the whole composed image, then invalidateView(false).
    void UpdateVRAM(bool grid, bool updateCache);
    // The box composed into m_vram (onto the canvas colour, or over a transparent background),
    // then with updateCache the zoom caches carried along.  In the lazy view mode the box is
    // only remembered, and composed when something reads m_vram (composePendingView).
    void UpdateVRAMPart(const sBox& box, bool grid, bool updateCache);
    void UpdateVRAMPart(int32_t x, int32_t y, int32_t w, int32_t h, bool grid, bool updateCache);
    // Nothing is drawn over the view; the whole form then invalidates the view.
    void drawOptionalImage(const sBox& box);
    void drawOptionalImage();
    // Clipping groups, through the layer list.
    bool isClippingLayer(int32_t idx) const;
    bool isClippingGroup(int32_t idx) const;
    // The box of src put into layer idx at dpos at opacity alpha (CBlockVMTC.bltFrom), or the
    // whole of src at (dx, dy); false for an invalid index.
    bool bltToLayer(int32_t idx, const TMTC& src, sPos& dpos, sBox& box, uint32_t alpha);
    bool bltToLayer(int32_t idx, const TMTC& src, int32_t dx, int32_t dy, uint32_t alpha);
    // Thumbnails: the rectangle (dx, dy, dw, dh) of layer idx's thumbnail rebuilt by area
    // reduction of the paper-sized view of the layer; the whole thumbnail; every layer's.
    bool updatePreview(int32_t idx, int32_t dx, int32_t dy, int32_t dw, int32_t dh);
    bool updatePreview(int32_t idx);
    // The thumbnails that show a changed paper box: the layer's (unless vramonly) and the
    // document preview's.
    void PreviewRefresh(bool vramonly, int32_t layer, const sBox& box);
    void PreviewRefresh(bool vramonly, int32_t layer, const sSize& size);
    void PreviewRefresh(bool vramonly, int32_t layer, const sRect& r);
    void PreviewRefresh(bool vramonly, int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h);
    void PreviewRefresh(bool vramonly, int32_t layer);
    // The paper rectangle (left, top, right, bottom) drawn into the owning window's device
    // context dc, then the grid when shown.
    void updateViewPart(platform::DeviceContext& dc, int32_t a, int32_t b, int32_t c, int32_t d);
    void updateViewPart(platform::DeviceContext& dc, const sRect& r);
    // The whole view drawn into dc: m_vram or m_mixTC at a simple zoom, else m_rotation.
    void blitVRAM(platform::DeviceContext* dc);
    // With mk the window image rebuilt first (makeRotVRAM2); then the view invalidated.
    void UpdateView(bool mk);
    void UpdateView();
    // The whole window image (m_rotation, or m_mixTC with the canvas hidden at a simple zoom).
    bool makeRotVRAM2();
    bool isZoomSimple() const;

    // ---- view and zoom: refresh after an edit (paper_refresh.cpp) ----
    // The paper rectangle r (or the whole paper) recomposed and drawn, the thumbnails of layer
    // idx refreshed; the palette's list entry of idx redrawn when it is not the active layer.
    // The whole form first clears the mix image when the canvas is hidden.
    void dispatchView(int32_t idx);
    void dispatchView(int32_t idx, const sRect& r);
    // Only the rectangles where layer idx has content (in paper coordinates, clipped to the
    // paper and, when given, to r); thumbnails refreshed when prv.
    void dispatchViewFast(int32_t idx, const sRect* r, bool prv);
    // After an edit of layer idx over box (layer coordinates; or its whole image): the flow
    // and the layer brought in step (RefreshFlow), the box recomposed, thumbnails, the window
    // and the palette refreshed.
    void refreshView(TFlowImage* flow, int32_t idx, const sBox& box, bool f2l);
    void refreshView(TFlowImage* flow, int32_t idx, bool f2l);

    // ---- strokes and flow: the pen, the flow image, the paint level (paper.cpp) ----
    // The owning window's flow image; nullptr without one.
    TFlowImage* getActiveFlow() const;
    // flow.SetFlow(index, the block image of layer index, force); false for a null flow or an
    // invalid index.
    bool setFlow(TFlowImage* flow, int32_t index, bool force);
    // The pen state in use: while the window plays an event file the player's (when the window
    // names one), else the main window's stroke (nullptr when none).
    IPaperStroke* getActiveStroke() const;
    // The owning window plays an event file.
    bool isEventPlaying() const override;
    // The version of the event stream recorded or played (the recorder's); 255 without one.
    int32_t getEventFileVersion() const override;
    // The pen-tip preset in use: the tool palette's selection; nullptr while an event file plays
    // (the player's tip) or without a palette.
    const IEvPenShapeObj* GetActivePenShapeObj() const override;
    // The gradient colour at paper point pos (transparent black without an evaluator).
    sRGBA calcGradColor(TPoint pos) const override;
    // The gradient points of the evaluator.
    void getGradationFX(TPoint& p0, TPoint& p1) const override;
    // The gradient attributes of the evaluator.
    void getGradType(SGradAttr& attr) const override;
    // A level above maxPaintLevel or other than PAINT_LEVEL_pV2, PAINT_LEVEL_pV4 and
    // PAINT_LEVEL_pV5 is refused (false, nothing changed); otherwise the level's draw
    // procedure is installed, the manager in use is level 4's (levels 2 and 4) or level 5's,
    // it is handed on (dispatchStrokeMngr(false)) and actPaintLevel := level.
    bool switchPaintLevel(ePaintLevel level) override;
    // The parameters of the manager in use; false without one.
    bool getStrokeParam(SStrokeParam& param) const override;

    // ---- strokes and flow: stroke entries and paint levels (paper_stroke.cpp) ----
    // Whether the installed draw procedure is a current one: anything but drawProcPV1.
    bool isDrawProcNew() const override;
    void useDrawProcPV1();
    // After the playback of an oldest-edition stream: level 2 with a document undo manager,
    // every layer's alpha and the flow alpha made 255, then startPaintModePV5.
    void changePaintModePV1toPV2();
    // Unless the maximum is already above level 4: both stroke managers made by the main
    // window, the maximum raised to level 5 when both exist, the main window's paint level
    // switched to, the managers handed on and given the active stroke.  Whether both exist.
    bool startPaintModePV5();
    // Nothing without a manager in use; else both managers freed (level 5's first), the
    // maximum PAINT_LEVEL_pV2 and actPaintLevel lowered to it when it was higher.
    void closePaintModePV5();
    // The manager in use handed to the event recorder; then, when act and no event file
    // plays, syncStroke.
    void dispatchStrokeMngr(bool act);
    // With a manager in use and no event file playing: both managers take the stroke settings
    // again.
    void syncStroke();
    // Only with both managers: each takes the renderer in use and the active stroke (playback
    // start), or none of either (playback end).
    void setActiveObject();
    // Stroke entries: x, y in document pixels, p the pressure 0..1, dc the window to draw into
    // (nullptr: the owning window draws), undo true for a stroke that is recorded and stocked for
    // undo (a user's stroke and the replay of the oldest edition), false in the playback of newer
    // files. Begin: levels 1 and 2 record first, then load the stroke's layer into the flow and
    // begin the pen state; levels 4 and 5 load the flow, reset and start the manager in use
    // and record afterwards.  Every begin prepares the stroke's put routines and sets the
    // window's nowStroking (cntStroking 0).
    void EventStrokeBeginOld(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                             bool undo);
    void eventStrokeBegin(TFlowImage& flow, TStroke& stroke, float x, float y, float p, bool undo);
    void eventStrokeBegin4(TFlowImage& flow, TStroke& stroke, float x, float y, float p, bool undo);
    void eventStrokeBegin5(TFlowImage& flow, TStroke& stroke, float x, float y, float p, bool undo);
    // Add: recorded, cntStroking + 1, the sample drawn by the installed draw procedure and the
    // step's box refreshed.  At level 5 a sample of pressure 0 (pen up) is drawn
    // getSmoothLevel + 1 times, which flushes the smoothing.
    void EventStrokeAdd(TFlowImage& flow, TStroke& stroke, float mx, float my, float Press,
                        platform::DeviceContext* dc, bool undo);
    void eventStrokeAdd4(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                         platform::DeviceContext* dc, bool undo);
    void eventStrokeAdd5(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                         platform::DeviceContext* dc, bool undo);
    // End: box := the whole stroke's rectangle in document coordinates; with undo the end is
    // recorded and the layer's pixels of that rectangle stocked; then the flow becomes the
    // layer's content there and the stroke's coverage is cleared.  nowStroking is cleared on
    // every way out.
    void EventStrokeEnd(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* dc, sBox& box,
                        bool undo);
    void eventStrokeEnd4(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* dc, sBox& box,
                         bool undo);
    void eventStrokeEnd5(TFlowImage& flow, TStroke& stroke, platform::DeviceContext* dc, sBox& box,
                         bool undo);

    // ---- strokes and flow: flow compositing (paper_flow.cpp) ----
    // The layer box (the stroke layer's coordinates) of the flow image made the layer's pixels
    // again, then the stroke's colour (or the gradient through strokeColorPut with the
    // gradation on) put through the whole stroke's coverage in the flow alpha at the stroke's
    // opacity.  False without the stroke's layer or when nothing of the box is left.
    bool flowBltAlphaStd(TFlowImage& flow, TStroke& stroke, const sBox& lbox);

    // ---- strokes and flow: gradation and layer coordinates (paper_grad.cpp) ----
    // The recorder's gradient: the ramp and attributes of the tool palette's working gradient;
    // false when the palette has none.
    bool getModGrad(std::vector<sCRSlot>& slots, SGradAttr& attr) const override;
    // The evaluator's points: whole pixels (shifted into 16.16), float pixels (floatToFix) or
    // points already in 16.16.
    void setGradation(TPoint p0, TPoint p1);
    void setGradation(sFPos p0, sFPos p1);
    void setGradationFX(TPoint p0, TPoint p1);
    // The ramp in force (getCurGradColorGroup) bound, then the attributes set; the evaluator
    // refuses values out of range (false, attributes kept).
    bool setGradType(int32_t gt, int32_t gm, int32_t gr, int32_t rep);
    // setGradType with the attributes of the user's working gradient (nothing without one).
    bool dispatchGradType();
    // setGradType with the default attributes (linear, normal, times, once).
    bool dispatchDefaultGradType();
    // A layer pixel into a paper pixel (minus the layer's view position) and back (plus it); an
    // invalid index leaves the point as it is.
    void convLayerPosToVramPos(int32_t idx, TPoint& pos) const override;
    void convVramPosToLayerPos(int32_t idx, TPoint& pos) const override;
    void convVramPosToLayerPos(int32_t idx, float& x, float& y) const override;

    // ---- undo: the canvas colour (paper.cpp) ----
    // m_canvascolor := color (nothing else).
    bool changePaperColor(uint32_t color) override;
    CLayerData* getUndoActiveLayer() override { return getActiveLayerData(); }
    CMaskMngr* getUndoMaskMngr() override { return m_lists.maskMngr.get(); }

    // ---- undo: stocking, records and queries (paper_undo.cpp) ----
    // Whether the document's undo manager is in use (it exists), and whether it takes records.
    bool isUsingNewUndo() const { return m_lists.undoMngrEx != nullptr; }
    bool isUndoEnable() const;
    // The old pixels stocked before an edit: the whole image box of layer index, or box of it
    // (x, y, w, h), as a record of udcn in the document's undo manager, or, without one, in the
    // layer's own undo.  True when something was stored.  The org forms take udcnImageBox.
    bool UndoStock(int32_t index, udCmdName udcn);
    bool undoStockPart(int32_t index, const sBox& box, udCmdName udcn);
    bool UndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, udCmdName udcn);
    // The same for an edit of box that changes only the blocks at (column, row) of the layer's
    // grid listed in at: the document's manager keeps those blocks alone (the layer's own undo
    // keeps the box).
    bool undoStockBlocks(int32_t index, const sBox& box, const std::vector<TPoint>& at,
                         udCmdName udcn);
    bool orgUndoStock(int32_t index);
    bool orgUndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
    // Records for the document's undo manager; each is false, nothing done, without it.  A
    // layer by index or object (its whole image box), a box of a layer, a value record of a
    // layer (v1, v2 as each command reads them), the rename of a layer, the command of several
    // layers (their unique ids), and the command, complex and mask records whose replaced
    // object obj hands over on success (n0 to n3 fixed per command; data what the integers
    // cannot carry).  A push the manager refuses while it takes records drops every undo
    // record (disposeUndoAll), so that the event just recorded cannot undo an older one.
    bool pushUndo(int32_t idx, udCmdName cn);
    bool pushUndo(CLayerData* ld, udCmdName cn);
    bool pushUndo(CLayerData* ld, const sBox& box, udCmdName cn);
    bool pushUndo(CLayerData* ld, int32_t v1, int32_t v2, udCmdName cn);
    bool pushUndo(CLayerData* ld, const std::string& oldName, const std::string& newName,
                  udCmdName cn);
    bool pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3);
    bool pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3,
                  SUndoPushData& data);
    // Undo and redo possible: the document's manager, or layer index's own undo without it.
    bool CanLayerUndo(int32_t index) const;
    bool canLayerRedo(int32_t idx) const;
    // The memory of layer index's own undo (saturated to the int32 range); 0 for no layer.
    int32_t UndoBufferSize(int32_t index) const;
    // Drops the redo records (all records), and the recorder's redo (undo) steps while it
    // records.
    void disposeRedo();
    void disposeUndoAll();
    // Every layer's own undo dropped, then with the document's manager disposeUndoAll.
    void EventEditUndoDispose();
    // The settings' undoMax applied: the recorder's buffers resized to getEventBufferCount,
    // then the manager's limits.  False without the manager; a resize that fails is warned and
    // leaves the limits.  Without a recorder only the limits change (true).
    bool dispatchUndoCount();

    // ---- the oldest edition: layer events (paper_layerorg.cpp) ----
    // The oldest edition's forms, never recorded: a paper-sized layer of mode lm put on top,
    // made active and cleared; layer idx's pixels shifted by (x, y) inside a new paper-sized
    // image (the layer keeps view position (0, 0)).
    bool orgEventLayerAdd(TFlowImage* flow, TLayerMode lm);
    bool orgEventLayerMove(TFlowImage* flow, int32_t idx, int32_t x, int32_t y);

    // ---- the oldest edition: event replay (paper_oldevents.cpp) ----
    // One code of the oldest edition's stream executed (a stroke's begin, or one of its
    // samples while the packet is stroking).  True: go on (also when the next record is not
    // all there yet, nothing read); false: the replay is over (end code, 520, an unknown code,
    // or a record that does not hold for this document).  inst receives the code executed
    // (the prefix when there is one); refresh asks the caller to refresh the view.
    bool EventAnalyze(TFlowImage& flow, TEventPacket& packet, uint16_t& inst, bool& refresh,
                      platform::DeviceContext* window, TStroke& stroke);
    // count := the visible layers; firstLayer and firstMode those of the lowest visible one.
    // True when more than one is visible and all share the lowest one's blend mode.
    bool CanLayerCombine(TLayerMode& firstMode, int32_t& firstLayer, int32_t& count) const;
    // Every visible layer merged into the lowest visible one (CanLayerCombine must hold);
    // nothing recorded, no undo kept.
    bool EventLayerCombine(TFlowImage* flow);
    // A visible layer becomes the only hidden one, a hidden one the only visible one.
    void orgEventLayerVisibleFlip(int32_t index);
    // The next default document name: "名称未設定 %d", counter incremented first.
    static std::string makeUntitledName();  // (least form)

    // ---- the records: getters and setters, inline (paper.h) ----
    // Each record whole, to look at, and the values outside code sets.  A setter changes the
    // value alone: nothing is recorded, recomposed, redrawn or handed on.

    // The windows around the document (not owned).
    void setOwner(IPaperOwner* dw) { m_ownerDW = dw; }
    IPaperOwner* ownerDrawWindow() const { return m_ownerDW; }
    IPaperMainWindow* mainWindow() const { return m_app; }

    // The document state (paperstate.h).  setReady fires no notice.
    const SPaperState& state() const { return m_state; }
    const std::string& fileName() const { return m_state.m_filename; }
    void setFileName(const std::string& name) { m_state.m_filename = name; }
    void setPaperMode(TPaperMode mode) { m_state.m_paperMode = mode; }
    bool lockedMode() const { return m_state.m_lockedMode; }
    void setLockedMode(bool locked) { m_state.m_lockedMode = locked; }
    bool isReady() const { return m_state.m_ready; }
    void setReady(bool ready) { m_state.m_ready = ready; }
    void setOnChangeReadyState(TPaperChangeReadyState fn) {
        m_state.FOnChangeReadyState = std::move(fn);
    }

    // The paper (papercanvas.h): nothing is resized.
    uint32_t getCanvasColor() const override { return m_canvas.m_canvascolor; }
    uint32_t getPaperColor() const override { return m_canvas.m_canvascolor; }
    sSize maskPaperSize() const override { return m_canvas.m_paperSize; }
    const sSize& paperSize() const { return m_canvas.m_paperSize; }
    void setPaperSize(const sSize& size) { m_canvas.m_paperSize = size; }
    int32_t paperDPI() const { return m_canvas.m_paperDPI; }
    void setPaperDPI(int32_t dpi) { m_canvas.m_paperDPI = dpi; }

    // The view (view/paperview.h).  setDisplayFraction takes the fraction as it is, not brought
    // onto the ladder (SetZoomFraction does).  isVramDirty: m_vram holds the grid (printing and
    // thumbnails recompose it first).
    const SPaperView& view() const { return m_view; }
    float viewSin() const override { return m_view.m_sin; }
    float viewCos() const override { return m_view.m_cos; }
    bool viewReversed() const override { return m_view.bVisReverse; }
    void setViewReversed(bool rev) { m_view.bVisReverse = rev; }
    bool getVisCanvasCol() const override { return m_view.bVisCanvasCol; }
    void setVisCanvasCol(bool vis) { m_view.bVisCanvasCol = vis; }
    bool getVisBGPat() const override { return m_view.bVisBGPat; }
    void setVisBGPat(bool vis) { m_view.bVisBGPat = vis; }
    bool visGrid() const { return m_view.m_visGrid; }
    void setVisGrid(bool vis) { m_view.m_visGrid = vis; }
    bool isVramDirty() const { return m_view.m_visGrid; }
    void setDisplayFraction(const TFraction& f) { m_view.FDisplayFraction = f; }

    // The view images (paperimages.h); viewImage, the composed image of the whole paper, is
    // nullptr only while the document is destroyed.
    const SPaperImages& images() const { return m_images; }
    // The composed image, the boxes the lazy view mode left for later composed first.
    TTC* viewImage() const;
    // The size of the composed image (nothing composed for it).
    sSize viewSize() const;
    // The lazy view mode, for a document no window shows (the batch render): a changed box of
    // the view is remembered, and the boxes are composed when the view is read (viewImage,
    // the window images, the thumbnail, the zoom caches, the grid) or written by anything but
    // a composition of its own, with the same bytes as composing each box at once.  While a
    // layer dithers (its pattern follows the boxes) or a zoom cache level holds pixels, each
    // box is composed at once.  Turning the mode off composes what is left.
    void setLazyView(bool on);
    bool lazyView() const { return m_images.lazyView; }
    // The boxes the lazy view mode left for later composed into m_vram.
    void composePendingView();

    // The selection switches (paperselection.h): no ants made, no view refreshed.
    const SPaperSelection& selection() const { return m_selection; }
    bool getEnbMask() const override { return m_selection.bEnbMask; }
    void setEnbMask(bool enb) { m_selection.bEnbMask = enb; }
    bool getVisMask() const { return m_selection.bVisMask; }
    void setVisMask(bool vis) { m_selection.bVisMask = vis; }
    // The document itself, which the ants only read.
    IAntView* maskAntView() const override { return const_cast<TPaper*>(this); }

    // What the flow image asks of its document (document/pen/flowimage.h; paper.cpp).
    bool flowLayerPos(int32_t idx, TPoint& pos) const override;
    sSize flowPaperSize() const override { return m_canvas.m_paperSize; }
    void flowLayerSet(int32_t idx) override;

    // The paint level and stroke managers (paperstrokes.h): the manager in use (nullptr for
    // none), those of levels 4 and 5 (nullptr until made); the levels alone, no draw procedure
    // installed; the oldest pen's last direction (-1: none yet).
    const SPaperStrokes& strokes() const { return m_strokes; }
    IPaperStrokeMngr* strokeMngr() const { return m_strokes.strokeMngr; }
    IPaperStrokeMngr* strokeMngr4() const { return m_strokes.strokeMngr4.get(); }
    IPaperStrokeMngr* strokeMngr5() const { return m_strokes.strokeMngr5.get(); }
    ePaintLevel getActPaintLevel() const override { return m_strokes.actPaintLevel; }
    void setActPaintLevel(ePaintLevel lv) { m_strokes.actPaintLevel = lv; }
    void setMaxPaintLevel(ePaintLevel lv) { m_strokes.maxPaintLevel = lv; }
    void setDirWOld(int32_t dir) { m_strokes.m_bDirWold = dir; }

    // The oldest edition's selection table (paperoldest.h; nullptr for every other document)
    // and the free transform in progress (papertransform.h; nullptr when none is pending).
    TSelectMng* oldestSelect() const { return m_oldest.m_select.get(); }
    void setOldestSelect(std::unique_ptr<TSelectMng> sel) { m_oldest.m_select = std::move(sel); }
    TSelectTransform* freeTransformer() const { return m_transform.FFreeTransformer.get(); }

    // The owned containers (paperlists.h): the layer list, the mask list, the document's undo
    // manager and the event recorder, each nullptr when it could not be made (the undo manager
    // also under the oldest draw procedure); freeUndoMngr drops the undo manager.
    CLayerMngr* layerMngr() const { return m_lists.layerMngr.get(); }
    CMaskMngr* maskMngr() const { return m_lists.maskMngr.get(); }
    CUndoMngrEx* undoMngrEx() const { return m_lists.undoMngrEx.get(); }
    CEventMngr* eventMngr() const { return m_lists.eventMngr.get(); }
    void freeUndoMngr() { m_lists.undoMngrEx.reset(); }

    // ==== used by the tests: parts of the operations above, checked on their own ====
    // ---- (paper.cpp) ----
    // For the modes that kept their mask in the alpha (LM_MUL, LM_ADD, LM_SUB): the layer's
    // alpha made 255.
    void setOldMaskMode(int32_t idx, TLayerMode lm);
    // Under the oldest draw procedure setOldMaskMode and true; otherwise false, nothing done.
    bool chkOldMaskMode(int32_t idx, TLayerMode lm);
    // The warning box with kMsgPaperException; then, inside a handler, the exception's own
    // text in a second box.
    void err_stdHandler();

    // ---- (paper_seedfill.cpp) ----
    // The tolerance the fill engine is given for a limit setting: 2 x limit x limit, at most the
    // largest 32-bit value.
    static int32_t squareLimit(int32_t limit);

    // ---- (paper_layerevents.cpp) ----
    // Bit 0 (1): the layer moved by (dx, dy) would no longer cover the paper across (down).
    int32_t calcLayerMoveState(const CLayerData& ld, int32_t dx, int32_t dy) const;

    // ---- (paper_group.cpp) ----
    // The paper rectangle united with the rectangles of layers idx .. idx + cnt - 1 (all
    // layers) whose visibility is vis (any); how many were united.
    int32_t findMaxVisRect(int32_t idx, int32_t cnt, sRect& ar, bool vis) const;
    int32_t findMaxVisRect(sRect& ar, bool vis) const;
    int32_t findMaxRect(int32_t idx, int32_t cnt, sRect& ar) const;
    int32_t findMaxRect(sRect& ar) const;

    // ---- (paper_attr.cpp) ----
    // The parts of the view layer idx (a group head: its whole group) covers redrawn, with the
    // thumbnails when prv.
    bool dispatchLayerView(int32_t idx, bool prv);
    // The view redrawn over each content rectangle of layer idx (its blocks that hold
    // something, on the paper), the document thumbnail too when prv; whether any met the view.
    bool refreshLayerAreas(int32_t idx, bool prv);
    // dbox := a square about sbox's centre wide enough for sbox turned any way at the zoom.
    void calcViewBox(sBox& dbox, const sBox& sbox) const;

    // ---- (paper_zoom.cpp) ----
    // Rotation of a point by the view rotation: in place, into dst, and into dst plus ofs.
    void rotPos(sFPos& pos) const;
    void rotPos(sFPos& dst, const sFPos& src) const;
    void rotPosAdd(sFPos& dst, const sFPos& src, const sFPos& ofs) const;

    // ---- (paper_view.cpp) ----
    // Layer idx's opacity folded with its groups' (the entry stored at its group level).
    uint8_t updtGrpLyrTbl(int32_t idx, tblLyrGrpAttr& ltbl) const;
    // Clipping groups, through the layer list.
    int32_t getClippingLayerCount(int32_t idx) const;
    // The size the clipping image is made at (its pixels resized too when it holds any).
    bool resizeClippingImage(int32_t w, int32_t h);
    bool updateClippingImage(int32_t idx, const sBox& box);
    bool updateClippingImage(const TMTC& clipBaseImage, int32_t idx, const sBox& box);
    // Canvas shown: the box's colour made the canvas colour (alpha kept); hidden: 0x00FFFFFF.
    bool fillCanvasColor(TMTC& tc, const sBox& box) const;
    // The zoom caches told that m_vram changed (the whole of it, or a box of it); a level
    // takes the change when a view reads it.
    void updateZoomCache();
    void updateZoomCache(const sBox& srcBox);
    // Zoom cache level i (0..7) brought up to date from m_vram; nullptr outside or without
    // m_vram.
    const TMTC* zoomCacheLevel(int32_t i);
    // A document no window shows (the batch render): PreviewRefresh draws no thumbnail, of a
    // layer or of the paper, since nothing reads them.
    void setNoViewer(bool v) { m_images.noViewer = v; }
    // The box of layer idx put into dst at dpos (CBlockVMTC.bltTo), or its whole image at
    // (dx, dy).
    bool bltFromLayer(TMTC& dst, int32_t idx, sPos& dpos, sBox& box, uint32_t alpha, bool fast);
    bool bltFromLayer(TMTC& dst, int32_t idx, int32_t dx, int32_t dy, uint32_t alpha, bool fast);
    bool resizeZoomCache(int32_t w, int32_t h);
    void clearZoomCache();
    int32_t getUseZoomCacheIndex() const;
    bool NeedAntiAliasing() const;

    // ---- (paper_stroke.cpp) ----
    void resetStrokeManagers();
    // Whether the stroke paints coverage into the flow alpha: at levels 1 and 2 the draw modes
    // DM_PEN and DM_BLUR2, at levels 4 and 5 the renderer in use when it paints 1-channel.
    bool isUsingAlphaPaint(const TStroke& stroke) const;

    // ---- (paper_flow.cpp) ----
    // One step of a stroke shown: effectAlphaPaint, then box (document coordinates) clipped to
    // m_vram in place and recomposed with the flow standing in for the stroke's layer (the
    // layer untouched), the zoom caches carried along and the box drawn into dc (nullptr: by
    // the owning window, when there is one).  False, nothing composed, when nothing of the box
    // lies on the paper.
    bool refreshStrokeBox(TFlowImage& flow, platform::DeviceContext* dc, sBox& box,
                          TStroke& stroke);
    // When the stroke paints coverage into the flow alpha (isUsingAlphaPaint), the box moved
    // into the stroke layer's coordinates turned into colour: flowBltAlphaPV4 above level 2,
    // else flowBltAlphaPV2; true.  False otherwise.
    bool effectAlphaPaint(TFlowImage& flow, TStroke& stroke, const sBox& box);
    // The same copy, then the fill colour of the layer's blend mode put through the coverage:
    // with the stroke's mask protection by the stroke's colour put (the alpha kept), otherwise
    // by putAlphaErase (the coverage removes alpha); strokeColorPut is given back on every way
    // out.
    bool flowBltAlphaEraseMask(TFlowImage& flow, TStroke& stroke, const sBox& lbox);
    // The second blur pen: bltBlur2Flow from the layer's image through the flow alpha.
    bool flowBltAlphaBlur2(TFlowImage& flow, TStroke& stroke, const sBox& lbox);

    // ---- (paper_grad.cpp) ----
    // While the window plays an event file: the ramp the player last read; otherwise the ramp
    // of the user's working gradient (the palette's selection).  nullptr when there is none.
    const CColorSlotGroup* getCurGradColorGroup();
    // The view position of layer idx (where the paper's origin lies in its image); (0, 0) for
    // an invalid index.
    void getLayerOfs(int32_t idx, TPoint& pos) const;
    // The blend mode of the layer the stroke draws on; LM_STD when it names no layer.
    TLayerMode getStrokeLM(const IPaperStroke& stroke) const;

    // ---- (paper_oldevents.cpp) ----
    // The bounds of n points widened by 2 on every side; false (box untouched) for n < 1.
    static bool pointsBoundsBox(const std::vector<TPoint>& points, int32_t n, sBox& box);

  private:
    // ---- creation and files (paper.cpp) ----
    // The owner's setModified(sw), when there is an owner.
    void markModified(bool sw);
    // FOnChangeReadyState(self, v) when bound.
    void doChangeReadyState(bool v);
    void createLayerMngr();
    void createMaskMngr();
    void createUndoMngr();
    void createEventMngr();
    // The recorder's undo and redo steps: max(undoMax + 34, 8).
    static uint32_t getEventBufferCount();
    void freeLayerMngr() { m_lists.layerMngr.reset(); }
    void freeMaskMngr() { m_lists.maskMngr.reset(); }
    void freeEventMngr() { m_lists.eventMngr.reset(); }
    void freeSelectMng() { m_oldest.m_select.reset(); }

    // ---- creation and files (paper_create.cpp) ----
    // After an undo or redo changed the canvas: the flow resized and reloaded, the view
    // recomposed, the window refitted (repositioned when repos).
    void dispatchCanvasSize(TFlowImage* flow, int32_t idx, bool repos);
    // What an undone (redone) record's update set ut asks to refresh; rect may become the
    // active layer's whole image.
    void refreshAfterUndo(TFlowImage* flow, int32_t idx, TRect& rect, udUpdateType ut, bool redo);

    // ---- editing commands (paper_fill.cpp) ----
    // The pen state in use as the fillers and the stroke managers need it; nullptr when it is not
    // a full pen state.
    TStroke* getActiveTStroke() const;
    // The three figure fills: the filler made and initialised (false: nothing to fill), the
    // update box stocked when undo, the figure filled into the flow image of layer idx.
    // Exceptions are reported through the two handlers and give false.
    bool fillRectOnLayer(TFlowImage* flow, int32_t idx, bool undo, sBox& box, const sFPos& p0,
                         const sFPos& p1);
    bool fillPolygonOnLayer(TFlowImage* flow, int32_t idx, bool undo, sBox& box, const sFPos* plist,
                            int32_t n);
    bool fillEllipseOnLayer(TFlowImage* flow, int32_t idx, int32_t ver, bool undo, sBox& box,
                            const sFPos& p0, const sFPos& p1);

    // ---- editing commands (paper_seedfill.cpp) ----
    // A new paper-sized image to search, owned by the caller; nullptr when it cannot be made.
    // wotLayer: transparent black with layer idx copied in at its place on the paper; wotVram:
    // the canvas colour (opaque while the canvas is shown, else transparent) with every visible
    // layer put in from the bottom, groups and clipping not applied.
    std::unique_ptr<TMTC> makeViewImage(int32_t idx, wandOptTarget target) const;
    // ar := the rectangle covering the paper and every layer.  Unless flow already holds the
    // composed view, flow is sized, filled as above and every visible layer put in at its place
    // in ar; flow then holds the view.  False when the document has no layer.
    bool makeViewImage(TFlowImage& flow, sRect& ar);
    // The coverage in flow's alpha (the area sz lying on the paper at -ofs) combined into the
    // active mask by mat; with undo record(cur) records the event (when the document records)
    // and the replaced mask is kept in a udcnMaskReplace record; both mask switches on, the ants
    // made and the view refreshed.  False when the mask cannot be made, else true (also when
    // the selection is left without an edge to show ants of).
    bool replaceActiveMask(TFlowImage& flow, int32_t idx, const sSize& sz, const sPos& ofs,
                           eMaskAddType mat, bool undo,
                           const std::function<void(int32_t cur)>& record);

    // ---- editing commands (paper_layerevents.cpp) ----
    // A layer inserted between layers idx - 1 and idx + 1 of a deeper group joins it.
    bool chgGroupLevelOnInsertLayer(int32_t idx);
    // The view position, size and place of the old image of a copy of ld grown for a move.
    static void calcLayerGrowForMove(const CLayerData& ld, int32_t t, int32_t dx, int32_t dy,
                                     sPos& pos, sSize& size, sPos& place);
    // The grown-copy move of eventLayerMoveEx; with midx >= 0 the mask midx moves with it
    // (eventLayerSelectMoveEx), and the result is that of moving the mask.
    bool moveLayerGrown(TFlowImage* flow, int32_t idx, int32_t t, int32_t dx, int32_t dy,
                        int32_t ver, int32_t midx, bool undo);
    // After a layer was moved or replaced: modified, the flow reloaded and the view refreshed.
    void refreshMovedLayer(TFlowImage* flow, int32_t idx);
    // The newest event taken back when it was recorded.
    void retractEvent(bool recorded);
    // After a record was pushed empty (pushed): the newest undo record takes layer over as its
    // object and sub, when given, as its second object.  Without a record both are freed.
    void holdInTopUndo(bool pushed, std::unique_ptr<CLayerData> layer,
                       std::unique_ptr<CLayerData> sub = nullptr);
    // With undo, the warning of a layer event that ran out of memory.
    void warnLayerEventNoMemory(bool undo);
    // The merge into the layer below, recorded with code (5 or 10).
    bool bindBelow(TFlowImage* flow, int32_t idx, int32_t ver, uint8_t code, bool undo);
    // A layer made by CreateLayer with its default caption and the group it was inserted into;
    // nullptr (warned with undo) when it could not be made.
    CLayerData* createNamedLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm, int32_t trans,
                                 bool vis, bool undo);

    // ---- editing commands (paper_layerpaste.cpp) ----
    // The size of a pasted layer; false unless both sides come out 1..10000 and the head's
    // offsets and sizes are 0..10000.
    bool pastedLayerSize(const TMTC& tc, const SKlyHeader* hdr, sSize& size) const;
    bool pasteNewLayer(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                       const std::string& nam, bool ansi, bool undo);
    bool pasteIntoLayer(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                        const std::string& name, uint8_t code, bool undo);

    // ---- editing commands (paper_group.cpp) ----
    bool canGroup(int32_t idx, bool _in, bool mk);
    bool canGroup(bool _in, bool mk);
    // merged put in place of the cnt layers from at, which go to the record of cn (n0 at, n1
    // cnt, n2 the count after, n3) with undo; at made active and the view refreshed.
    void putMergedRun(TFlowImage* flow, int32_t at, int32_t cnt, std::unique_ptr<CLayerData> merged,
                      udCmdName cn, int32_t n3, bool undo);
    // The rectangles of findMaxRect and findMaxVisRect (vis nullptr: any visibility).
    int32_t unitLayerRects(int32_t idx, int32_t cnt, sRect& ar, const bool* vis) const;

    // ---- editing commands (paper_layermove.cpp) ----
    // Mask midx (not negative) holds a selection: it exists and has an image.
    bool hasSelection(int32_t midx) const;
    // The group move with the selection midx (negative: none): the grown copies made first,
    // the event, the layers moved, the selection moved, the record.
    bool moveLayerGroup(TFlowImage* flow, int32_t idx, int32_t midx, int32_t cnt, const sPos& ofs,
                        bool undo);

    // ---- editing commands (paper_commands.cpp) ----
    bool isLayerMaskProtected(int32_t idx) const;
    bool replaceLayerWith(TFlowImage* flow, int32_t idx, bool undo,
                          const std::function<std::unique_ptr<CLayerData>(const CLayerData&)>& make,
                          const std::function<void()>& record);
    bool rotateLayerBy(TFlowImage* flow, int32_t idx, float deg, bool undo, bool current);
    bool zoomLayerTo(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo, bool current);
    bool runDocCmd(TFlowImage* flow, udCmdName cn, bool undo, bool visibleOnly);

    // ---- editing commands (paper_attr.cpp) ----
    int32_t getVisibleLayerCount() const;
    // The opacity alone: no event, no undo, no refresh.
    void SetLayerTrans(int32_t index, uint8_t alpha);
    bool recordGlobalVis(int32_t idx, int32_t dt, uint8_t code, udCmdName cn, bool undo);
    // The view redrawn over r (paper pixels) clipped to it, the document thumbnail too when
    // prv; false when r misses the view.
    bool refreshViewRect(int32_t idx, const sRect& r, bool prv);

    // ---- editing commands (paper_canvas.cpp) ----
    // When the mask list shows ants, they are rebuilt for the paper; whether it showed them.
    bool remakeAnts();
    // Checks a new paper size and the canvas the layers would need before anything changes.
    bool canResizeCanvas(const sSize& size, pgType place) const;
    // The layers resized in place; false, nothing changed, when canResizeCanvas refuses.
    bool resizeCanvasInPlace(TFlowImage* flow, const sSize& size, pgType place);
    // kind 1: area reduction, kind 2: the scaler (alphaWeighted: alpha-weighted colours); false,
    // nothing changed, for another kind or a size a layer cannot take.
    bool resampleLayersInPlace(TFlowImage* flow, const sSize& size, int32_t kind,
                               bool alphaWeighted);
    // The layers resampled in place: the first form with the plain scaler for kind 2, the
    // second with alpha-weighted colours; the entries Old (first form, kind 1), HQ (first form,
    // kind 2) and HQ2 (second form, kind 2).
    bool changeResolutionInPlace(TFlowImage* flow, const sSize& size, int32_t kind);
    bool changeResolutionInPlace2(TFlowImage* flow, const sSize& size, int32_t kind);
    bool changeResolutionInPlaceOld(TFlowImage* flow, const sSize& size);
    bool changeResolutionInPlaceHQ(TFlowImage* flow, const sSize& size);
    bool changeResolutionInPlaceHQ2(TFlowImage* flow, const sSize& size);
    // The shared body of the three resolution events; method 0 Old, 1 HQ, 2 HQ2.
    bool changeResolution(TFlowImage* flow, int32_t w, int32_t h, int32_t ver, int32_t method,
                          bool undo);
    // The question asked when the new list cannot be built; true to go on without undo.
    bool askRunWithoutUndo();
    // Every layer's image replaced by make(index, layer, view position) (nullptr: out of memory,
    // warned; the layers before keep their new images), its view size := size; then the paper made
    // size and the thumbnails rebuilt.
    bool replaceLayerImages(
        TFlowImage* flow, const sSize& size,
        const std::function<std::unique_ptr<CBlockVMTC>(int32_t, CLayerData&, TPoint&)>& make);
    void refreshResizedCanvas(TFlowImage* flow, int32_t w, int32_t h);

    // ---- editing commands (paper_transform.cpp) ----
    void cannotTransformDialog();
    // The window a transform works through (made on first use): the view through the owner,
    // the document through this paper.
    ITransformWindow* transformWindow();

    // ---- masks and selection (paper_select.cpp) ----
    // The current mask exists; it has an image; its image is wider or taller than the paper.
    bool hasActiveMask() const;
    bool isActiveMaskExtend() const;
    void updateSelectWindowAll();
    void updateMaskPreview();
    void setAntsOfs(const TPoint& ofs);
    void getAntsOfs(TPoint& ofs) const;
    // A complex or mask record through the undo manager (false without one), with the data the
    // integers cannot carry.
    bool pushMaskRecord(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3,
                        SUndoPushData* data = nullptr);
    // Steps of the figure selections: make gives the filler for the stroke, initialised with the
    // figure (nullptr ends the operation), fill fills it into the flow alpha; the result is
    // combined into the current mask and recorded as udcnMaskReplace, box receives the
    // filler's update box.  Exceptions go to the two handlers.
    bool makeSelectFigure(
        TFlowImage* flow, int32_t idx, eMaskAddType mat, bool undo,
        const std::function<std::unique_ptr<CFillMngr>(const SStrokePutTarget&, TStroke&)>& make,
        const std::function<int32_t(CFillMngr&, TChannel&)>& fill, sBox& box);
    // A figure selection: the layer loaded into the flow, the figure made (makeSelectFigure),
    // with undo record(cur) recording the event, both switches on, the view refreshed.
    bool selectFigure(
        TFlowImage* flow, int32_t idx, eMaskAddType mat, bool undo,
        const std::function<std::unique_ptr<CFillMngr>(const SStrokePutTarget&, TStroke&)>& make,
        const std::function<int32_t(CFillMngr&, TChannel&)>& fill,
        const std::function<void(int32_t cur)>& record);
    // The layer alpha events: layer idx loaded into the flow, with undo record() and the stock
    // of the whole layer as cn, change, the flow reloaded and the view refreshed.
    bool changeLayerAlpha(TFlowImage* flow, int32_t idx, bool undo,
                          const std::function<void()>& record, udCmdName cn,
                          const std::function<void(CLayerData&)>& change);
    // The mask state word of the switch events: bVisMask in bits 0-15, bEnbMask in 16-31.
    int32_t maskStateWord() const;
    // flag := sw when there is a current mask; with undo the event of code and the record of
    // the state words before and after.
    void setMaskSwitch(bool& flag, bool sw, uint8_t code, bool undo);
    // The end of the list events: make the resulting mask current without recording.
    void activateAfter(TFlowImage* flow, int32_t idx, int32_t midx);
    // The end of insert (code 0) and duplicate (code 4): r the new index (negative: failed),
    // old the index current before.
    bool recordInserted(TFlowImage* flow, int32_t idx, int32_t r, uint8_t code, int32_t old,
                        bool undo);
    // The current mask replaced by made (a new mask of the same index, title copied), recorded
    // as udcnMaskReplace with code 10 and ver; the ants rebuilt.
    bool replaceInflated(int32_t idx, int32_t midx, std::unique_ptr<CMaskData> made, bool inf,
                         int32_t ver, bool undo);

    // ---- view and zoom (paper.cpp) ----
    // The view redrawn for layer idx after a change of the canvas display.
    void dispatchCanvasView(int32_t idx);

    // ---- view and zoom (paper_view.cpp) ----
    bool updateClippingImage_inFlow(const TMTC& flow, int32_t idx, const sBox& box, int32_t act);
    // Some layer has layers clipping to it (countClipMember above 0).
    bool anyLayerClips() const;
    // The clipping image made at clipSize while a layer clips, its pixels freed when none does;
    // a composition into m_vram or the clipping image comes next, so the boxes the lazy view
    // mode left for later are composed first.
    void syncClippingImage();
    // The clipping image's part of syncClippingImage.
    void fitClippingImage();
    // Whether the lazy view mode composes a changed box at once (a layer dithers, or a zoom
    // cache level holds pixels).
    bool composesAtOnce() const;
    void updatePreviewAll();
    // The box of m_preview (preview pixels) reduced from m_vram, the background laid under it
    // when the canvas is hidden.
    void makePreviewImage(const sBox& box);
    // The zoom cache level in use exists (getUseZoomCacheIndex); the zoom's and the
    // rotation's simple cases; smoothing on at this zoom.
    bool chkZoomCache() const { return getUseZoomCacheIndex() >= 0; }
    bool NeedZoomCache() const { return getUseZoomCacheIndex() >= 0; }
    bool isRotSimple() const;
    bool nowSmoothZoom() const;
    // The view is rotated or mirrored.
    bool isViewTurned() const { return m_view.m_vr != 0 || m_view.bVisReverse; }
    // m_mixTC ready for the view with the canvas hidden: the client's size, the window's
    // background in it when it was made anew.
    bool prepareMixOf(const SPaperViewState& vs);

    // ---- strokes and flow (paper_stroke.cpp) ----
    // m_fnDraw := fn; the oldest procedure (drawProcPV1) drops the document undo manager;
    // maxPaintLevel raised to lv when lv is higher; actPaintLevel := lv.
    void changeDrawProc(fptrDraw fn, ePaintLevel lv);
    void useDrawProcPV2();
    void useDrawProcPV4();
    void useDrawProcPV5();
    // The bodies of the draw procedures (drawProcPV1 .. drawProcPV5 below, friends for that):
    // Draw (level 1) and Draw2 (level 2, paper_draw12.cpp) render the newest part of the
    // stroke from the pen state; Draw4 and Draw5 have the manager in use draw it into flow.
    void Draw4(TFlowImage& flow, TStroke& stroke);
    void Draw5(TFlowImage& flow, TStroke& stroke);
    friend void drawProcPV1(TPaper& paper, TFlowImage& flow, TStroke& stroke);
    friend void drawProcPV2(TPaper& paper, TFlowImage& flow, TStroke& stroke);
    friend void drawProcPV4(TPaper& paper, TFlowImage& flow, TStroke& stroke);
    friend void drawProcPV5(TPaper& paper, TFlowImage& flow, TStroke& stroke);
    // The renderers of levels 4 and 5 in use: the event player's while the window plays an
    // event file, else the main window's; nullptr when there is none.
    IStrokeRender4* getActivePenRender() const;
    IStrokeRender5* getActivePenRender5() const;
    // The stroke end shared by every level: the record, the undo stock and the flow put into
    // the stroke's layer over box (document coordinates); the layer box is given back.
    sBox finishStroke(TFlowImage& flow, TStroke& stroke, const sBox& box, bool undo);
    // The level-4 and level-5 stroke begin and end on the manager in use.
    void beginManagedStroke(TFlowImage& flow, TStroke& stroke, float x, float y, float p,
                            bool undo);
    void endManagedStroke(TFlowImage& flow, TStroke& stroke, sBox& box, bool undo);
    // One sample drawn by the manager in use and its step refreshed.
    void addManagedSample(TFlowImage& flow, TStroke& stroke, const SStrokeData& sd,
                          platform::DeviceContext* dc);

    // ---- strokes and flow (paper_draw12.cpp) ----
    void Draw(TFlowImage& flow, TStroke& stroke);
    void Draw2(TFlowImage& flow, TStroke& stroke);

    // ---- strokes and flow (paper_flow.cpp) ----
    // Levels 1 and 2: DM_PEN gives flowBltAlphaStd, DM_BLUR2 flowBltAlphaBlur2, any other mode
    // nothing (false).  Levels 4 and 5: always flowBltAlphaStd.
    bool flowBltAlphaPV2(TFlowImage& flow, TStroke& stroke, const sBox& lbox);
    bool flowBltAlphaPV4(TFlowImage& flow, TStroke& stroke, const sBox& lbox);
    // The box of m_vram recomposed with flow standing in for layer act, onto the canvas colour
    // or over a transparent white background.
    void composeFlowBoxOnCanvas(TFlowImage& flow, const sBox& box, int32_t act);
    void composeFlowBoxOnWhite(TFlowImage& flow, const sBox& box, int32_t act);
    // The box moved into the coordinates of layer idx (convVramPosToLayerPos of its corner).
    sBox toLayerBox(int32_t idx, const sBox& box) const;

    // ---- undo (paper_undo.cpp) ----
    bool pushUndoCmdLayers(CLayerData* ld, udCmdName cn, const std::vector<int32_t>& ids);

    // ---- the oldest edition (paper_oldevents.cpp) ----
    // A 3 x 3 anchor from row order to column order; values above 8 are kept.
    static int32_t transposeAnchorPos(int32_t pos);  // (least form)
    // box cut to layer's image; false for no layer image or nothing left.
    bool clipToLayer(int32_t layer, sBox& box) const;
    bool oldRectFill(TFlowImage& flow, int32_t layer, sBox box, bool cut, uint32_t colour);
    bool oldPolyFill(TFlowImage& flow, int32_t layer, const std::vector<TPoint>& points, int32_t n,
                     bool cut, uint32_t colour);
    void oldFillThroughSelect(TFlowImage& flow, int32_t layer, uint32_t colour,
                              const TSelect& entry);
    void oldStraightLine(TFlowImage& flow, TStroke& stroke, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, platform::DeviceContext* window);
    void oldBoxRefresh(platform::DeviceContext* window, const sBox& box);
    // The fixed part of the record of code, whose payload starts at offset at from the read
    // position, names existing layers and paper sides of 1..10000 (peeked, nothing read).
    bool recordHolds(TMyMemory& m, int32_t at, uint16_t code) const;
    bool oldAnalyzeCode(TFlowImage& flow, TEventPacket& packet, uint16_t code, bool& refresh,
                        platform::DeviceContext* window, TStroke& stroke);

    // ---- the records (paper*.h) and the windows ----
    std::unique_ptr<ITransformWindow> m_transWnd;
    SPaperOldest m_oldest;
    SPaperTransform m_transform;
    SPaperStrokes m_strokes;
    SPaperState m_state;
    SPaperSelection m_selection;
    SPaperView m_view;
    SPaperImages m_images;
    SPaperCanvas m_canvas;
    SPaperLists m_lists;
    IPaperOwner* m_ownerDW = nullptr;   // not owned
    IPaperMainWindow* m_app = nullptr;  // not owned
    std::unique_ptr<CPaperDrawWindow> m_drawWindow;
};

// The draw procedures of the four paint levels, each forwarding to the document's Draw, Draw2,
// Draw4 or Draw5.
void drawProcPV1(TPaper& paper, TFlowImage& flow, TStroke& stroke);
void drawProcPV2(TPaper& paper, TFlowImage& flow, TStroke& stroke);
void drawProcPV4(TPaper& paper, TFlowImage& flow, TStroke& stroke);
void drawProcPV5(TPaper& paper, TFlowImage& flow, TStroke& stroke);
