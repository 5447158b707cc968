#pragma once

// The document: one per document window, created with the window and freed with it.  It owns
// the layer list, the mask list, the document undo manager, the event recorder and the view
// images; every editing command of the program is one of its operations.  The window owns the
// flow image (document/flowimage.h) and lends it to the operations.
//
// The operations are spread over files by concern: paper.cpp holds creation and destruction,
// the small state setters (view point, rotation, grid, canvas colour), the layer access and the
// two standard error handlers; paper_zoom.cpp the zoom ladder, the conversions between paper
// and window coordinates and the window caption; paper_view.cpp the view (composition,
// clipping images, thumbnails, zoom caches, the window image and its drawing), forwarded to the
// view units with the document's state.
//
// The document reaches the program around it only through the interfaces of
// document/paperowner.h: its window (m_ownerDW) and the main window with its tool palette and
// pen state.  Either may be nil (a document without a window), and then the calls that need
// it do nothing.
//
// It answers the event recorder (IEvDocLayers, IEvPaperState), the undo manager (IUndoPaper)
// and the mask list (IMaskOwner) about itself, and is the view the marching ants are drawn
// through (IAntView).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/records.h"
#include "document/antview.h"
#include "document/layermngr.h"
#include "document/maskmngr.h"
#include "document/paperowner.h"
#include "document/selectmng.h"
#include "document/undomngrex.h"
#include "document/undopaper.h"
#include "document/viewcompose.h"
#include "document/viewstate.h"
#include "document/zoomcache.h"
#include "events/docstate.h"
#include "events/eventmngr.h"
#include "events/paintstate.h"
#include "foundation/layermode.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "foundation/toolkinds.h"
#include "foundation/ttc.h"
#include "paint/gradation.h"
#include "paint/strokepaper.h"

class CLayerData;
class TFlowImage;
class TStroke;
class TStream;
class ILegacyEventPacket;
namespace platform {
class DeviceContext;
}
class TPaper;

// The mode of a document.
enum TPaperMode : uint8_t { PM_NORMAL, PM_NETWORK, PM_SHUTDOWN };

// A draw procedure of paint levels 1 and 2: renders the newest part of the stroke into the flow
// image.
using fptrDraw = void (*)(TPaper& paper, TFlowImage& flow, IPaperStroke& stroke);

// Fired when the document becomes ready (AValue true) or stops being so.
using TPaperChangeReadyState = std::function<void(TPaper& Sender, bool AValue)>;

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

class TPaper final : public IEvDocLayers,
                     public IEvPaperState,
                     public IUndoPaper,
                     public IMaskOwner,
                     public IAntView,
                     public IStrokePaper {
  public:
    // dw: the owning window; app: the main window.  Either may be nil.  The document is made
    // empty (no layer, paper 0 x 0, not ready) and recording.  A manager that cannot be made is
    // left out with a line on the debug output.
    explicit TPaper(IPaperOwner* dw, IPaperMainWindow* app = nullptr);
    ~TPaper() override;

    TPaper(const TPaper&) = delete;
    TPaper& operator=(const TPaper&) = delete;

    // ---- owner and flow image ----
    void setOwner(IPaperOwner* dw) { m_ownerDW = dw; }
    IPaperOwner* ownerDrawWindow() const { return m_ownerDW; }
    IPaperMainWindow* mainWindow() const { return m_app; }
    // The main window's tool palette; nil when there is none.
    IPaperToolPalette* toolPalette() const;
    // The owning window's flow image; nil without one.
    TFlowImage* getActiveFlow() const;
    // flow.SetFlow(index, the block image of layer index, force); false for a nil flow or an
    // invalid index.
    bool setFlow(TFlowImage* flow, int32_t index, bool force);
    // The pen state in use: the main window's stroke (nil when none).  The pen states of a
    // playing event file are the player's.
    IPaperStroke* getActiveStroke() const;

    // ---- layers ----
    int32_t ActiveLayer() const override;
    // count - 1.
    int32_t MaxLayer() const override { return getLayerCount() - 1; }
    int32_t getLayerCount() const;
    bool isIndexValid(int32_t idx) const { return idx >= 0 && idx < getLayerCount(); }
    // nil for an invalid index.
    CLayerData* getLayerData(int32_t idx) const;
    CLayerData* getActiveLayerData() const { return getLayerData(ActiveLayer()); }
    // The largest width and the largest height over the layers' images, taken separately;
    // false, size unchanged, when there is no layer.
    bool getMaxSize(sSize& size) const;
    // The alpha of layer idx's whole image := the low byte of val; false for an invalid index
    // or a layer without image.
    bool fillLayerMask(int32_t idx, uint32_t val);
    // For the modes that kept their mask in the alpha (LM_MUL, LM_ADD, LM_SUB): the layer's
    // alpha made 255.
    void setOldMaskMode(int32_t idx, TLayerMode lm);
    // Under the oldest draw procedure setOldMaskMode and true; otherwise false, nothing done.
    bool chkOldMaskMode(int32_t idx, TLayerMode lm);
    // Whether the installed draw procedure is a current one (not the oldest).  True: the
    // oldest procedure is not installed by any document yet.
    bool isDrawProcNew() const { return true; }
    // The initial fill colour of layer idx's blend mode (the default fill colour for an
    // invalid index).
    uint32_t layerModeBgColor(int32_t idx) const override;
    // The block image of layer idx; nil for an invalid index or a layer without image.
    CBlockVMTC* strokeLayerImage(int32_t idx) const override;
    // The owning window plays an event file.
    bool isEventPlaying() const override;
    // The version of the event stream recorded or played (the recorder's); 255 without one.
    int32_t getEventFileVersion() const override;
    // a through the active mask at pixel (x, y) of the active layer (the mask's offset from the
    // layer applied); a without a mask.
    uint32_t activeMaskEffect(int32_t x, int32_t y, uint32_t a) const override;

    // ---- masks ----
    // The mask list's current index; -1 without a mask list.
    int32_t getActiveMaskIndex() const override;
    // The mask list's current mask; nil without one.
    CMaskData* getActiveMaskData() const;

    // ---- pen shape ----
    // The pen-tip preset in use: the tool palette's selection; nil while an event file plays
    // (the player's tip) or without a palette.
    const IEvPenShapeObj* GetActivePenShapeObj() const override;

    // ---- view point and rotation ----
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

    // ---- grid ----
    // m_visGrid := vis, the cell w x h (a side below 3 becomes 2); the view is invalidated
    // under the hourglass.  mk is not used.
    void SetGrid(bool vis, int32_t w, int32_t h, bool mk);
    // SetGrid with the settings' grid size.
    void dispatchGridSize(bool mk);
    // Draws the grid, when shown, into the box of m_vram (or the whole of it): every column and
    // row that is a multiple of the cell, in the settings' grid colour at its own opacity.
    void showGrid(const sBox& box);
    void showGrid();

    // ---- canvas ----
    // Only for a white canvas: (bVisCanvasCol, bVisBGPat) := (sw, bg) and, when updt, the view
    // redrawn under the hourglass; whether anything changed.
    bool switchVisCanvasColor(bool sw, bool bg, bool updt);
    bool switchVisCanvasColor(bool sw);
    bool switchVisBGPattern(bool bg);

    // ---- zoom and coordinates ----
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
    // Rotation of a point by the view rotation: in place, into dst, and into dst plus ofs.
    void rotPos(sFPos& pos) const;
    void rotPos(sFPos& dst, const sFPos& src) const;
    void rotPosAdd(sFPos& dst, const sFPos& src, const sFPos& ofs) const;
    // The window caption: the file name (whole with the settings' titleFullpath, else its last
    // part) followed, for a network or locked document, by its tags as "%s( %s )".
    std::string GetCaption() const;

    // ---- IAntView ----
    float viewSin() const override { return m_sin; }
    float viewCos() const override { return m_cos; }
    bool viewReversed() const override { return bVisReverse; }

    // ---- view ----
    // Invalidates the owning window's whole client area, erasing the background when clr.
    void invalidateView(bool clr);

    // ---- view composition, thumbnails and the window image (paper_view.cpp) ----
    // What the view routines read of the document and its window.
    SPaperViewState viewState() const;
    // UpdateVRAMPart over the whole composed image, then invalidateView(false).
    void UpdateVRAM(bool grid, bool updateCache);
    // The box composed into m_vram (onto the canvas colour, or over a transparent background),
    // then with updateCache the zoom caches carried along.
    void UpdateVRAMPart(const sBox& box, bool grid, bool updateCache);
    void UpdateVRAMPart(int32_t x, int32_t y, int32_t w, int32_t h, bool grid, bool updateCache);
    // Canvas shown: the box's colour made the canvas colour (alpha kept); hidden: 0x00FFFFFF.
    bool fillCanvasColor(TMTC& tc, const sBox& box) const;
    // Layer idx's opacity folded with its groups' (the entry stored at its group level).
    uint8_t updtGrpLyrTbl(int32_t idx, tblLyrGrpAttr& ltbl) const;
    // Nothing is drawn over the view; the whole form then invalidates the view.
    void drawOptionalImage(const sBox& box);
    void drawOptionalImage();
    // m_vram holds the grid (printing and thumbnails recompose it first).
    bool isVramDirty() const { return m_visGrid; }
    // Clipping groups, through the layer list.
    int32_t getClippingLayerCount(int32_t idx) const;
    bool isClippingLayer(int32_t idx) const;
    bool isClippingGroup(int32_t idx) const;
    bool resizeClippingImage(int32_t w, int32_t h);
    bool updateClippingImage(int32_t idx, const sBox& box);
    bool updateClippingImage_inFlow(const TMTC& flow, int32_t idx, const sBox& box, int32_t act);
    bool updateClippingImage(const TMTC& clipBaseImage, int32_t idx, const sBox& box);
    // The box of src put into layer idx at dpos at opacity alpha (CBlockVMTC.bltFrom), or the
    // whole of src at (dx, dy); false for an invalid index.
    bool bltToLayer(int32_t idx, const TMTC& src, sPos& dpos, sBox& box, uint32_t alpha);
    bool bltToLayer(int32_t idx, const TMTC& src, int32_t dx, int32_t dy, uint32_t alpha);
    // The box of layer idx put into dst at dpos (CBlockVMTC.bltTo), or its whole image at
    // (dx, dy).
    bool bltFromLayer(TMTC& dst, int32_t idx, sPos& dpos, sBox& box, uint32_t alpha, bool fast);
    bool bltFromLayer(TMTC& dst, int32_t idx, int32_t dx, int32_t dy, uint32_t alpha, bool fast);
    // Thumbnails: the rectangle (dx, dy, dw, dh) of layer idx's thumbnail rebuilt by area
    // reduction of the paper-sized view of the layer; the whole thumbnail; every layer's.
    bool updatePreview(int32_t idx, int32_t dx, int32_t dy, int32_t dw, int32_t dh);
    bool updatePreview(int32_t idx);
    void updatePreviewAll();
    // The box of m_preview (preview pixels) reduced from m_vram, the background laid under it
    // when the canvas is hidden.
    void makePreviewImage(const sBox& box);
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

    // ---- zoom caches (paper_view.cpp) ----
    bool resizeZoomCache(int32_t w, int32_t h);
    void clearZoomCache();
    void updateZoomCache();
    void updateZoomCache(const sBox& srcBox);
    // Levels 0 and 1 taken from src instead of m_vram.
    void updateZoomCache(const sBox& srcBox, const TMTC& src);
    int32_t getUseZoomCacheIndex() const;
    bool chkZoomCache() const { return getUseZoomCacheIndex() >= 0; }
    bool NeedZoomCache() const { return getUseZoomCacheIndex() >= 0; }
    bool isZoomSimple() const;
    bool isRotSimple() const;
    bool nowSmoothZoom() const;
    bool NeedAntiAliasing() const;

    // ---- error handlers ----
    // The warning box with kMsgPaperException; then, inside a handler, the exception's own
    // text in a second box.
    void err_stdHandler();
    // The warning box with kMsgPaperNoMemory.
    void err_memHandler();

    // ---- IEvDocLayers ----
    bool getLayerSize(int32_t idx, sSize& size) const override;
    bool getLayerAttr(int32_t idx, SEvLayerAttr& attr) const override;

    // ---- IEvPaperState ----
    uint32_t getCanvasColor() const override { return m_canvascolor; }
    bool getVisCanvasCol() const override { return bVisCanvasCol; }
    bool getVisBGPat() const override { return bVisBGPat; }
    bool getEnbMask() const override { return bEnbMask; }
    // The gradient colour at paper point pos (transparent black without an evaluator).
    sRGBA calcGradColor(TPoint pos) const;
    // The gradient points of the evaluator.
    void getGradationFX(TPoint& p0, TPoint& p1) const override;
    // The gradient attributes of the evaluator.
    void getGradType(SGradAttr& attr) const override;
    ePaintLevel getActPaintLevel() const override { return actPaintLevel; }
    // A level above maxPaintLevel or other than PAINT_LEVEL_pV2, PAINT_LEVEL_pV4 and
    // PAINT_LEVEL_pV5 is refused (false, nothing changed); otherwise actPaintLevel := level.
    bool switchPaintLevel(ePaintLevel level) override;
    // False: the document has no stroke manager yet.
    bool getStrokeParam(SStrokeParam& param) const override;

    // ---- gradation and coordinates (paper_grad.cpp) ----
    // The evaluator's points: whole pixels (shifted into 16.16), Single pixels (floatToFix) or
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
    // While the window plays an event file: the ramp the player last read; otherwise the ramp
    // of the user's working gradient (the palette's selection).  nil when there is none.
    const CColorSlotGroup* getCurGradColorGroup();
    // The view position of layer idx (where the paper's origin lies in its image); (0, 0) for
    // an invalid index.
    void getLayerOfs(int32_t idx, TPoint& pos) const;
    // A layer pixel into a paper pixel (minus the layer's view position) and back (plus it); an
    // invalid index leaves the point as it is.
    void convLayerPosToVramPos(int32_t idx, TPoint& pos) const override;
    void convVramPosToLayerPos(int32_t idx, TPoint& pos) const override;
    void convVramPosToLayerPos(int32_t idx, float& x, float& y) const override;
    // The blend mode of the layer the stroke draws on; LM_STD when it names no layer.
    TLayerMode getStrokeLM(const IPaperStroke& stroke) const;

    // ---- undo stocking and queries (paper_undo.cpp) ----
    // Whether the document's undo manager is in use (it exists), and whether it takes records.
    bool isUsingNewUndo() const { return undoMngrEx != nullptr; }
    bool isUndoEnable() const;
    // The old pixels stocked before an edit: the whole image box of layer index, or box of it
    // (x, y, w, h), as a record of udcn in the document's undo manager, or, without one, in the
    // layer's own undo.  True when something was stored.  The org forms take udcnImageBox.
    bool UndoStock(int32_t index, udCmdName udcn);
    bool undoStockPart(int32_t index, const sBox& box, udCmdName udcn);
    bool UndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h, udCmdName udcn);
    bool orgUndoStock(int32_t index);
    bool orgUndoStockPart(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
    // Records for the document's undo manager; each is false, nothing done, without it.  A
    // layer by index or object (its whole image box), a box of a layer, a value record of a
    // layer (v1, v2 as each command reads them), and the command, complex and mask records
    // whose replaced object obj hands over on success (n0 to n3 fixed per command).
    bool pushUndo(int32_t idx, udCmdName cn);
    bool pushUndo(CLayerData* ld, udCmdName cn);
    bool pushUndo(CLayerData* ld, const sBox& box, udCmdName cn);
    bool pushUndo(CLayerData* ld, int32_t v1, int32_t v2, udCmdName cn);
    bool pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3);
    // Undo and redo possible: the document's manager, or layer index's own undo without it.
    bool CanLayerUndo(int32_t index) const;
    bool canLayerRedo(int32_t idx) const;
    // The memory of layer index's own undo (saturated to the Integer range); 0 for no layer.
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

    // ---- layer creation and memory (paper_layer.cpp) ----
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

    // ---- active layer and flow refresh (paper_layer.cpp) ----
    // The flow image and layer idx brought in step over r (nil: the whole flow image) clipped
    // to the flow image: f2l writes the flow into the layer (then shrinks its memory), else
    // the layer is copied into the flow.  The flow's alpha is cleared either way.
    void RefreshFlow(TFlowImage* flow, int32_t index, const sRect* r, bool f2l);
    void RefreshFlow(TFlowImage* flow, int32_t index, bool f2l);
    // Layer idx made current, the pen told its mask protection and (with a flow) the flow made
    // to hold the layer; false for an invalid index.  EventLayerActive also refreshes the
    // palette's layer and mask views.  Choosing the active layer is never recorded.
    bool setActiveLayer(TFlowImage* flow, int32_t index);
    void EventLayerActive(TFlowImage* flow, int32_t idx);

    // ---- view refresh (paper_refresh.cpp) ----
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

    // ---- document creation, paper size and the undo commands (paper_create.cpp) ----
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
    // The paper made w x h with everything sized by it (nil flow: the window's), the selection
    // table of a document of the oldest kind included (its active entry emptied).
    void changePaperSize(TFlowImage* flow, int32_t w, int32_t h);
    // The canvas colour set and the view recomposed; with undo recorded and undoable first.
    void EventEditPC(uint32_t color, bool undo);
    // After an undo or redo changed the canvas: the flow resized and reloaded, the view
    // recomposed, the window refitted (repositioned when repos).
    void dispatchCanvasSize(TFlowImage* flow, int32_t idx, bool repos);
    // The newest undo (redo) record applied, the recorder moved with it and what the record
    // names refreshed.  False when there is nothing to apply, the record could not be applied
    // or the recorder could not follow.
    bool eventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect);
    bool eventLayerRedo(TFlowImage* flow, int32_t index, TRect& rect);
    // The undo of the oldest edition's playback: the layer's own undo into the flow image.
    bool orgEventLayerUndo(TFlowImage* flow, int32_t index, TRect& rect);
    // The mask thumbnails rebuilt and the palette's mask list refreshed.  (least form)
    void updateMaskPreview();

    // ---- fill and clear events (paper_fill.cpp) ----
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

    // ---- files of the oldest edition (paper_load.cpp) ----
    // Not available: both warn "not implemented!" and answer false.
    bool SaveToFile2(const std::string& filename, int32_t version, ILegacyEventPacket* event);
    bool LoadFromFile(TFlowImage* flow, const std::string& filename);
    // Reads a ".yhb" file into this empty document: the paper and its layers, the canvas
    // colour, and the event part handed to event (nil: not read).  The whole file is checked
    // before anything is made: a file that cannot be opened, ends early, holds a side outside
    // 1 .. 10000 or more layers than the list takes answers false with the document unchanged
    // (another magic or a bad size or count also shows "未知の形式です！").  A file that holds
    // no layer data (storage kind other than 0) makes the paper with one empty layer and
    // answers false.
    bool LoadFromFile2(TFlowImage* flow, const std::string& filename, ILegacyEventPacket* event);
    // The same from a stream (the stream's name is filename).
    bool loadYhb(TFlowImage* flow, TStream& s, const std::string& filename,
                 ILegacyEventPacket* event);

    // ---- IUndoPaper ----
    uint32_t getPaperColor() const override { return m_canvascolor; }
    // m_canvascolor := color (nothing else).
    bool changePaperColor(uint32_t color) override;
    CLayerData* getUndoActiveLayer() override { return getActiveLayerData(); }
    CMaskMngr* getUndoMaskMngr() override { return maskMngr.get(); }

    // ---- IMaskOwner ----
    sSize maskPaperSize() const override { return m_paperSize; }
    // The document itself, which the ants only read.
    IAntView* maskAntView() const override { return const_cast<TPaper*>(this); }

    // ---- fields, in declaration order ----
    // The stroke managers (strokeMngr, strokeMngr4,
    // strokeMngr5, after eventMngr) and the free transform (FFreeTransformer, after
    // FOnChangeReadyState) take their places here with their own units.
    std::string m_filename;
    fptrDraw m_fnDraw = nullptr;  // none until a paint level installs its procedure
    ePaintLevel maxPaintLevel = PAINT_LEVEL_pV2;
    ePaintLevel actPaintLevel = PAINT_LEVEL_pV2;
    IPaperOwner* m_ownerDW = nullptr;  // not owned
    bool bVisCanvasCol = true;
    bool bVisBGPat = false;
    uint32_t m_canvascolor = 0xFFFFFFu;
    TPaperMode m_paperMode = PM_NORMAL;
    int32_t m_paperDPI = 0;
    sSize m_paperSize;
    bool bVisMask = false;
    bool bEnbMask = false;
    bool m_noEventAddMode = false;
    bool m_lockedMode = false;
    bool m_ready = false;
    bool m_visGrid = false;
    sSize m_gridSize{25, 25};
    int32_t m_netID = 0;
    int32_t m_netConnect = 0;
    // The gradient evaluator, bound to the palette's selected colour ramp.
    std::unique_ptr<CGradation> m_grad;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_vx = 0;
    int32_t m_vy = 0;
    TFraction FDisplayFraction{1, 1};
    float m_vr = 0;
    float m_vrX = 0;
    float m_vrY = 0;
    float m_degree = 0;
    float m_sin = 0;
    float m_cos = 1.0f;
    std::unique_ptr<TTC> m_vram;
    std::unique_ptr<TTC> m_rotation;
    std::unique_ptr<TTC> m_mixTC;
    std::unique_ptr<TMTC> m_preview;
    bool bVisReverse = false;
    std::unique_ptr<CScaleImageTMTC> rotScaler;
    std::unique_ptr<CLayerMngr> layerMngr;
    std::unique_ptr<CMaskMngr> maskMngr;
    // The selections of a document of the oldest kind; nil for every other document.
    std::unique_ptr<TSelectMng> m_select;
    std::unique_ptr<CUndoMngrEx> undoMngrEx;
    std::unique_ptr<CEventMngr> eventMngr;
    bool m_bDirW = false;
    int32_t m_bDirWold = -1;
    sFPos m_lastPos;
    TPaperChangeReadyState FOnChangeReadyState;
    std::unique_ptr<TMTC> clipTempTC;
    TZoomCacheList zoom_vramCaches;
    // The ramp of a playing event file, rebuilt from the recorder's last read ramp whenever
    // the gradient type is set during playback.  (least form)
    std::unique_ptr<CColorSlotGroup> m_playGradGroup;

  private:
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
    void freeLayerMngr() { layerMngr.reset(); }
    void freeMaskMngr() { maskMngr.reset(); }
    void freeUndoMngr() { undoMngrEx.reset(); }
    void freeEventMngr() { eventMngr.reset(); }
    // The view redrawn for layer idx after a change of the canvas display.
    void dispatchCanvasView(int32_t idx);
    // The pen state in use as the fillers need it; nil when it is not a full pen state.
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
    // What an undone (redone) record's update set ut asks to refresh; rect may become the
    // active layer's whole image.
    void refreshAfterUndo(TFlowImage* flow, int32_t idx, TRect& rect, udUpdateType ut, bool redo);
    // The view is rotated or mirrored.
    bool isViewTurned() const { return m_vr != 0 || bVisReverse; }

    IPaperMainWindow* m_app = nullptr;  // not owned
};
