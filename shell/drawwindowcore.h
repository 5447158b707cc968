#pragma once

// The document window without its widget: the document it owns with the flow image, the view
// geometry, the back buffer the view is composed into, the playback driver of a played event
// file, the caption, the edit gate, the brush outline and the window's cascade place.  It is
// what the document needs of its window (IPaperOwner, with the selection commands of playback
// acting on the document), what the view geometry needs of it (IDrawWindowViewHost) and what
// the playback driver needs of it (IPlaybackView); what only a widget can do it asks of its
// shell (IDrawWindowShell).
//
// The back buffer is a display image of the client size.  A repaint composes the whole view
// into it; a change of a paper rectangle composes only that rectangle and asks the shell to
// show only the client rectangle it covers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/view/viewcompose.h"
#include "filters/selectowner.h"
#include "foundation/layermode.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "palette/toolsubmodelistener.h"
#include "platform/windowid.h"
#include "shell/drawstate.h"
#include "shell/drawwindowview.h"
#include "shell/eventprocs.h"
#include "shell/eventreport.h"
#include "shell/papersave.h"
#include "shell/playbackview.h"

class CLayerData;
class CMainFormCore;
class CPlaybackDriver;
class CToolFormState;
class IPaperMainWindow;
class TFlowImage;
class TPaper;
class TStroke;
class TWinTab32;

namespace platform {
class ITickClock;
}

// The workspace colour outside the paper, 0x00RRGGBB: light grey RGB(204, 204, 204).
inline constexpr uint32_t kWorkspaceColor = 0x00CCCCCCu;
// The pen colour of the brush outline (drawn in NOT XOR), 0x00RRGGBB.
inline constexpr uint32_t kBrushGhostColor = 0x00555555u;

// The codes of the whole-image and layer commands (doPaperCmd, doLayerCmd).
enum ePaperCmd : uint8_t {
    cmdFlipTB = 0,
    cmdFlipLR = 1,
    cmdRot90 = 2,
    cmdRot180 = 3,
    cmdRot270 = 4,
    cmdNeg = 5,
    cmdFlipTBEx = 6,
    cmdFlipLREx = 7,
    cmdRot180Ex = 8,
};

// What the core asks of its widget.
class IDrawWindowShell {
  public:
    virtual ~IDrawWindowShell() = default;
    // The caption text changed (read it from the core).
    virtual void captionChanged() = 0;
    // The client rectangle (nullptr: the whole client area) is to be shown again from the back
    // buffer when the widget next paints.
    virtual void invalidateClient(const TRect* r) = 0;
    // The widget paints at once what was invalidated.
    virtual void paintNow() = 0;
    // Neither maximised nor minimised.
    virtual bool isNormalWindow() const = 0;
    // The window sized to the paper at the zoom (mv: moved to its cascade place too).
    virtual void formSizeCorrect(bool mv) = 0;
    // The scroll bars' placement, range or position changed (read them from the view).
    virtual void scrollBarsChanged() = 0;
    // The questions to the user; true for Yes and OK.
    virtual bool askYesNo(const std::string& text) = 0;
    virtual bool askOkCancel(const std::string& text) = 0;
};

// The default name of a new document: the counter advanced first, then "名称未設定 %d" with
// it, so the first new document is number 1.
std::string makeUntitledName(int32_t& counter);

// The captions of windows whose own captions are base, in child order, after window updating
// renewed its caption: where two or more windows share a caption, the updating one gets " (1)"
// and the others " (2)", " (3)", ... in child order; a caption that no other window shares is
// left alone.
std::vector<std::string> numberEqualCaptions(const std::vector<std::string>& base, size_t updating);

// The cascade place of a new window: the index restarts at 0 when the number of children mod
// 6 is 1; the place is (paletteWidth + 24 x index, 24 x index); then the index advances,
// wrapping to 0 after 6.
sPos cascadePlace(int32_t& cascadeIndex, int32_t childCount, int32_t paletteWidth);

// The window's size for a paper side at a zoom, within the main client area: width
// min(client width - frame, int(w x zoom) + 2 x frame + 80), height min(client height -
// frame, int(h x zoom) + caption + 2 x frame + 80).
sSize fittedWindowSize(sSize paper, const TFraction& zoom, sSize mainClient, sSize frame,
                       int32_t captionHeight);

// The view cache of a layer drag: the layers below the clip parent of the dragged layer composed
// once over a box of the paper (onto the canvas colour, or over a transparent background), so
// that a repaint during the drag composes only the layers from that parent up.
struct SViewCache {
    // The clip parent whose lower layers are cached; -1 when the cache is empty.
    int32_t idx = -1;
    // The paper box the image covers (its pixel (0, 0) is the box's corner).
    sBox box;
    std::unique_ptr<TMTC> tc;
    // buildViewCache ran since the cache was last emptied.
    bool started = false;
    // The image holds the composition.
    bool cached = false;
    // The group table as the walk of the lower layers left it, which the upper layers go on
    // from.
    tblLyrGrpAttr ltbl{};
    // The layer count at the build: a list that changed since makes the cache stale.
    int32_t layerCount = 0;
};

class CDrawWindowCore final : public CHeadlessSelectOwner,
                              public IDrawWindowViewHost,
                              public IPlaybackView,
                              public IToolSubModeListener {
  public:
    // app and palette are the main window's (either may be nullptr); none is owned.
    CDrawWindowCore(IPaperMainWindow* app, CToolFormState* palette, IDrawWindowShell& shell,
                    platform::ITickClock& clock);
    ~CDrawWindowCore() override;
    CDrawWindowCore(const CDrawWindowCore&) = delete;
    CDrawWindowCore& operator=(const CDrawWindowCore&) = delete;

    TPaper& paper() const { return *m_paper; }
    TFlowImage& flow() const { return *m_flow; }
    TDrawWindowView& view() { return *m_view; }
    const TDrawWindowView& view() const { return *m_view; }
    // The back buffer: the view as the window shows it, client-sized.
    const TTC& backBuffer() const { return m_backBuffer; }

    // ---- the document's state ----
    const std::string& filePath() const { return m_filePath; }
    void setFilePath(const std::string& path) { m_filePath = path; }
    bool hasFileName() const { return !m_filePath.empty(); }
    bool enabled() const { return m_bEnabled; }
    void setEnabled(bool v) { m_bEnabled = v; }
    // The document's caption (TPaper::GetCaption) and " *" while it holds unsaved changes.
    std::string caption() const;
    // The caption shown, with the number the main window gives equal captions.
    const std::string& shownCaption() const { return m_shownCaption; }
    void setShownCaption(const std::string& c) { m_shownCaption = c; }

    // ---- the edit gate ----
    // The main window runs its hooked modal loop (no editing meanwhile); not owned.
    void setModalLoopFlag(const bool* flag) { m_modalLoop = flag; }
    bool isStrokingNow() const;
    bool isInKeyOnly() const { return false; }
    bool syncObjects();

    // ---- closing ----
    // Whether the window may close: not in cursor-key move mode, and a modified document
    // (unless it is locked or the program renders) only after the question "... は変更されて
    // います。保存しますか？": No closes, Cancel keeps the window, Yes saves through save, and a
    // failed save keeps it.  save: nullptr when the window cannot save.
    bool closeQuery(const std::function<bool()>& save);
    // The same with Yes going to doSaveAs (a window that cannot save now stays open).
    bool closeQuery();

    // ---- saving (drawwindowcore_save.cpp) ----
    // Whether the document may be saved now: it is shown, no event file plays into it, no
    // stroke is in progress, the window is not in its key-only state and no hooked modal loop
    // runs.
    bool canSave();
    // Writes the document to path in the kind its extension names (shell/papersave.h); on
    // success path becomes the window's file and the document's name, the modified mark goes
    // and the saved hook hears of it.  dlg: the path came from the save dialog, and a failure
    // is reported here ("保存に失敗しました！" with the path, or "... は未対応の形式です");
    // without dlg nothing is shown.
    bool savePaper(const std::string& path, bool dlg);
    // Asks for a path in the save dialog of every image kind and saves there; false when the
    // user cancels or the save fails.  The dialog's folder is kept in the settings.
    bool doSaveAs();
    // Writes the composed image as "YYYYMMDD_NNN.bmp" (the first free number) in the folder a
    // save dialog would start in; the window's file stays as it is.
    bool saveAutoBmp();
    bool saveAutoBmp(const SCalendarDate& today);
    // Asks for a path in the layer save dialog and writes layer idx there (after the edit
    // gate); saveLayer(path, idx) writes it without asking or telling.
    bool saveLayer(int32_t idx);
    bool saveLayer(const std::string& path, int32_t idx);
    // Hears of every save that made a path the window's file (the recent-files list).
    void setSavedHook(std::function<void(const std::string&)> hook) {
        m_savedHook = std::move(hook);
    }

    // ---- sizing and painting ----
    // The client size changed: the back buffer made that size and the view composed anew.
    // False when the back buffer cannot be had (it stays empty; nothing is painted).
    bool resize(sSize client);
    // The whole view composed into the back buffer: the background bands filled with the
    // workspace colour, the document's view drawn over them.
    void paintBackBuffer();
    // After a document was loaded or created: the window fitted and the view composed.
    void afterLoadFile();
    // The whole composed image rebuilt and shown.
    void UpdateAll();

    // ---- playback of an event file ----
    // Starts playing the event file (oldest kind when old); false when it did not start.
    bool openEventFile(const std::string& path, bool old);
    // One playback step when an event file plays; whether it still plays.
    bool playStep();
    CPlaybackDriver* driver() const { return m_driver.get(); }

    // ---- the brush outline ----
    // Shown at the client point (the old one removed first when erase); nothing while the
    // grabber is shown.  The outline's rectangle is (x - gx, y - gy, x + gx + 1, y + gy + 1).
    void DrawBrushGhost(int32_t x, int32_t y, bool erase);
    bool ghostVisible() const { return m_ghostVisible; }
    const TRect& ghostRect() const { return m_ghostRect; }

    // ---- input ----
    // The main window's tablet (nullptr: none); not owned.
    void setTablet(const TWinTab32* tablet) { m_tablet = tablet; }
    const TWinTab32* tablet() const { return m_tablet; }
    // One sample of a freehand stroke at a client point (tb: a screen point of the tablet):
    // -1 when the sample began or ended a stroke or was refused, 1 when it extended the stroke
    // or was skipped as too close.
    int32_t doPaint(float x, float y, float prs, TStroke& strk, bool tb);
    // Ends the stroke in progress (add: with a last sample of pressure 0 at the point).
    void chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add);
    // The auto-scroll timer started or stopped.
    void setAutoScrollTimer(bool on);

    // ---- input dispatch (drawwindowcore_input.cpp) ----
    SDrawInput& input() { return m_input; }
    const SDrawInput& input() const { return m_input; }
    CToolFormState* palette() const { return m_palette; }
    // The handler record in use (the empty one when none is selected).
    const SEventProcs& eventProcs() const;
    // forceEnd: the record's forceEnd entry first; then the record of the palette's tool.
    void updateEventProcs(bool forceEnd) override;
    // The record that takes no input, for good (an event file failed to open).
    void installNoInputProcs();
    // A press, a move and a release at a client point (shift: SHIFT_BIT_* and
    // SHIFT_BIT_DOUBLE); a release without a point (nullptr) ends the action without one.
    void FormMouseDown(TMouseButton button, int32_t shift, sPos pt);
    void FormMouseMove(int32_t shift, sPos pt);
    void FormMouseUp(TMouseButton button, int32_t shift, const sPos* pt);
    // A key down the accelerators did not take (taken: they did) and a key up or system key:
    // the cursor updated.
    void keyDown(int32_t vk, uint32_t keyData, bool taken);
    void keyUp();
    // Ends the action in progress as if its button were released, without a point.
    void stopCurrentEvent();
    // The plain end of an action: the held button released, the temporary tool removed.
    void plainForceEnd(const sPos* pt);
    // The current tool may take input now (no event file plays, or it only looks).
    bool inputAllowed() const;
    // The temporary tool the held keys give (askSelectMove: the selection move over the
    // selection at client point pt counts too); tskNone for none.
    TToolSubKind heldTempTool(bool askSelectMove, const sPos& pt) const;
    bool installTempTool(TToolSubKind kind);
    void removeTempTool(bool endAction);
    // An input position (client pixels, or screen pixels with tablet) to the paper.
    void correctPosition(float& x, float& y, bool tablet);
    // The mouse position noted (client and paper).
    void updateMousePos(const sPos& pos);
    // The cursor and the grabber control for the client point (at the last mouse position).
    void UpdateControls(int32_t x, int32_t y);
    void UpdateControls();
    // Scrolls when pos lies outside the inner box; whether it scrolled.
    bool doAutoScroll(const sPos& pos, bool tablet, bool screen);
    bool doAutoScroll(const sPos& pos);
    void TimerAutoScrollTimer();
    void endAutoScroll();
    // The recorder's sample count of the stroke in progress, else cntStroking.
    uint32_t getStrokingCount() const;
    // Where the client area's origin lies on the screen (for tablet positions).
    void setClientOrigin(sPos p) { m_clientOrigin = p; }

    // ---- grid and snap ----
    // Snap is on and the grid shown.
    bool canSnap() const;
    // canSnap for the freehand tool while snapping uses the grid.
    bool canSnapWithBrush() const;
    // canSnap for the figure, filled-figure, selection and text tools while snapping uses the
    // grid.
    bool canSnapWithTool() const;
    // Snap toggled (the highlight removed first when it was on).
    void changeSnap();
    // Chooses the snap line or lines for a client point.
    void getNearGrid(const sPos& pos);
    // The snapped paper position of a paper position.
    void getPosNearGrid(sPos& dpos, const sPos& spos) const;
    // The snapped position of a client point: paper pixels for the brush, client pixels for a
    // tool.
    void setSnapPos(sPos& dpos, const sPos& srcpos);
    // The grid line nearest to the client point highlighted; resetGridColor removes it.
    void drawNearGrid(const sPos& pos);
    void resetGridColor();
    bool bSnap() const { return m_bSnap; }
    bool bSnapGrid() const { return m_bSnapGrid; }
    void setSnapGrid(bool v) { m_bSnapGrid = v; }
    // The chosen snap lines in paper pixels, 0 for none; clearSnapLines forgets them.
    int32_t FSnapX() const { return m_FSnapX; }
    int32_t FSnapY() const { return m_FSnapY; }
    void clearSnapLines() { m_FSnapX = m_FSnapY = 0; }
    // The grid over the whole image on the window, over a paper box on the window, over the
    // whole image into dc, and the common body (nothing while the grid is hidden).  The lines
    // are drawn in the grid colour, 1 pixel wide, clipped to the paper in the window; those
    // closer than 4 pixels at the zoom are thinned out (FCroppingXCnt, FCroppingYCnt).
    void showGrid() override;
    void showGrid(const sBox& box) override;
    void showGrid(TMTC& dc);
    void showGrid(TMTC& dc, const sBox& box);
    // One line from client point sp up to (not including) ep in colour c, clipped to the
    // client area and the paper in it.
    void drawGrid(TMTC& dc, TPoint sp, TPoint ep, const sBGRA& c);
    // One line between two paper points on the window (the back buffer, its client rectangle
    // invalidated).
    void drawSnapGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const sBGRA& c);
    // The indices of the grid lines nearest to a client point and the axis to highlight; false
    // when the highlight stays as it is.
    bool getScaleNearGrid(int32_t& zx, int32_t& zy, bool& gridX, bool& gridY,
                          const sPos& pos) const;
    // The grid shown or hidden with the settings' size, and the view painted again.
    void switchGrid();
    int32_t FOldGridX() const { return m_FOldGridX; }
    int32_t FOldGridY() const { return m_FOldGridY; }
    int32_t FCroppingXCnt() const { return m_FCroppingXCnt; }
    int32_t FCroppingYCnt() const { return m_FCroppingYCnt; }

    // ---- the view cache of a layer drag ----
    // With i the clip parent of the active layer: when i <= 0 or no visible layer lies below
    // it, the cache is emptied; otherwise the layers below i are composed into the cache over
    // the whole paper during a free transform, the visible paper rectangle otherwise.  Whether
    // the cache is filled.  Run at the start of every layer drag.
    bool buildViewCache();
    // When the cache is filled: the part of the cache inside box copied into the composed
    // image, the layers from the cached parent up composed over it within box (the part of box
    // outside the cache composed whole), then the overlays drawn.  False (nothing drawn) when
    // the cache is empty or the layer list changed since it was built.
    bool drawFromViewCache(const sBox& box);
    // The cache emptied and its image freed.
    void clearViewCache();
    const SViewCache& viewCache() const { return m_vramCache; }

    // ---- document commands (drawwindowcore_cmds.cpp) ----
    // Each runs behind its edit gate, asks its dialog (shell/documentdialogs.h) where it has
    // one, calls the document's recorded, undoable operation and refreshes the window; a refused
    // gate or a cancelled dialog changes nothing and shows nothing.
    // The whole-image commands (ePaperCmd): flips, turns and the negative; the gate's answer.
    bool doPaperCmd(ePaperCmd cmd, bool refresh);
    // The same on the active layer (no turn by 90 degrees); the operation's answer.
    bool doLayerCmd(ePaperCmd cmd);
    void changePaperColor(uint32_t cc);
    // The canvas size dialog (from the centre anchor) and the resize; false when cancelled or
    // the size is unchanged.
    bool resizePaper();
    // The resolution dialog: a new size resamples the document (recorded), a new resolution
    // is stored as it is.
    bool changeReso();
    bool createLayer(TLayerMode lm);
    bool createLayerDlg();
    bool deleteCurLayer();
    bool duplicateLayer();
    // ver 0: merged into the layer below; otherwise bound below with that version.
    bool bindLayerLower(int32_t ver);
    bool doLayerVisAll(bool vis);
    bool doLayerRotate();
    bool doLayerZoom();
    bool doLayerInfoWin();
    bool DoMaskInfoWin();
    bool doLayerClipping();
    bool doReleaseClippingGroup();
    bool doBindClippingGroup();
    bool notLayerMask();
    bool fillLayerMask(uint32_t cc);
    // Masks are enabled and mask midx (negative: the active one) holds an image.
    bool isMaskEnable(int32_t midx) const;
    // A delete inside the selection can run (not in cursor-key move mode either).
    bool canDeleteWithSelect() const;
    bool doSelectFill(int32_t idx, uint32_t color, bool undo, bool rec);
    // The user's delete: inside the selection when there is one, else the whole active layer
    // cleared (recorded); nothing during a free transform.  Whether something ran.
    bool deleteCommand();
    // The clipboard image put into the active layer at its top left ("ビットマップデータがクリッ
    // プボードにありません!" when there is none).
    bool pasteStd();
    // The clipboard image as a new layer above the active one, with the clipboard's layer
    // attributes; the same message when there is none.
    bool pasteNewLayer();
    // Layer idx (negative: the active one) cut by mask midx (negative: the active one) onto the
    // clipboard as a layer with its attributes, the copied box and its image; the masked layer
    // handed to newld when given.
    bool copyLayerToClipboardWithMask(int32_t idx, int32_t midx,
                                      std::unique_ptr<CLayerData>* newld);
    bool copyLayerToClipboard(int32_t idx);
    bool copyVramToClipboard();
    // The cut of the selection of the active layer (recorded; the part goes to the clipboard).
    bool cutCommand();
    bool canUndo();
    bool canRedo();
    bool Undo();
    bool Redo();
    // After "すべての 取り消し/やり直し を破棄してよろしいですか?": the whole undo history
    // dropped; false while stroking or playing, else true whatever the answer.
    bool disposeUndoAll();
    // The window the clipboard is opened for: the main window's (this window's without one).
    platform::WindowId clipboardWindow() const;

    // ---- IPaperOwner ----
    bool setModified(bool sw) override;
    void updateCaption(bool clr) override;
    sSize clnSize() const override;
    bool eventPlaying() const override;
    bool smoothZoom() const override;
    void EraseBrushGhost() override;
    void invalidate(bool erase) override;
    void updateViewPart(const sRect& r) override;
    void resetScrollBars() override;
    void refreshAfterEvent(bool formsize, bool prev, bool mk) override;
    bool canAcceptEditCmd(bool netOK, bool playOK, bool needPause) override;
    bool copyLayerToClipboardWithMask(int32_t idx, int32_t midx) override;
    bool doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) override;
    void convToCanvasPos(sPos& dst, const sPos& src) const override;
    bool askOkCancel(const std::string& text) override;
    void UpdateAllPartWithVramCache(const sBox& box) override;

    // ---- IDrawWindowViewHost ----
    bool canChangeView() const override { return !isInKeyOnly(); }
    bool isNormalWindow() const override;
    void formSizeCorrect(bool mv) override;
    void repaintNow() override;
    bool hideBrushGhost() override;
    void showBrushGhost() override;
    void paletteDisplayCenter(sPos center) override;
    void paletteDisplayScale(float zoom) override;
    void paletteDisplayRotation(float degree) override;
    void paletteReverse(bool reversed) override;
    void paletteRefreshNavigator() override {}
    // The rotation and the hint also go to the main window's status bar.
    void statusRotation(float degree) override;
    void statusHint(const std::string& text) override;
    void moveShapePoints(int32_t, int32_t) override {}
    void setDirty() override {}

    // ---- IPlaybackView ----
    void fitToPaper() override;
    void updateCaption() override { updateCaption(false); }
    void setPlayMode(bool sw) override;
    void switchSmoothZoom(bool sw) override;
    void updateLayerView() override;
    void updateMaskView() override;
    void updateNavigator() override {}
    void makePreview() override {}
    void showPlayStroke() override {}
    void showPaintParam() override {}
    void updateProgress(uint32_t, uint32_t played, uint32_t total, bool) override {
        m_played = played;
        m_total = total;
    }
    void showPaused(bool, const std::string&) override {}
    bool askYesNo(const std::string& text) override;
    void showReport(const TEventReportParam& report) override;

    // The last played count and total; the reports made at the end of playback.
    uint32_t played() const { return m_played; }
    uint32_t total() const { return m_total; }
    int32_t reportCount() const { return m_reportCount; }
    const std::string& statusHintText() const { return m_statusHint; }

  private:
    // The client rectangle showing paper box b (the whole client area when the view is not
    // upright or the box is not in view).
    TRect clientRectOf(const sBox& b) const;
    // The layers the composition's walk meets from index from up to index to (not included),
    // composed into dst (whose pixel (0, 0) is paper point org) over paper box box, the group
    // table going on from ltbl.
    void composeViewLayers(TMTC& dst, const sPos& org, const sBox& box, int32_t from, int32_t to,
                           tblLyrGrpAttr& ltbl);
    // Ends playback: the window no longer plays, the document's level-5 stroke managers go
    // with the player's renderers.
    void finishPlayback();
    // The main window's core when this window is its active one or it has none (the status
    // bar shows the active document); nullptr otherwise.
    CMainFormCore* statusOwner() const;
    // The zoom and size parts of the status bar, or (clr) the zoom, rotation and size parts
    // emptied.
    void outputStatusParts(bool clr);
    // After the canvas changed size: the caption, the view fitted or the window sized to the
    // paper, everything recomposed, the palette's views refreshed.
    void afterPaperResize();
    // The palette's layer and mask views refreshed.
    void refreshPaletteViews();

    IPaperMainWindow* m_app;
    CToolFormState* m_palette;
    IDrawWindowShell& m_shell;
    platform::ITickClock& m_clock;
    std::unique_ptr<TPaper> m_paper;
    std::unique_ptr<TFlowImage> m_flow;
    std::unique_ptr<TDrawWindowView> m_view;
    std::unique_ptr<CPlaybackDriver> m_driver;
    TTC m_backBuffer;
    std::string m_filePath;
    std::string m_shownCaption;
    bool m_bEnabled = false;
    const bool* m_modalLoop = nullptr;
    bool m_ghostVisible = false;
    TRect m_ghostRect{};
    sPos m_ghostAt;
    float m_statusRotation = 0;
    std::string m_statusHint;
    uint32_t m_played = 0;
    uint32_t m_total = 0;
    int32_t m_reportCount = 0;
    const TWinTab32* m_tablet = nullptr;
    bool m_bSnap = false;
    bool m_bSnapGrid = true;
    int32_t m_FSnapX = 0;
    int32_t m_FSnapY = 0;
    int32_t m_FOldGridX = 0;
    int32_t m_FOldGridY = 0;
    int32_t m_FCroppingXCnt = 0;
    int32_t m_FCroppingYCnt = 0;
    SViewCache m_vramCache;
    SDrawInput m_input;
    sPos m_clientOrigin;
    // The input's steps (drawwindowcore_input.cpp).
    void releaseButton(TMouseButton button, int32_t shift, const sPos* pt);
    void callForceEnd(const sPos* pt);
    void beep() { ++m_input.beeps; }
    bool snapApplies() const { return canSnapWithBrush() || canSnapWithTool(); }
    void snapPress(sPos& pt);
    void strokeAdd(TStroke& strk, float x, float y, float prs);
    void strokeEnd(TStroke& strk);
    void noteCursorPos(float x, float y);
    std::function<void(const std::string&)> m_savedHook;
};
