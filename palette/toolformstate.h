#pragma once

// The tool palette's state that the main window and the document windows read, without its
// windows: the current tool sub-kind, the shared pen state, the gradient and screen-tone
// managers, the brush outline's size, the grabber's switches and the navigator's last values.
// It is the palette as far as the document reaches it (IPaperToolPalette); the views that show
// layers, masks and the navigator come with the palette's windows, so their refreshes are
// counted here and do nothing else.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "document/paperowner.h"
#include "events/tonemngrview.h"
#include "foundation/toolkinds.h"
#include "paint/gradmngr.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"
#include "palette/toolgroups.h"
#include "palette/toolsubmodelistener.h"

class CToolFormState : public IPaperToolPalette {
  public:
    // The freehand pen current, a pen state of the current version, a gradient list holding
    // the special two-colour gradient (current) and an empty tone list.
    CToolFormState();
    ~CToolFormState() override;
    CToolFormState(const CToolFormState&) = delete;
    CToolFormState& operator=(const CToolFormState&) = delete;

    // ---- the shared pen state and managers ----
    TStroke& FStroke() const { return *m_stroke; }
    CGradMngr& FGradMngr() const { return *m_gradMngr; }
    CToneMngr& FToneMngr() const { return *m_toneMngr; }
    // The tone manager as the recorder reads it.
    IEvToneMngr& toneView() { return m_toneView; }

    // ---- the tool ----
    TToolSubKind FToolSubMode() const { return m_toolSubMode; }
    // Stores the sub-kind without side effects.
    void SetToolSubMode(TToolSubKind kind) { m_toolSubMode = kind; }
    // The sub-kind set (under a re-entrancy guard, so a change asked for while one runs is
    // refused), then every listener told (forceEnd: each ends its action first); true when
    // the sub-kind changed.
    bool ChangeToolSubMode(TToolSubKind kind, bool forceEnd);
    void addToolListener(IToolSubModeListener* l);
    void removeToolListener(IToolSubModeListener* l);
    // The choice of a tool through SetToolMode; false for a value that is no tool.
    bool SelectToolDetail(TToolDetail td);
    // The cursor slots of a sub-kind and of a tool (palette/toolcursortable.h).
    int32_t subKindCursor(TToolSubKind sk) const;
    int32_t toolDetailCursor(TToolDetail td) const;
    // The main window may close.
    bool CanClose() const { return true; }

    // ---- the tool and the two ends of the pen ----
    // The current tool (tdPencil4 at first) and the end of the pen it belongs to (the nib).
    TToolDetail FToolMode() const { return m_toolMode; }
    TStylusSwitch FStylus() const { return m_stylus; }
    // Selects the tool (nothing when it is current or while a selection runs): the outgoing
    // tool is remembered in its group under its pen end, the sub-kind becomes the tool's (for
    // a painting tool the sub-mode's), and the tool's group becomes the one last used with
    // the current end.
    void SetToolMode(TToolDetail td);
    // Switches to the other end of the pen: the tool last used with that end is selected, and
    // the outgoing one is remembered under the end it was used with.
    void SetStylusSwitch(TStylusSwitch s);
    // The group last used with a pen end (the pencils with the nib, the erasers with the tail
    // at first), and the tool a group remembers (tdNone outside 0..15).
    int32_t lastToolGroup(TStylusSwitch s) const { return m_lastTool[s == ssTail ? 1 : 0]; }
    TToolDetail lastGroupTool(int32_t group) const;
    // The way the painting tools lay down their strokes (freehand at first).
    TSubPaintMode subPaintMode() const { return m_subPaintMode; }
    void setSubPaintMode(TSubPaintMode m) { m_subPaintMode = m; }

    // ---- the brush outline ----
    // Half the width and height of the outline in client pixels: half the pen width at the
    // zoom, truncated toward zero, at least 1.
    sSize FGhostSize() const { return m_ghostSize; }
    void updateGhostSize(float zoom);
    // The grabber control is shown over the window (it hides the brush outline).
    bool grabberVisible() const { return m_grabberVisible; }
    void setGrabberVisible(bool v) { m_grabberVisible = v; }
    // The grabber control's scale and its side in pixels.
    float grabberScale() const { return m_grabberScale; }
    void setGrabberScale(float s) { m_grabberScale = s; }
    static constexpr int32_t kGrabberSide = 64;

    // ---- the navigator's last values ----
    sSize displaySize() const { return m_displaySize; }
    sSize clientSize() const { return m_clientSize; }
    void SetClientSize(sSize s) { m_clientSize = s; }
    sPos displayCenter() const { return m_displayCenter; }
    void SetDisplayCenter(sPos p) { m_displayCenter = p; }
    float displayScale() const { return m_displayScale; }
    void SetDisplayScale(float z) { m_displayScale = z; }
    float displayRotation() const { return m_displayRotation; }
    void SetDisplayRotation(float deg) { m_displayRotation = deg; }
    bool displayReversed() const { return m_reversed; }
    void SetReverse(bool r) { m_reversed = r; }
    // The bound document window (none: nullptr); not owned.
    const void* FWindow() const { return m_window; }
    void SetWindow(const void* window) { m_window = window; }
    // The palette's play mode (drawing tools off while an event file plays).
    bool playMode() const { return m_playMode; }
    void SetPlayMode(bool sw) { m_playMode = sw; }
    // ---- the play displays (their views come with the palette's windows) ----
    // The navigator's view refreshed; the played pen state shown; the played drawing and
    // background colours shown; the playback's progress (position of count events, playing
    // since the tick startTime) shown.
    void UpdateNavigator() { ++navigatorRefreshes; }
    void SetPlayStroke() { ++playStrokeShows; }
    void SetPlayColor(uint32_t color, uint32_t bgColor) {
        playColor = color;
        playBgColor = bgColor;
        ++playColorShows;
    }
    void SetPlayProgress(uint32_t position, uint32_t count, uint32_t startTime) {
        playPosition = position;
        playCount = count;
        playStartTime = startTime;
        ++progressShows;
    }
    int navigatorRefreshes = 0;
    int playStrokeShows = 0;
    int playColorShows = 0;
    int progressShows = 0;
    uint32_t playColor = 0, playBgColor = 0;
    uint32_t playPosition = 0, playCount = 0, playStartTime = 0;

    // ---- IPaperToolPalette ----
    void SetDisplaySize(const void* sender, int32_t x, int32_t y) override;
    void UpdateLayerView() override { ++layerViewRefreshes; }
    void UpdateLayerView(int32_t) override { ++layerViewRefreshes; }
    void UpdateMaskView() override { ++maskViewRefreshes; }
    void UpdateMaskView(int32_t) override { ++maskViewRefreshes; }
    // No pen-tip list and no colour ramp list yet: none selected.
    const IEvPenShapeObj* GetSelectPenNibObjRef() const override { return nullptr; }
    const CColorSlotGroup* GetSelectColorSlotGroupRef() const override { return nullptr; }
    // The gradient list's working copy of its current gradient.
    const CGradObj* GetModGrad() const override;
    void FPreviewMakeImage(TPaper&) override { ++previewRequests; }
    void setTransPopup() override {}
    void UpdateOptionView(bool) override {}
    void setTransScale(float, float) override {}
    void setTransAngle(float) override {}
    void setTransDat(float, float) override {}

    int layerViewRefreshes = 0;
    int maskViewRefreshes = 0;
    int previewRequests = 0;

  private:
    std::unique_ptr<TStroke> m_stroke;
    std::unique_ptr<CGradMngr> m_gradMngr;
    std::unique_ptr<CToneMngr> m_toneMngr;
    CEvToneMngrView m_toneView;
    TToolSubKind m_toolSubMode = tskDrawLocus;
    bool m_changingTool = false;
    std::vector<IToolSubModeListener*> m_listeners;
    float m_grabberScale = 1.0f;
    sSize m_ghostSize{1, 1};
    bool m_grabberVisible = false;
    sSize m_displaySize;
    sSize m_clientSize;
    sPos m_displayCenter;
    float m_displayScale = 1.0f;
    float m_displayRotation = 0;
    bool m_reversed = false;
    const void* m_window = nullptr;
    bool m_playMode = false;
    TToolDetail m_toolMode = tdPencil4;
    TStylusSwitch m_stylus = ssNib;
    std::array<int32_t, kStylusSwitchCount> m_lastTool{kPencilGroup, kEraserGroup};
    std::array<TToolDetail, kToolGroupCount> m_lastTools = initialGroupTools();
    TSubPaintMode m_subPaintMode = spmDrawLocus;
    bool m_toolModeUpdate = false;
    bool m_stylusSwitchUpdate = false;
};
