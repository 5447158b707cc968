#pragma once

// Plain implementations of what the document needs of the program around it
// (document/paperowner.h), for documents without windows: the headless render and the tests.
// Each keeps the values it is given and counts the calls it receives.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/paperowner.h"

// A pen state of plain values.
class CHeadlessStroke : public IPaperStroke {
  public:
    uint32_t getDrawColor() const override { return drawColor; }
    uint32_t getBgColor() const override { return bgColor; }
    uint8_t getDrawMode() const override { return drawMode; }
    float getOpaque() const override { return opaque; }
    bool getPenIfSize() const override { return penIfSize; }
    bool getPenIfTrans() const override { return penIfTrans; }
    bool getPenIfEdge() const override { return penIfEdge; }
    float getPenWidth() const override { return penWidth; }
    float getPenMin() const override { return penMin; }
    float getPenEffect() const override { return penEffect; }
    float getPenEnv() const override { return penEnv; }
    float getPenSpeed() const override { return penSpeed; }
    float getPenGamma() const override { return penGamma; }
    float getPenSpacing() const override { return penSpacing; }
    uint8_t getAirMapKind() const override { return airMapKind; }
    bool getUseTone() const override { return useTone; }
    bool getUseGradation() const override { return useGradation; }
    int32_t getDrawLayer() const override { return drawLayer; }
    // Stores sw; whether it changed.
    bool switchMaskProtection(bool sw, bool updt) override;
    bool getDrawShape() const override { return drawShape; }
    void SetDrawLayer(int32_t idx) override;

    uint32_t drawColor = 0;
    uint32_t bgColor = 0xFFFFFFu;
    uint8_t drawMode = 0;
    float opaque = 1.0f;
    bool penIfSize = false;
    bool penIfTrans = false;
    bool penIfEdge = false;
    float penWidth = 1.0f;
    float penMin = 0;
    float penEffect = 0;
    float penEnv = 0;
    float penSpeed = 0;
    float penGamma = 0;
    float penSpacing = 0;
    uint8_t airMapKind = 0;
    bool useTone = false;
    bool useGradation = false;
    int32_t drawLayer = 0;
    bool drawShape = false;
    int setDrawLayerCalls = 0;
    bool maskProtection = false;
    int switchMaskProtectionCalls = 0;
};

// A document window without a window: a client size, a flow image it is given, its flags.
class CHeadlessPaperOwner : public IPaperOwner {
  public:
    // Stores sw and answers the previous flag.
    bool setModified(bool sw) override;
    void updateCaption(bool clr) override;
    sSize clnSize() const override { return client; }
    TFlowImage* flowImage() const override { return flow; }
    bool eventPlaying() const override { return playing; }
    bool smoothZoom() const override { return smooth; }
    uint32_t backgroundColor() const override { return bgColor; }
    // The rectangle (clipped to dst) filled with bgColor at alpha 0.
    void fillBG(TMTC& dst, const sRect* r) override;
    void showGrid(const sBox& box) override;
    void showGrid() override;
    void EraseBrushGhost() override;
    void invalidate(bool erase) override;
    IStrokeRender4* playPenRender() const override { return playRender4; }
    IStrokeRender5* playPenRender5() const override { return playRender5; }
    IPaperStroke* playPenState() const override { return playStroke; }
    IStrokeToneMngr* playToneMngr() const override { return playTone; }
    void setNowStroking(bool v) override { nowStroking = v; }
    int32_t cntStroking() const override { return strokingCount; }
    void setCntStroking(int32_t n) override { strokingCount = n; }
    // Counts the call and keeps r.
    void updateViewPart(const sRect& r) override;
    void resetScrollBars() override { ++resetScrollBarsCalls; }
    // Counts the call and keeps formsize.
    void refreshAfterEvent(bool formsize, bool prev, bool mk) override;
    bool canAcceptEditCmd(bool, bool, bool) override { return acceptEdit; }
    void convToCanvasPos(sPos& dst, const sPos& src) const override {
        dst = {src.X - canvasOfs.X, src.Y - canvasOfs.Y};
    }
    // Counts the call and answers clipboardOK.
    bool copyLayerToClipboardWithMask(int32_t, int32_t) override {
        ++clipboardCopies;
        return clipboardOK;
    }

    sSize client{640, 480};
    TFlowImage* flow = nullptr;  // not owned
    bool playing = false;
    bool smooth = false;
    uint32_t bgColor = 0x808080u;
    bool modified = false;
    int setModifiedCalls = 0;
    int updateCaptionCalls = 0;
    bool lastCaptionClear = false;
    int fillBGCalls = 0;
    int showGridCalls = 0;
    sBox lastGridBox;
    int eraseGhostCalls = 0;
    int invalidateCalls = 0;
    bool lastInvalidateErase = false;
    IStrokeRender4* playRender4 = nullptr;  // not owned
    IStrokeRender5* playRender5 = nullptr;  // not owned
    IPaperStroke* playStroke = nullptr;     // not owned
    IStrokeToneMngr* playTone = nullptr;    // not owned
    bool nowStroking = false;
    int32_t strokingCount = 0;
    int updateViewPartCalls = 0;
    sRect lastViewPart;
    int resetScrollBarsCalls = 0;
    int refreshAfterEventCalls = 0;
    bool lastRefreshFormSize = false;
    bool acceptEdit = true;
    bool clipboardOK = true;
    // A window point lies canvasOfs from its paper point.
    sPos canvasOfs;
    int clipboardCopies = 0;

    bool isModified() const override { return modified; }
    // Counts the question, keeps its text and answers answerOK.
    bool askOkCancel(const std::string& text) override;
    // Counts the call and keeps the box.
    void UpdateAllPartWithVramCache(const sBox& box) override;
    // Each counts the frame's drawing calls.
    void xorLine(sPos, sPos, uint32_t) override { ++xorCalls; }
    void xorRect(const sRect&, uint32_t) override { ++xorCalls; }
    void xorEllipse(const sRect&, uint32_t) override { ++xorCalls; }
    int xorCalls = 0;
    bool answerOK = true;
    int askCalls = 0;
    std::string lastAskText;
    int vramCacheRedraws = 0;
    sBox lastVramCacheBox;

    // Each selection command is noted with its values and answers cmdResult; nothing changes.
    bool doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) override;
    bool doFontDraw(TStroke& strk, const sBox* box, bool trgtMask, bool undo) override;
    bool selectExpand(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool selectShrink(int32_t idx, int32_t midx, bool record, int32_t shape,
                      int32_t count) override;
    bool replaceMaskByChannel(const TChannel& ch, int32_t idx, bool record, const SPicCol* cols,
                              const SColorMask& mask, int32_t midx) override;
    // One noted command: its name, its values in order (flags 0 or 1; a box as x, y, w, h; a
    // picked colour as its colour word, sign and range), and the channel it was given (the
    // flow image's alpha for doFontDraw) as the rectangle x0, y0, x1, y1 of its non-zero bytes
    // and their sum (empty without a channel; the sum alone when every byte is 0).
    struct SWindowCmd {
        std::string name;
        std::vector<int64_t> values;
        std::vector<int64_t> alpha;
        bool operator==(const SWindowCmd&) const = default;
    };
    std::vector<SWindowCmd> windowCmds;
    bool cmdResult = true;

  private:
    bool noteCmd(SWindowCmd cmd, const TChannel* ch);
};

// A tool palette that keeps the last display size and counts the layer view refreshes.
class CHeadlessToolPalette : public IPaperToolPalette {
  public:
    void SetDisplaySize(const void* sender, int32_t x, int32_t y) override;
    void UpdateLayerView() override;
    void UpdateLayerView(int32_t idx) override;
    void UpdateMaskView() override { ++updateMaskViewCalls; }
    void UpdateMaskView(int32_t idx) override {
        ++updateMaskIndexCalls;
        lastMaskIndex = idx;
    }
    const IEvPenShapeObj* GetSelectPenNibObjRef() const override { return penNib; }
    const CColorSlotGroup* GetSelectColorSlotGroupRef() const override { return colorSlots; }
    const CGradObj* GetModGrad() const override { return modGrad; }

    const void* displaySender = nullptr;
    sSize displaySize;
    int setDisplaySizeCalls = 0;
    int updateLayerViewCalls = 0;
    int updateLayerListCalls = 0;
    int32_t lastLayerListIndex = -1;
    int updateMaskViewCalls = 0;
    int updateMaskIndexCalls = 0;
    int32_t lastMaskIndex = -1;
    const IEvPenShapeObj* penNib = nullptr;       // not owned
    const CColorSlotGroup* colorSlots = nullptr;  // not owned
    const CGradObj* modGrad = nullptr;            // not owned

    // Each counts its calls; the transform's values are kept.
    void FPreviewMakeImage(TPaper& sender) override;
    void setTransPopup() override { ++transPopupCalls; }
    void UpdateOptionView(bool) override { ++optionViewCalls; }
    void setTransScale(float w, float h) override {
        transScaleW = w;
        transScaleH = h;
    }
    void setTransAngle(float angle) override { transAngle = angle; }
    void setTransDat(float dx, float dy) override {
        transDatX = dx;
        transDatY = dy;
    }
    int previewMakeCalls = 0;
    const TPaper* previewSender = nullptr;
    int transPopupCalls = 0;
    int optionViewCalls = 0;
    float transScaleW = 0, transScaleH = 0, transAngle = 0, transDatX = 0, transDatY = 0;

    // Keeps the last played pen method and counts the calls.
    void SetPlayPenMtd(const SGradeMapParam& map, const CPenShapeObj* shape,
                       const SPenRenderAttr& attr, const SStrokeParam& param, bool useGrad,
                       bool useTone) override {
        ++playPenMtdCalls;
        playMap = map;
        playShape = shape;
        playAttr = attr;
        playParam = param;
        playUseGrad = useGrad;
        playUseTone = useTone;
    }
    int playPenMtdCalls = 0;
    SGradeMapParam playMap;
    const CPenShapeObj* playShape = nullptr;  // not owned
    SPenRenderAttr playAttr;
    SStrokeParam playParam;
    bool playUseGrad = false;
    bool playUseTone = false;
};

// Makes the stroke managers of a main window without a window.
using FnMakeStrokeMngr = std::function<std::unique_ptr<IPaperStrokeMngr>(
    ePaintLevel level, TStroke* stroke, IStrokeRender* render)>;

// A main window holding its pen state and palette (no tone manager or renderers unless they
// are given).
class CHeadlessMainWindow : public IPaperMainWindow {
  public:
    IPaperStroke* GetStroke() override { return penState != nullptr ? penState : &stroke; }
    IEvToneMngr* GetToneMngr() override { return tone; }
    IPaperToolPalette* FTool() override { return &tool; }
    IStrokeRender4* FpenRender() override { return render4; }
    IStrokeRender5* FPenRender5() override { return render5; }
    ePaintLevel paintLevel() const override { return level; }
    // makeStrokeMngr's manager; without it the program's own (makePaperStrokeMngr).
    std::unique_ptr<IPaperStrokeMngr> createStrokeMngr(ePaintLevel lv, TStroke* strk,
                                                       IStrokeRender* render) override;

    CHeadlessStroke stroke;
    // When set, handed out in place of stroke (a full pen state).
    IPaperStroke* penState = nullptr;  // not owned
    CHeadlessToolPalette tool;
    IEvToneMngr* tone = nullptr;        // not owned
    IStrokeRender4* render4 = nullptr;  // not owned
    IStrokeRender5* render5 = nullptr;  // not owned
    ePaintLevel level = PAINT_LEVEL_pV5;
    FnMakeStrokeMngr makeStrokeMngr;
    int createStrokeMngrCalls = 0;
};
