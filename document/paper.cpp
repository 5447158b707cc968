/*
 * Builds and tears down a document's images, gradient and managers, and answers the pen, flow,
 * mask and recorder code that asks for its layers and settings. The managers for masks, undo and
 * events may be absent after a failed creation, and the owning window and the main window may be
 * absent too, so the getters fall back to values such as nullptr, -1 or 0. The view part keeps
 * rotation, grid and canvas flags, and repaints go through invalidateView to the owning window.
 * While the owning window plays an event file, the pen state comes from the player instead of the
 * user.
 */
#include "document/paper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <numbers>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "platform/cursor.h"
#include "platform/debugout.h"

const char* const kMsgPaperException = "例外発生のため実行できません！";
const char* const kMsgPaperNoMemory = "メモリ不足のため実行できませんでした！";

namespace {

constexpr uint32_t kEventStreamBytes = 0x100000;
constexpr uint32_t kEventUnitBytes = 0x10000;
constexpr int32_t kLayerListCapacity = 24;
constexpr int32_t kMaskListCapacity = 16;

// The pixel made opaque over white first (alpha 0 becomes white, a partial alpha is blended
// over white), then the colour blended in.
void pixelPutOverWhite(psBGRA dst, uint32_t col, uint32_t a) {
    if (dst->A == 0) {
        *dst = sBGRA::fromWord(0xFFFFFFFFu);
    } else if (dst->A != 255) {
        sBGRA white = sBGRA::fromWord(0xFFFFFFFFu);
        // The old colour is blended over white with its own alpha; the result is then marked fully
        // opaque, so the new colour below lands on a solid pixel.
        pixelPutBlend(&white, dst->word(), dst->A);
        white.A = 255;
        *dst = white;
    }
    pixelPutBlend(dst, col, a);
}

}  // namespace

// The document as its own drawing window, for the time no document window shows it (the
// headless render and the tests have none): its selection and gradient reach the put
// routines, and while its window plays an event file, the player's screen tone.
class CPaperDrawWindow final : public IStrokeDrawWindow {
  public:
    // Only the reference is stored, which matters because TPaper creates this object in its
    // initialiser list, before its own construction is complete. TPaper owns the object, so the
    // reference does not outlive the document.
    explicit CPaperDrawWindow(TPaper& p) : m_paper(p) {}
    IStrokePutDoc* paper() const override { return &m_paper; }
    // The owning window's playToneMngr while it plays; nullptr otherwise.
    IStrokeToneMngr* toneMngr() const override {
        const IPaperOwner* const owner = m_paper.ownerDrawWindow();
        return owner != nullptr && owner->eventPlaying() ? owner->playToneMngr() : nullptr;
    }

  private:
    TPaper& m_paper;
};

// ---- creation and destruction ----

TPaper::TPaper(IPaperOwner* dw, IPaperMainWindow* app)
    : m_ownerDW(dw), m_app(app), m_drawWindow(std::make_unique<CPaperDrawWindow>(*this)) {
    // Without a main window there is no palette, and the gradient is then built with a null slot
    // group.
    const IPaperToolPalette* tool = toolPalette();
    m_selection.m_grad = std::make_unique<CGradation>(
        tool != nullptr ? tool->GetSelectColorSlotGroupRef() : nullptr);
    // The evaluator starts with the type of the palette's working gradient.
    dispatchGradType();
    m_images.m_vram = std::make_unique<TTC>(true);
    m_images.m_rotation = std::make_unique<TTC>(true);
    m_images.m_mixTC = std::make_unique<TTC>(true);
    // The scaler is given raw pointers to both images, so they must exist first; the destructor
    // drops it before them for the same reason.
    m_images.rotScaler =
        std::make_unique<CScaleImageTMTC>(m_images.m_vram.get(), m_images.m_rotation.get());
    m_images.m_preview = std::make_unique<TMTC>();
    m_images.clipTempTC = std::make_unique<TMTC>();
    // The layer manager has to come first: createUndoMngr hands its pointer to the undo manager
    // and calls it directly.
    createLayerMngr();
    createMaskMngr();
    createUndoMngr();
    createEventMngr();
}

IStrokeDrawWindow& TPaper::ownDrawWindow() const {
    return *m_drawWindow;
}

SStrokePutTarget TPaper::strokePutTarget() const {
    const IStrokeDrawWindow* w = m_ownerDW != nullptr ? m_ownerDW->strokeDrawWindow() : nullptr;
    if (w == nullptr || w->paper() != this) w = m_drawWindow.get();
    return {this, w};
}

TPaper::~TPaper() {
    // The put routines keep no target of a document that is gone.
    const SStrokePutTarget& kept = keptStrokePutTarget();
    // Document and window are both compared, since either one alone would leave a pointer into
    // this object.
    if (kept.doc == this || kept.window == m_drawWindow.get()) restoreStrokePutTarget({});
    m_state.m_ready = false;
    // The callback receives this document, so it runs while the images and managers still exist.
    doChangeReadyState(false);
    closePaintModePV5();
    m_selection.m_grad.reset();
    m_images.rotScaler.reset();
    m_images.m_vram.reset();
    m_images.m_rotation.reset();
    m_images.m_mixTC.reset();
    m_images.m_preview.reset();
    m_images.clipTempTC.reset();
    // The undo manager goes before the layer manager, whose raw pointer it was created with.
    freeUndoMngr();
    freeMaskMngr();
    freeLayerMngr();
    freeEventMngr();
}

void TPaper::createLayerMngr() {
    // An exception here is not caught and ends the construction, unlike in the three functions
    // below, which log it and leave their manager null.
    m_lists.layerMngr = std::make_unique<CLayerMngr>(kLayerListCapacity);
}

void TPaper::createMaskMngr() {
    try {
        m_lists.maskMngr = std::make_unique<CMaskMngr>(this, kMaskListCapacity);
    } catch (const std::exception&) {
        debugOut("failed to create maskMngr!");
    }
}

void TPaper::createUndoMngr() {
    // If creation throws, freeUndoMngrAll is not reached and the layers keep their own undo
    // managers.
    try {
        const int32_t n = AppProfile().undoMax;
        m_lists.undoMngrEx =
            std::make_unique<CUndoMngrEx>(this, m_lists.layerMngr.get(), n, n, kUndoAutoExtCnt);
        m_lists.undoMngrEx->setMemoryLimit(undoMemoryBudget(AppProfile()));
        // The document's undo manager takes the place of the layers' own.
        m_lists.layerMngr->freeUndoMngrAll();
    } catch (const std::exception&) {
        debugOut("failed to create undoMngrEx!");
    }
}

void TPaper::createEventMngr() {
    try {
        m_lists.eventMngr = std::make_unique<CEventMngr>(this, kEventStreamBytes, kEventUnitBytes);
    } catch (const std::exception&) {
        debugOut("failed to create eventMngr!");
        // Everything below calls the new manager, so there is nothing to set up without it.
        return;
    }
    IPaperStroke* stroke = m_app != nullptr ? m_app->GetStroke() : nullptr;
    IEvToneMngr* tone = m_app != nullptr ? m_app->GetToneMngr() : nullptr;
    // The pen records read the main window's renderers of levels 4 and 5 (the ones the user's
    // strokes paint with; they live as long as the program).
    IEvPenRender* render4 =
        m_app != nullptr ? dynamic_cast<IEvPenRender*>(m_app->FpenRender()) : nullptr;
    // The cast gives nullptr when there is no renderer or when it does not implement IEvPenRender.
    IEvPenRender* render5 =
        m_app != nullptr ? dynamic_cast<IEvPenRender*>(m_app->FPenRender5()) : nullptr;
    m_lists.eventMngr->setDocLayers(this);
    m_lists.eventMngr->setPaintSources(this, stroke, render4, render5, tone, this);
    const uint32_t n = getEventBufferCount();
    m_lists.eventMngr->startRecording(stroke, tone, n, n);
}

uint32_t TPaper::getEventBufferCount() {
    // The sum is taken in 64 bits so that a huge undo setting cannot wrap. An undoMax of 30 gives
    // 64; -100 gives -66, which is raised to 8.
    const int64_t n = int64_t(AppProfile().undoMax) + 34;
    return static_cast<uint32_t>(std::clamp<int64_t>(n, 8, INT32_MAX));
}

void TPaper::markModified(bool sw) {
    if (m_ownerDW != nullptr) m_ownerDW->setModified(sw);
}

void TPaper::doChangeReadyState(bool v) {
    if (m_state.FOnChangeReadyState) m_state.FOnChangeReadyState(*this, v);
}

// ---- owner and flow image ----

IPaperToolPalette* TPaper::toolPalette() const {
    return m_app != nullptr ? m_app->FTool() : nullptr;
}

TFlowImage* TPaper::getActiveFlow() const {
    return m_ownerDW != nullptr ? m_ownerDW->flowImage() : nullptr;
}

bool TPaper::setFlow(TFlowImage* flow, int32_t index, bool force) {
    CLayerData* ld = getLayerData(index);
    if (flow == nullptr || ld == nullptr) return false;
    return flow->SetFlow(index, ld->imageTC.get(), force);
}

IPaperStroke* TPaper::getActiveStroke() const {
    // While an event file plays, the played pen state (set by the stream's status records).
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) {
        // An owner that plays but has no pen state of its own falls through to the main window's
        // stroke.
        if (IPaperStroke* played = m_ownerDW->playPenState(); played != nullptr) return played;
    }
    return m_app != nullptr ? m_app->GetStroke() : nullptr;
}

// ---- layers ----

int32_t TPaper::ActiveLayer() const {
    return m_lists.layerMngr != nullptr ? m_lists.layerMngr->getCurIndex() : -1;
}

int32_t TPaper::getLayerCount() const {
    return m_lists.layerMngr != nullptr ? m_lists.layerMngr->getLayerCount() : 0;
}

CLayerData* TPaper::getLayerData(int32_t idx) const {
    return m_lists.layerMngr != nullptr ? m_lists.layerMngr->getLayer(idx) : nullptr;
}

bool TPaper::flowLayerPos(int32_t idx, TPoint& pos) const {
    const CLayerData* const ld = getLayerData(idx);
    if (ld == nullptr) return false;
    pos = ld->viewPos;
    return true;
}

void TPaper::flowLayerSet(int32_t idx) {
    if (IPaperStroke* stroke = getActiveStroke()) stroke->SetDrawLayer(idx);
}

bool TPaper::getMaxSize(sSize& size) const {
    const int32_t n = getLayerCount();
    if (n <= 0) return false;
    // Width and height are taken separately: layers of 100 x 300 and 200 x 50 give 200 x 300, a
    // size neither of them has. Layers without an image are skipped, so the result can be 0 x 0
    // and still return true.
    sSize m{0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const CLayerData* ld = getLayerData(i);
        if (ld == nullptr || ld->imageTC == nullptr) continue;
        m.x = std::max(m.x, ld->imageTC->width());
        m.y = std::max(m.y, ld->imageTC->height());
    }
    size = m;
    return true;
}

bool TPaper::fillLayerMask(int32_t idx, uint32_t val) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    return ld->imageTC->setAlphaAll(val);
}

void TPaper::setOldMaskMode(int32_t idx, TLayerMode lm) {
    // For these three modes the layer's alpha is set to 255 throughout; the other modes leave the
    // pixels alone.
    if (lm == LM_MUL || lm == LM_ADD || lm == LM_SUB) fillLayerMask(idx, 255);
}

bool TPaper::chkOldMaskMode(int32_t idx, TLayerMode lm) {
    // The result tells whether the older drawing procedures are in use, not whether the layer was
    // changed: it is true for a mode that setOldMaskMode ignores as well.
    if (isDrawProcNew()) return false;
    setOldMaskMode(idx, lm);
    return true;
}

// ---- masks and pen shape ----

int32_t TPaper::getActiveMaskIndex() const {
    return m_lists.maskMngr != nullptr ? m_lists.maskMngr->curIndex : -1;
}

CMaskData* TPaper::getActiveMaskData() const {
    return m_lists.maskMngr != nullptr ? m_lists.maskMngr->getActiveMask() : nullptr;
}

uint32_t TPaper::layerModeBgColor(int32_t idx) const {
    const CLayerData* const ld = getLayerData(idx);
    // A missing layer is passed on as mode 0xFFFFFFFF, leaving the choice of colour to
    // getLayerModeBgColor.
    return getLayerModeBgColor(ld != nullptr ? uint32_t(ld->mode) : 0xFFFFFFFFu);
}

CBlockVMTC* TPaper::strokeLayerImage(int32_t idx) const {
    const CLayerData* const ld = getLayerData(idx);
    return ld != nullptr ? ld->imageTC.get() : nullptr;
}

bool TPaper::isEventPlaying() const {
    return m_ownerDW != nullptr && m_ownerDW->eventPlaying();
}

int32_t TPaper::getEventFileVersion() const {
    return m_lists.eventMngr != nullptr ? m_lists.eventMngr->getFileVersion() : 255;
}

uint32_t TPaper::activeMaskEffect(int32_t x, int32_t y, uint32_t a) const {
    const CMaskData* const md = getActiveMaskData();
    // Without a mask the value passes through unchanged.
    if (!hasMask(md)) return a;
    const CLayerData* const ld = getActiveLayerData();
    const TPoint lp = ld != nullptr ? ld->viewPos : TPoint{0, 0};
    // Takes a point of the active layer to the paper and from there into the mask. With the
    // layer's viewPos.X at -10, the mask's at 5 and x = 3, the point lies at 13 on the paper and
    // at 18 in the mask. The sum runs in 64 bits and is clamped, because positions may hold
    // extreme values.
    return md->effectMask(clampToInt32(int64_t(x) + md->viewPos.X - lp.X),
                          clampToInt32(int64_t(y) + md->viewPos.Y - lp.Y), a);
}

const IEvPenShapeObj* TPaper::GetActivePenShapeObj() const {
    // The palette holds the user's current nib, which is not applied to strokes played from an
    // event file.
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return nullptr;
    const IPaperToolPalette* tool = toolPalette();
    return tool != nullptr ? tool->GetSelectPenNibObjRef() : nullptr;
}

// ---- view point and rotation ----

void TPaper::SetDrawPoint(int32_t dx, int32_t dy) {
    m_view.m_dx = dx;
    m_view.m_dy = dy;
}

void TPaper::SetViewPoint(int32_t vx, int32_t vy) {
    m_view.m_vx = vx;
    m_view.m_vy = vy;
}

void TPaper::SetViewRotPoint(float x, float y) {
    m_view.m_vrX = x;
    m_view.m_vrY = y;
}

// Brings the angle into the range above -360 up to and including 0: 90 becomes -270 and -450
// becomes -90. The radians, sine and cosine are then derived from that value, so the members of
// the view stay in step.
void TPaper::SetViewDegree(float deg) {
    // A huge angle would take long to bring into range step by step; its remainder is the same.
    if (std::fabs(deg) > 720.0f) deg = std::fmod(deg, 360.0f);
    while (deg > 0) deg -= 360.0f;
    while (deg <= -360.0f) deg += 360.0f;
    m_view.m_degree = deg;
    m_view.m_vr = static_cast<float>((long double)deg * std::numbers::pi_v<long double> / 180);
    // Quarter turns get exact values. Computed from the rounded radians, the cosine at -90 would
    // be a tiny number other than 0 and the exact right angle would be lost.
    if (deg == 0.0f) {
        m_view.m_sin = 0.0f;
        m_view.m_cos = 1.0f;
    } else if (deg == -90.0f) {
        m_view.m_sin = -1.0f;
        m_view.m_cos = 0.0f;
    } else if (deg == -180.0f) {
        m_view.m_sin = 0.0f;
        m_view.m_cos = -1.0f;
    } else if (deg == -270.0f) {
        m_view.m_sin = 1.0f;
        m_view.m_cos = 0.0f;
    } else {
        m_view.m_sin = static_cast<float>(std::sin((long double)m_view.m_vr));
        m_view.m_cos = static_cast<float>(std::cos((long double)m_view.m_vr));
    }
}

// Takes radians as given: unlike SetViewDegree it neither brings the angle into a range nor sets
// exact values for quarter turns.
void TPaper::SetViewRot(float rot) {
    m_view.m_vr = rot;
    m_view.m_degree = static_cast<float>((long double)rot * 180 / std::numbers::pi_v<long double>);
    m_view.m_sin = static_cast<float>(std::sin((long double)rot));
    m_view.m_cos = static_cast<float>(std::cos((long double)rot));
}

void TPaper::AddViewRotPoint(float x, float y) {
    // The offset (x, y) is turned by the view angle and subtracted from the rotation point, and
    // each result is rounded to a whole number. At -90 degrees (sine -1, cosine 0) an offset of
    // (10, 0) leaves m_vrX as it was, apart from the rounding, and adds 10 to m_vrY.
    const double s = m_view.m_sin, c = m_view.m_cos;
    m_view.m_vrX =
        static_cast<float>(std::nearbyint(double(m_view.m_vrX) - (double(x) * c - double(y) * s)));
    m_view.m_vrY =
        static_cast<float>(std::nearbyint(double(m_view.m_vrY) - (double(x) * s + double(y) * c)));
}

// ---- grid ----

void TPaper::SetGrid(bool vis, int32_t w, int32_t h, bool mk) {
    (void)mk;
    m_view.m_visGrid = vis;
    // Sides below 3, including zero and negative ones, become 2, so showGrid has a positive
    // divisor.
    m_view.m_gridSize = {w < 3 ? 2 : w, h < 3 ? 2 : h};
    platform::WaitCursorScope wait;
    invalidateView(false);
}

void TPaper::dispatchGridSize(bool mk) {
    const sSize g = AppProfile().gridSize;
    SetGrid(m_view.m_visGrid, g.x, g.y, mk);
}

void TPaper::showGrid(const sBox& box) {
    if (!m_view.m_visGrid || m_images.m_vram == nullptr || m_view.m_gridSize.x <= 0 ||
        m_view.m_gridSize.y <= 0)
        return;
    // Has to precede the lines, since they are drawn straight into m_vram.
    composePendingView();
    const uint32_t col = AppProfile().GridColor;
    // The top byte of the colour is its opacity: 0x80C0C0C0 gives 128. It is used at both ends of
    // each line.
    const int32_t a = static_cast<int32_t>(col >> 24);
    sRect r{box.x, box.y, clampToInt32(int64_t(box.x) + box.w),
            clampToInt32(int64_t(box.y) + box.h)};
    // Clipping also narrows r to the image, so the loops stay inside it; a box wholly outside
    // draws nothing.
    if (!m_images.m_vram->clipping(r)) return;
    // With the canvas colour hidden the composed view may hold transparent pixels, which are first
    // laid over white so that the lines show on them.
    const fptrPixelPut4core put = m_view.bVisCanvasCol ? &pixelPutBlend : &pixelPutOverWhite;
    for (int32_t x = r.x0; x < r.x1; ++x) {
        // Lines sit at multiples of the grid size counted from the image's origin, not from the
        // box. With a grid of 16, a box from 20 to 50 gets lines at 32 and 48, so repainting a
        // part lines up with the rest.
        if (x % m_view.m_gridSize.x == 0)
            m_images.m_vram->drawLine(x, r.y0, a, x, r.y1 - 1, a, col, put);
    }
    for (int32_t y = r.y0; y < r.y1; ++y) {
        if (y % m_view.m_gridSize.y == 0)
            m_images.m_vram->drawLine(r.x0, y, a, r.x1 - 1, y, a, col, put);
    }
}

void TPaper::showGrid() {
    if (m_images.m_vram == nullptr) return;
    sBox all;
    m_images.m_vram->getBox(all);
    showGrid(all);
}

// ---- canvas ----

bool TPaper::switchVisCanvasColor(bool sw, bool bg, bool updt) {
    // The switches work only on a plain white canvas (0xFFFFFF); with another colour the call is
    // refused. False also means that neither flag would change, and nothing is repainted then.
    if (m_canvas.m_canvascolor != 0xFFFFFFu) return false;
    if (sw == m_view.bVisCanvasCol && bg == m_view.bVisBGPat) return false;
    m_view.bVisCanvasCol = sw;
    m_view.bVisBGPat = bg;
    if (updt) {
        platform::WaitCursorScope wait;
        dispatchCanvasView(ActiveLayer());
    }
    return true;
}

bool TPaper::switchVisCanvasColor(bool sw) {
    return switchVisCanvasColor(sw, m_view.bVisBGPat, true);
}

bool TPaper::switchVisBGPattern(bool bg) {
    platform::WaitCursorScope wait;
    return switchVisCanvasColor(m_view.bVisCanvasCol, bg, true);
}

bool TPaper::changePaperColor(uint32_t color) {
    // Only the colour is stored; a caller that wants it seen must ask for the repaint itself.
    m_canvas.m_canvascolor = color;
    return true;
}

void TPaper::dispatchCanvasView(int32_t idx) {
    // The window paints the view again from the composed image.
    (void)idx;
    invalidateView(false);
}

void TPaper::invalidateView(bool clr) {
    if (m_ownerDW != nullptr) m_ownerDW->invalidate(clr);
}

// ---- error handlers ----

void TPaper::err_stdHandler() {
    showWarningMsg(kMsgPaperException);
    // The second message needs an exception being handled, so this must be called from within a
    // catch block; elsewhere only the general message appears.
    if (const std::exception_ptr ep = std::current_exception()) {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            // Only exceptions derived from std::exception carry a text; others are swallowed below
            // after the general message.
            showWarningMsg(e.what());
        } catch (...) {
        }
    }
}

void TPaper::err_memHandler() {
    showWarningMsg(kMsgPaperNoMemory);
}

// ---- what the recorder reads ----

bool TPaper::getLayerSize(int32_t idx, sSize& size) const {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    // A layer without an image reports 0 x 0 and still counts as found; false is kept for a
    // missing layer.
    size = ld->imageTC != nullptr ? ld->imageTC->getImageSize() : sSize{0, 0};
    return true;
}

bool TPaper::getLayerAttr(int32_t idx, SEvLayerAttr& attr) const {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    attr.mode = static_cast<uint8_t>(ld->mode);
    attr.trans = ld->trans;
    attr.visible = ld->visible;
    attr.maskProtected = ld->maskProtected;
    attr.clipping = ld->underLyrClip;
    attr.dither = ld->ditherEnable;
    return true;
}

sRGBA TPaper::calcGradColor(TPoint pos) const {
    return m_selection.m_grad != nullptr ? m_selection.m_grad->getColor(pos) : sRGBA{};
}

void TPaper::getGradationFX(TPoint& p0, TPoint& p1) const {
    m_selection.m_grad->getPosFX(p0, p1);
}

void TPaper::getGradType(SGradAttr& attr) const {
    attr = m_selection.m_grad->getGradAttr();
}

bool TPaper::switchPaintLevel(ePaintLevel level) {
    // Refused before anything is switched, so the drawing procedures, the stroke manager and the
    // recorded level stay as they were.
    if (level > m_strokes.maxPaintLevel) return false;
    switch (level) {
        case PAINT_LEVEL_pV2:
            useDrawProcPV2();
            // Levels 2 and 4 share one stroke manager and differ only in the drawing procedures
            // chosen above.
            m_strokes.strokeMngr = m_strokes.strokeMngr4.get();
            break;
        case PAINT_LEVEL_pV4:
            useDrawProcPV4();
            m_strokes.strokeMngr = m_strokes.strokeMngr4.get();
            break;
        case PAINT_LEVEL_pV5:
            useDrawProcPV5();
            m_strokes.strokeMngr = m_strokes.strokeMngr5.get();
            break;
        default:
            return false;
    }
    // Runs after strokeMngr has been set, so it works with the manager of the new level.
    dispatchStrokeMngr(false);
    m_strokes.actPaintLevel = level;
    return true;
}

bool TPaper::getStrokeParam(SStrokeParam& param) const {
    // Without a current stroke manager param is left untouched.
    if (m_strokes.strokeMngr == nullptr) return false;
    m_strokes.strokeMngr->getParam(param);
    return true;
}
