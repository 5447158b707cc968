/*
 * Joins a paper, its flow image, a view, a back buffer and, during playback, a driver into one
 * document window; what has to reach the screen or the user goes through m_shell. Changes of the
 * document arrive through the owner overrides, several of which call the headless base first and
 * then repaint m_backBuffer or ask the shell to invalidate. Playback goes from openEventFile
 * through repeated playStep calls to finishPlayback, which releases the driver. The palette may be
 * null and is tested before each use. Until m_bEnabled is set, only the background is painted.
 */
#include "shell/drawwindowcore.h"

#include <algorithm>
#include <cstdio>

#include "base/appprofile.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/view/viewrotate.h"
#include "events/eventmngr.h"
#include "palette/toolformstate.h"
#include "platform/tickclock.h"
#include "shell/playbackdriver.h"

// The counter is raised before use, so a counter of 0 gives the number 1.
std::string makeUntitledName(int32_t& counter) {
    ++counter;
    char buf[64];
    std::snprintf(buf, sizeof buf, "名称未設定 %d", counter);
    return buf;
}

// The caption at updating gets (1) and its equals count from 2 in list order: A, B, A, A with
// updating 2 becomes A (2), B, A (1), A (3). Other groups of equal captions are not numbered here.
std::vector<std::string> numberEqualCaptions(const std::vector<std::string>& base,
                                             size_t updating) {
    std::vector<std::string> out = base;
    if (updating >= base.size()) return out;
    const std::string& mine = base[updating];
    const auto equal = size_t(std::count(base.begin(), base.end(), mine));
    if (equal < 2) return out;
    out[updating] = mine + " (1)";
    int32_t n = 2;
    for (size_t i = 0; i < base.size(); ++i) {
        if (i == updating || base[i] != mine) continue;
        out[i] = mine + " (" + std::to_string(n++) + ")";
    }
    return out;
}

// Places step 24 pixels right and down, six in a row: with a palette width of 200 they run from
// (200, 0) to (320, 120) and start over. A child count of 1, 7, 13 and so on also restarts the
// row.
sPos cascadePlace(int32_t& cascadeIndex, int32_t childCount, int32_t paletteWidth) {
    if (childCount % 6 == 1) cascadeIndex = 0;
    const sPos at{paletteWidth + 24 * cascadeIndex, 24 * cascadeIndex};
    cascadeIndex = cascadeIndex + 1 >= 6 ? 0 : cascadeIndex + 1;
    return at;
}

sSize fittedWindowSize(sSize paper, const TFraction& zoom, sSize mainClient, sSize frame,
                       int32_t captionHeight) {
    // int(side x zoom) on the fraction, in 64 bits.
    const auto scaled = [&zoom](int32_t side) {
        // A fraction without a positive denominator counts as full size, which also avoids a
        // division by zero.
        if (zoom.Denominator <= 0) return int64_t(side);
        return int64_t(side) * zoom.Numerator / zoom.Denominator;
    };
    // With a main client 1200 wide, a frame of 4 and a paper of 800, zoom 1/2 gives 400 + 8 + 80 =
    // 488, while zoom 2/1 would give 1688 and is cut to 1196.
    const int64_t w = std::min<int64_t>(mainClient.x - frame.x, scaled(paper.x) + 2 * frame.x + 80);
    const int64_t h = std::min<int64_t>(mainClient.y - frame.y,
                                        scaled(paper.y) + captionHeight + 2 * frame.y + 80);
    return sSize{int32_t(std::max<int64_t>(w, 1)), int32_t(std::max<int64_t>(h, 1))};
}

CDrawWindowCore::CDrawWindowCore(IPaperMainWindow* app, CToolFormState* palette,
                                 IDrawWindowShell& shell, platform::ITickClock& clock)
    : m_app(app), m_palette(palette), m_shell(shell), m_clock(clock), m_backBuffer(true) {
    // The order matters: the flow image and the view are built on the paper, and the base's flow
    // and doc pointers are set before the view is made. Overrides such as clnSize use m_view
    // unchecked, so they work only once it exists.
    bgColor = kWorkspaceColor;
    m_paper = std::make_unique<TPaper>(this, app);
    m_flow = std::make_unique<TFlowImage>(m_paper.get());
    CHeadlessPaperOwner::flow = m_flow.get();
    doc = m_paper.get();
    m_view = std::make_unique<TDrawWindowView>(*m_paper, *this);
    clearViewCache();
    // The input follows the palette's tool from the start.
    if (m_palette != nullptr) m_palette->addToolListener(this);
    updateEventProcs(true);
    endAutoScroll();
}

CDrawWindowCore::~CDrawWindowCore() {
    // The listener goes first, so that the palette keeps no pointer to a dying window. A running
    // playback is finished while paper, view and back buffer still exist, because finishPlayback
    // repaints; the base's pointers are cleared before the objects they point to are destroyed.
    if (m_palette != nullptr) m_palette->removeToolListener(this);
    if (m_driver != nullptr) finishPlayback();
    clearViewCache();
    m_view.reset();
    doc = nullptr;
    CHeadlessPaperOwner::flow = nullptr;
    m_flow.reset();
    m_paper.reset();
}

std::string CDrawWindowCore::caption() const {
    std::string c = m_paper->GetCaption();
    if (modified) c += " *";
    return c;
}

bool CDrawWindowCore::isStrokingNow() const {
    if (nowStroking) return true;
    const CEventMngr* em = m_paper->eventMngr();
    return em != nullptr && em->isStroking();
}

bool CDrawWindowCore::syncObjects() {
    m_paper->syncStroke();
    return true;
}

// Whether an edit command may run now. With playOK alone playback does not matter; with needPause
// too, a running playback must be paused; without playOK nothing may be playing. Without netOK the
// paper must also be in PM_NORMAL. A yes is not a mere answer: it synchronises the pending stroke
// first, so the command starts on a settled document.
bool CDrawWindowCore::canAcceptEditCmd(bool netOK, bool playOK, bool needPause) {
    if (renderMode() || !m_paper->isDrawProcNew() || isStrokingNow() || isInKeyOnly() ||
        (m_modalLoop != nullptr && *m_modalLoop))
        return false;
    bool result = true;
    const bool plays = m_driver != nullptr && m_driver->isPlaying();
    if (!playOK || (needPause && plays)) {
        result = playOK ? (m_driver != nullptr && m_driver->isEventPlayPaused()) : !plays;
    }
    if (result && !netOK) result = m_paper->state().m_paperMode == PM_NORMAL;
    if (result) syncObjects();
    return result;
}

// ---- closing ----

bool CDrawWindowCore::closeQuery(const std::function<bool()>& save) {
    if (!canChangeView()) return false;
    // A locked document, or any document in render mode, closes without a question even when
    // modified.
    if (!isModified() || m_paper->lockedMode() || renderMode()) return true;
    const int32_t r =
        askConfirm("\"" + m_paper->fileName() + "\" は変更されています。\r保存しますか？",
                   mbYes | mbNo | mbCancel);
    if (r == mrNo) return true;
    // Yes closes only when the save succeeds; with no save function, or a failed save, the window
    // stays open.
    if (r == mrYes) return save != nullptr && save();
    return false;
}

// ---- sizing and painting ----

bool CDrawWindowCore::resize(sSize size) {
    // Both sides are kept at 1 or more, so the back buffer is never asked for an empty size. If it
    // still cannot be made, the view and client already hold the new size.
    size.x = std::max(size.x, 1);
    size.y = std::max(size.y, 1);
    m_view->setClientSize(size);
    client = size;
    if (!m_backBuffer.makeDC(size.x, size.y)) return false;
    if (!m_bEnabled) {
        fillBG(m_backBuffer, nullptr);
        m_shell.invalidateClient(nullptr);
        return true;
    }
    m_view->updateViewNow(true, nullptr);
    if (m_palette != nullptr) m_palette->SetClientSize(size);
    return true;
}

// Paints in layers: the background bands around the paper, then the document, then the grid on
// top. Another order would let the document cover the grid.
void CDrawWindowCore::paintBackBuffer() {
    if (!m_backBuffer.isEnable()) return;
    if (!m_bEnabled) {
        fillBG(m_backBuffer, nullptr);
        return;
    }
    for (const TRect& r : m_view->bgRects()) {
        if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
        const sRect band{r.Left, r.Top, r.Right, r.Bottom};
        fillBG(m_backBuffer, &band);
    }
    m_paper->blitVRAM(m_backBuffer.dc());
    showGrid(m_backBuffer);
}

void CDrawWindowCore::repaintNow() {
    // The brush outline is taken away for the repaint and comes back only if it was visible
    // before.
    const bool ghost = hideBrushGhost();
    paintBackBuffer();
    m_shell.invalidateClient(nullptr);
    m_shell.paintNow();
    if (ghost) showBrushGhost();
}

void CDrawWindowCore::afterLoadFile() {
    // Must come before the refreshes, since a disabled window paints nothing but background.
    m_bEnabled = true;
    updateCaption(false);
    refreshAfterEvent(true, true, true);
    UpdateAll();
}

void CDrawWindowCore::UpdateAll() {
    m_paper->UpdateVRAM(true, true);
    m_view->UpdateView(true);
}

// The client area that box b covers, for a partial invalidate. A view that is not upright, or a
// box without a destination, gives the whole client. In an 800 x 600 client a destination at (-20,
// 10) of 100 x 50 gives 0, 10, 80, 60; one wholly outside gives an empty rectangle.
TRect CDrawWindowCore::clientRectOf(const sBox& b) const {
    const sSize cs = m_view->clnSize();
    const TRect all{0, 0, cs.x, cs.y};
    if (!m_view->isUpright()) return all;
    sBox d;
    if (!viewSTDDestBox(m_paper->viewState(), b, d)) return all;
    TRect r{std::max(d.x, 0), std::max(d.y, 0), std::min(d.x + d.w, cs.x),
            std::min(d.y + d.h, cs.y)};
    if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{};
    return r;
}

// ---- IPaperOwner ----

bool CDrawWindowCore::setModified(bool sw) {
    const bool was = CHeadlessPaperOwner::setModified(sw);
    // Setting the same state again does not trouble the shell; only a change adds or removes the
    // caption's star.
    if (was != sw) m_shell.captionChanged();
    return was;
}

void CDrawWindowCore::updateCaption(bool clr) {
    CHeadlessPaperOwner::updateCaption(clr);
    outputStatusParts(clr);
    // When clearing, the last shown caption is kept and the shell is not told.
    if (clr) return;
    m_shownCaption = caption();
    m_shell.captionChanged();
}

sSize CDrawWindowCore::clnSize() const {
    return m_view->clnSize();
}

bool CDrawWindowCore::eventPlaying() const {
    return playing;
}

bool CDrawWindowCore::smoothZoom() const {
    return m_view->smoothZoom();
}

void CDrawWindowCore::EraseBrushGhost() {
    // Only marks the area for repainting; the outline's position stays in m_ghostAt, from which
    // showBrushGhost can bring it back.
    if (!m_ghostVisible) return;
    m_ghostVisible = false;
    m_shell.invalidateClient(&m_ghostRect);
}

void CDrawWindowCore::invalidate(bool erase) {
    CHeadlessPaperOwner::invalidate(erase);
    paintBackBuffer();
    m_shell.invalidateClient(nullptr);
}

void CDrawWindowCore::updateViewPart(const sRect& r) {
    CHeadlessPaperOwner::updateViewPart(r);
    if (!m_backBuffer.isEnable() || m_backBuffer.dc() == nullptr) return;
    m_paper->updateViewPart(*m_backBuffer.dc(), r);
    const sBox box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    const TRect cr = clientRectOf(box);
    // A part scrolled out of sight has an empty rectangle and needs no repaint on screen.
    if (cr.Right > cr.Left && cr.Bottom > cr.Top) m_shell.invalidateClient(&cr);
}

void CDrawWindowCore::resetScrollBars() {
    m_view->resetScrollBars(nullptr);
    m_shell.scrollBarsChanged();
}

void CDrawWindowCore::refreshAfterEvent(bool formsize, bool prev, bool mk) {
    CHeadlessPaperOwner::refreshAfterEvent(formsize, prev, mk);
    // A changed paper size settles zoom or window size first, so that the view update below works
    // with the final geometry. Automatic zoom takes precedence; otherwise only a normal window is
    // resized.
    if (formsize) {
        if (m_view->CheckZoomAuto()) {
            m_view->ZoomAuto(false, (AppProfile().EnbAutoSize & 4) == 0);
        } else if (m_shell.isNormalWindow()) {
            m_shell.formSizeCorrect(false);
            m_view->initScrollPos();
        }
    }
    m_view->UpdateView(mk);
    m_shell.scrollBarsChanged();
    if (m_palette != nullptr) {
        if (formsize) {
            const sSize ps = m_paper->paperSize();
            m_palette->SetDisplaySize(this, ps.x, ps.y);
        }
        m_palette->UpdateLayerView();
        m_palette->UpdateMaskView();
    }
}

void CDrawWindowCore::convToCanvasPos(sPos& dst, const sPos& src) const {
    m_view->convToCanvasPos(dst, src);
}

bool CDrawWindowCore::askOkCancel(const std::string& text) {
    return m_shell.askOkCancel(text);
}

// ---- IDrawWindowViewHost ----

bool CDrawWindowCore::isNormalWindow() const {
    return m_shell.isNormalWindow();
}

void CDrawWindowCore::formSizeCorrect(bool mv) {
    m_shell.formSizeCorrect(mv);
}

bool CDrawWindowCore::hideBrushGhost() {
    const bool was = m_ghostVisible;
    EraseBrushGhost();
    return was;
}

void CDrawWindowCore::showBrushGhost() {
    DrawBrushGhost(m_ghostAt.X, m_ghostAt.Y, false);
}

void CDrawWindowCore::paletteDisplayCenter(sPos center) {
    if (m_palette != nullptr) m_palette->SetDisplayCenter(center);
}

void CDrawWindowCore::paletteDisplayScale(float zoom) {
    if (m_palette == nullptr) return;
    m_palette->SetDisplayScale(zoom);
    m_palette->updateGhostSize(zoom);
}

void CDrawWindowCore::paletteDisplayRotation(float degree) {
    if (m_palette != nullptr) m_palette->SetDisplayRotation(degree);
}

void CDrawWindowCore::paletteReverse(bool reversed) {
    if (m_palette != nullptr) m_palette->SetReverse(reversed);
}

// ---- the brush outline ----

void CDrawWindowCore::DrawBrushGhost(int32_t x, int32_t y, bool erase) {
    if (m_palette != nullptr && m_palette->grabberVisible()) return;
    // The old rectangle must be invalidated before m_ghostRect is overwritten, or the former
    // outline would stay on screen.
    if (erase && m_ghostVisible) m_shell.invalidateClient(&m_ghostRect);
    const sSize g = m_palette != nullptr ? m_palette->FGhostSize() : sSize{1, 1};
    m_ghostAt = sPos{x, y};
    // The ghost size reaches to both sides of the centre pixel, right and bottom exclusive: x =
    // 100 with a size of 5 gives 95 to 106, 11 pixels.
    m_ghostRect = TRect{x - g.x, y - g.y, x + g.x + 1, y + g.y + 1};
    m_ghostVisible = true;
    m_shell.invalidateClient(&m_ghostRect);
}

// ---- playback ----

bool CDrawWindowCore::openEventFile(const std::string& path, bool old) {
    // One playback at a time: a second open is refused while a driver exists.
    if (m_driver != nullptr) return false;
    m_driver = std::make_unique<CPlaybackDriver>(*m_paper, *this, m_clock, nullptr);
    const bool ok = old ? m_driver->openYHE(path) : m_driver->openPES(path);
    if (!ok) {
        m_driver.reset();
        installNoInputProcs();
        return false;
    }
    m_bEnabled = true;
    if (const CEventPlayer* player = m_driver->player(); player != nullptr && !old) {
        // Streams of version 32 on paint at level 5 with the player's renderers.
        std::string ext;
        beginHeadlessPlay(*this, *m_paper, *player, player->getPlayFileVersion(ext) >= 32);
    } else {
        // A stream of the old kind gets no headless play setup, so the flag that eventPlaying
        // answers with is set by hand.
        playing = true;
    }
    // A playback that is already over after opening is finished here, and the open still counts as
    // successful.
    if (!m_driver->isPlaying()) finishPlayback();
    return true;
}

// Plays at most one step per call; true asks for another call. The state is tested again after the
// step, so the step that ends playback also finishes it and answers false.
bool CDrawWindowCore::playStep() {
    if (m_driver == nullptr) return false;
    if (m_driver->isPlaying()) m_driver->playEventPES();
    if (m_driver->isPlaying()) return true;
    finishPlayback();
    return false;
}

void CDrawWindowCore::finishPlayback() {
    // The played document stays; the player and its renderers go, the stroke managers made
    // with them first.
    endHeadlessPlay(*this, *m_paper);
    m_driver.reset();
    // Painting resumes only with a main window and a paper that is ready; the caption and repaint
    // follow in either case.
    if (m_app != nullptr && m_paper->isReady()) m_paper->startPaintModePV5();
    updateCaption(false);
    repaintNow();
}

// ---- IPlaybackView ----

void CDrawWindowCore::fitToPaper() {
    m_bEnabled = true;
    refreshAfterEvent(true, true, true);
}

void CDrawWindowCore::setPlayMode(bool sw) {
    if (m_palette != nullptr) m_palette->SetPlayMode(sw);
}

void CDrawWindowCore::switchSmoothZoom(bool sw) {
    m_view->switchSmoothZoom(sw);
}

void CDrawWindowCore::updateLayerView() {
    if (m_palette != nullptr) m_palette->UpdateLayerView();
}

void CDrawWindowCore::updateMaskView() {
    if (m_palette != nullptr) m_palette->UpdateMaskView();
}

bool CDrawWindowCore::askYesNo(const std::string& text) {
    return m_shell.askYesNo(text);
}

void CDrawWindowCore::showReport(const TEventReportParam&) {
    // The report dialog comes with the playback windows; the report is counted.
    ++m_reportCount;
}
