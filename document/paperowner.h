#pragma once

// What the document (TPaper) needs of the program around it: its document window, the main
// window and the main window's tool palette, and the pen state it paints with.  The windows
// implement these; tests and the headless render use the plain classes of
// document/paperheadless.h.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "document/pen/paperstrokemngr.h"
#include "events/eventfltrecords.h"
#include "events/paintstate.h"
#include "paint/grademap.h"
#include "paint/gradobj.h"
#include "paint/penrenderattr5.h"
#include "paint/penstate.h"
#include "paint/strokeparam.h"
#include "paint/strokerender4.h"
#include "paint/strokerender5.h"

class CPenShapeObj;
class IStrokeDrawWindow;
class IStrokeToneMngr;
class TChannel;
class TFlowImage;
class TMTC;
class TPaper;
class TStroke;

// The document window that owns the document (`TDrawWindow`).
class IPaperOwner {
  public:
    virtual ~IPaperOwner() = default;
    // Sets the modified flag and answers the previous value.
    virtual bool setModified(bool sw) = 0;
    // Sets the caption from the document's GetCaption (clr: clears the status fields instead).
    virtual void updateCaption(bool clr) = 0;
    // The client area's width and height.
    virtual sSize clnSize() const = 0;
    // The window's flow image; nullptr when it has none.
    virtual TFlowImage* flowImage() const = 0;
    // An event file is playing in the window (m_eventPlaying).
    virtual bool eventPlaying() const = 0;
    // Smooth zoom and rotation of the view (m_bSmoothZoom).
    virtual bool smoothZoom() const = 0;
    // The window's background colour in pixel order 0x00RRGGBB.
    virtual uint32_t backgroundColor() const = 0;
    // Fills a rectangle of an image (nullptr: the whole image) with the background brush; as
    // every platform fill, the pixels get alpha 0.
    virtual void fillBG(TMTC& dst, const sRect* r) = 0;
    // Draws the grid over the view of a paper box, or of the whole paper.
    virtual void showGrid(const sBox& box) = 0;
    virtual void showGrid() = 0;
    // Removes the brush outline drawn over the view, when shown.
    virtual void EraseBrushGhost() = 0;
    // Asks for the whole client area to be painted again, the background erased when erase.
    virtual void invalidate(bool erase) = 0;
    // The pen renderers of levels 4 and 5 of the event player that plays in the window
    // (playPenRender, playPenRender5); nullptr when there is none.
    virtual IStrokeRender4* playPenRender() const = 0;
    virtual IStrokeRender5* playPenRender5() const = 0;
    // The pen state of that player (getPlayStroke), which the document's fills and alpha
    // images use while it plays; nullptr when there is none.
    virtual IPaperStroke* playPenState() const = 0;
    // The tone manager of that player, whose screen tone the document's puts apply while it
    // plays; nullptr when there is none.
    virtual IStrokeToneMngr* playToneMngr() const { return nullptr; }
    // The window's drawing window as the document's puts see it: its document's selection and
    // gradient and its tone manager; nullptr (the default) when the window has none, and the
    // document then paints as its own drawing window.
    virtual const IStrokeDrawWindow* strokeDrawWindow() const { return nullptr; }
    // A stroke is being drawn in the window (nowStroking).
    virtual void setNowStroking(bool v) = 0;
    // The samples added to the stroke being drawn (cntStroking).
    virtual int32_t cntStroking() const = 0;
    virtual void setCntStroking(int32_t n) = 0;
    // Draws the paper rectangle r of the view into the window at once (the window hands its
    // device context to TPaper.updateViewPart).
    virtual void updateViewPart(const sRect& r) = 0;
    // Refits the scroll bars to the view, keeping its centre.
    virtual void resetScrollBars() = 0;
    // After an undo or redo that changed the canvas: refits the window or the zoom when
    // formsize, redraws the view (prev: with the thumbnails; mk: the window image rebuilt).
    virtual void refreshAfterEvent(bool formsize, bool prev, bool mk) = 0;
    // Whether an editing command may run now.
    virtual bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause) = 0;
    // Copies the part of layer idx under mask midx to the clipboard; false on failure.
    virtual bool copyLayerToClipboardWithMask(int32_t idx, int32_t midx) = 0;
    // A window point in paper coordinates (zoom, scroll, rotation and mirroring applied,
    // rounded).
    virtual void convToCanvasPos(sPos& dst, const sPos& src) const = 0;

    // ---- canvas geometry and free transform ----
    // The modified flag (m_bModified).
    virtual bool isModified() const = 0;
    // A modal warning box with the buttons OK and Cancel showing text; true for OK.
    virtual bool askOkCancel(const std::string& text) = 0;
    // Redraws a paper box of the window from the view image and its caches.
    virtual void UpdateAllPartWithVramCache(const sBox& box) = 0;
    // The free transform's frame drawn over the view in XOR with a one-pixel pen and no brush,
    // in window pixels.
    virtual void xorLine(sPos a, sPos b, uint32_t colour) = 0;
    virtual void xorRect(const sRect& r, uint32_t colour) = 0;
    virtual void xorEllipse(const sRect& r, uint32_t colour) = 0;

    // ---- selection commands of the window that playback calls ----
    // Deletes inside the selection of layer idx, filling it with color; undo and rec as the
    // document's events (playback: both false).
    virtual bool doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) = 0;
    // Puts the text rendered into the flow image's alpha over box into the pen's layer through
    // strk, or with trgtMask makes it the selection; the flow alpha is cleared afterwards.
    virtual bool doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) = 0;
    // Grows (shrinks) mask midx (negative: the active mask) of layer idx by count pixels of the
    // neighbourhood shape; with record the event and the undo.
    virtual bool selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                              int32_t count) = 0;
    virtual bool selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                              int32_t count) = 0;
    // Mask midx replaced by the colour-range selection rendered into ch (cols: mask.cnt
    // entries); with record the event and the undo.
    virtual bool replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record,
                                      const SPicCol* cols, const SColorMask& mask,
                                      int32_t midx) = 0;
};

// The tool palette of the main window (`TToolForm`).
class IPaperToolPalette {
  public:
    virtual ~IPaperToolPalette() = default;
    // Tells the navigator the document's paper size (sender: the object that asks).
    virtual void SetDisplaySize(const void* sender, int32_t x, int32_t y) = 0;
    // Refreshes the layer controls and list; the indexed form only shows the list again.
    virtual void UpdateLayerView() = 0;
    virtual void UpdateLayerView(int32_t idx) = 0;
    // Refreshes the mask list (also its new and delete buttons), or shows one mask again.
    virtual void UpdateMaskView() = 0;
    virtual void UpdateMaskView(int32_t AIndex) = 0;
    // The pen-tip preset selected in the palette; nullptr when none.
    virtual const IEvPenShapeObj* GetSelectPenNibObjRef() const = 0;
    // The colour ramp selected in the palette, the one the document's gradients follow;
    // nullptr when none.
    virtual const CColorSlotGroup* GetSelectColorSlotGroupRef() const = 0;
    // The working copy of the current gradient (the gradient manager's modGrad), whose
    // attributes the document's gradients take; nullptr when none.
    virtual const CGradObj* GetModGrad() const = 0;

    // ---- canvas geometry and free transform ----
    // Resizes the document's preview image to the navigator and has the document make it.
    virtual void FPreviewMakeImage(TPaper& sender) = 0;
    // Shows the free-transform options; rebuilds the option view of the current tool.
    virtual void setTransPopup() = 0;
    virtual void UpdateOptionView(bool redraw) = 0;
    // The transform's values shown without firing the controls' change handlers: the scale in
    // percent, the angle in degrees, the anchor position.
    virtual void setTransScale(float w, float h) = 0;
    virtual void setTransAngle(float angle) = 0;
    virtual void setTransDat(float dx, float dy) = 0;

    // ---- playback ----
    // Shows the pen method of the event being played: the fall-off of its grade map, its pen
    // shape (nullptr: none), render attributes and stroke parameters, and whether it uses the
    // gradation and the screen tone.  A palette that shows no played pen ignores it.
    virtual void SetPlayPenMtd(const SGradeMapParam& /*map*/, const CPenShapeObj* /*shape*/,
                               const SPenRenderAttr& /*attr*/, const SStrokeParam& /*param*/,
                               bool /*useGrad*/, bool /*useTone*/) {}
};

// The main window (`TMainForm`), as far as the document reaches it.
class IPaperMainWindow {
  public:
    virtual ~IPaperMainWindow() = default;
    // The shared pen state of the user's strokes; nullptr when none.
    virtual IPaperStroke* GetStroke() = 0;
    // The user's tone manager; nullptr when none.
    virtual IEvToneMngr* GetToneMngr() = 0;
    // The tool palette (FTool); nullptr when none.
    virtual IPaperToolPalette* FTool() = 0;
    // The pen renderers of levels 4 and 5 of the user's strokes (FpenRender, FPenRender5);
    // nullptr when none.
    virtual IStrokeRender4* FpenRender() = 0;
    virtual IStrokeRender5* FPenRender5() = 0;
    // The paint level the user chose (paintLevel).
    virtual ePaintLevel paintLevel() const = 0;
    // A new stroke manager of level (PAINT_LEVEL_pV4: `CStrokeMngr`, PAINT_LEVEL_pV5:
    // `CStrokeMngr5`) painting with stroke and render; nullptr when it cannot be made.
    virtual std::unique_ptr<IPaperStrokeMngr> createStrokeMngr(ePaintLevel level, TStroke* stroke,
                                                               IStrokeRender* render) = 0;
};
