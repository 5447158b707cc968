/*
 * Carries Qt events into the document core and brings the core's results back to the screen.
 * Painting copies the back buffer, then lays the ants, the corner between the bars and the brush
 * outline on top. Mouse and key events go to the core first and to afterInput second, which paints
 * the gathered region and follows the core's cursor, timer and beep count. Scrolling by bar or
 * arrow key runs through scrollBy to the view, and scrollBarsChanged copies the view's state back
 * into the bars, with m_syncing keeping the two directions apart.
 */
#include "shell/qt/drawwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <vector>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/paper.h"
#include "foundation/helpers.h"
#include "palette/toolformstate.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/qt/qtcursorhost.h"
#include "platform/qt/qtdisplayimage.h"
#include "platform/qt/qtkeystate.h"
#include "platform/tickclock.h"
#include "shell/cursortable.h"
#include "shell/qt/mainform.h"

namespace {

// Takes 0x00RRGGBB, so 0xFF8000 gives red 255, green 128, blue 0; the top byte is ignored.
QColor fromPixel(uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// The marching ants drawn on the window through a painter.  A line stops short of its end
// point, as the platform's lines do.
class CPainterAntDC final : public IAntDC {
  public:
    explicit CPainterAntDC(QPainter& p) : m_p(p) {}
    void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
        m_p.setPen(fromPixel(colorRefPixel(colour)));
        m_p.drawPoint(x, y);
    }
    // The handle is the pen's index plus one, which leaves 0 free to mean that no pen is selected.
    // Pens stay in the vector until this object goes, so a handle keeps its meaning even after
    // DeleteObject.
    AntPenHandle CreatePen(int32_t width, uint32_t colour) override {
        m_pens.emplace_back(fromPixel(colorRefPixel(colour)), std::max(width, 1));
        return AntPenHandle(m_pens.size());
    }
    AntPenHandle SelectObject(AntPenHandle pen) override {
        const AntPenHandle old = m_selected;
        m_selected = pen;
        return old;
    }
    void DeleteObject(AntPenHandle) override {}
    void MoveToEx(int32_t x, int32_t y) override { m_at = QPoint(x, y); }
    void LineTo(int32_t x, int32_t y) override {
        // With handle 0 or an unknown one the painter keeps the pen it has, which may be the one
        // SetPixel set last.
        if (m_selected >= 1 && m_selected <= m_pens.size()) m_p.setPen(m_pens[m_selected - 1]);
        const QPoint to(x, y);
        const QPoint d = to - m_at;
        // A line of no length draws nothing, and the test also keeps n from being 0 in the
        // division below.
        if (d.x() != 0 || d.y() != 0) {
            // One pixel short of the end along the major axis.
            const int n = std::max(std::abs(d.x()), std::abs(d.y()));
            // From (0,0) to (10,5) n is 10 and the last point is (9,4), since 5 * 9 / 10 rounds
            // down to 4.
            const QPoint last(m_at.x() + d.x() * (n - 1) / n, m_at.y() + d.y() * (n - 1) / n);
            m_p.drawLine(m_at, last);
        }
        // The current point becomes the full end, not the shortened one, so a chain of lines meets
        // without gaps or pixels drawn twice.
        m_at = to;
    }

  private:
    // The platform colour 0x00BBGGRR as 0x00RRGGBB.
    static uint32_t colorRefPixel(uint32_t c) {
        // Swaps the outer bytes and keeps the middle one: 0x00112233 becomes 0x00332211.
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    QPainter& m_p;
    std::vector<QPen> m_pens;
    AntPenHandle m_selected = 0;
    QPoint m_at;
};

void applyBar(QScrollBar* q, const SViewScrollBar& b) {
    q->setVisible(b.visible);
    // A hidden bar keeps its old geometry and range; they are set again when it is next shown.
    if (!b.visible) return;
    q->setGeometry(b.left, b.top, b.width, b.height);
    // The last position is the one where the page ends at max: with max 999 and page 200 it is
    // 800. A page of 0 lets the thumb run to max itself.
    const int top = b.page > 0 ? std::max(0, b.max - b.page + 1) : b.max;
    q->setRange(0, top);
    q->setPageStep(std::max(b.page, b.largeChange));
    q->setSingleStep(std::max(b.smallChange, 1));
    q->setValue(b.position);
}

}  // namespace

TDrawWindow::TDrawWindow(TMainForm* main, IPaperMainWindow* app, CToolFormState* palette,
                         platform::ITickClock* clock, QWidget* parent)
    : QWidget(parent), m_main(main), m_palette(palette) {
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Moves arrive without a button held too, which the brush outline needs to follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("DrawWindow"));
    // Cursor 5, the selection cursor.
    if (auto* host = dynamic_cast<platform::QtCursorHost*>(&platform::cursorHost()))
        setCursor(host->cursorFor(kFirstCursorSlot));
    // The core receives this window as its shell before m_core and the bars are set, so its
    // constructor must not call back into methods that use them.
    m_core = std::make_unique<CDrawWindowCore>(app, palette, *this,
                                               clock != nullptr ? *clock : platform::tickClock());
    // The core gets the address of the main window's flag, not a copy of its value, so a later
    // change of the flag can be seen through it.
    if (main != nullptr) m_core->setModalLoopFlag(&main->core().bModalLoop());
    m_bar1 = new QScrollBar(Qt::Horizontal, this);
    m_bar2 = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* b : {m_bar1, m_bar2}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        b->setCursor(Qt::ArrowCursor);
    }
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so barAction can still replace the position.
    connect(m_bar1, &QScrollBar::actionTriggered, this,
            [this](int a) { barAction(m_bar1, true, a); });
    connect(m_bar2, &QScrollBar::actionTriggered, this,
            [this](int a) { barAction(m_bar2, false, a); });
    connect(m_bar1, &QScrollBar::sliderReleased, this, [this] { barReleased(m_bar1, true); });
    connect(m_bar2, &QScrollBar::sliderReleased, this, [this] { barReleased(m_bar2, false); });
    // Ten ticks a second; afterInput starts and stops the timer as the core's input state asks.
    m_autoScroll.setInterval(100);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        m_core->TimerAutoScrollTimer();
        afterInput();
    });
    resize(320, 240);
    // Qt holds back the resize event of a widget not yet shown, so the core is told its first size
    // directly.
    m_core->resize(sSize{width(), height()});
}

TDrawWindow::~TDrawWindow() {
    // The palette may already point to another window's core, which must stay. This has to happen
    // while m_core still exists, as the members are destroyed after this body.
    if (m_palette != nullptr && m_palette->FWindow() == m_core.get()) m_palette->SetWindow(nullptr);
}

QImage TDrawWindow::canvasImage() const {
    const QImage wrap = platform::wrapDisplayImage(m_core->backBuffer());
    if (wrap.isNull()) return {};
    // Flipped top to bottom only; the columns keep their order.
    return wrap.mirrored(false, true);
}

// ---- IDrawWindowShell ----

void TDrawWindow::captionChanged() {
    setWindowTitle(QString::fromStdString(m_core->shownCaption()));
    Q_EMIT captionUpdated(this);
}

void TDrawWindow::invalidateClient(const TRect* r) {
    // The right and bottom edges are exclusive: Left 10 and Right 30 give a width of 20. No
    // rectangle means the whole client area.
    const QRect q =
        r == nullptr ? rect() : QRect(r->Left, r->Top, r->Right - r->Left, r->Bottom - r->Top);
    update(q);
    // The area is noted beside Qt's own update queue so that afterInput can paint it at once;
    // paintEvent takes out what it has painted.
    m_pending += q;
}

void TDrawWindow::paintNow() {
    if (isVisible()) repaint();
}

bool TDrawWindow::isNormalWindow() const {
    // The maximized or minimized state belongs to the surrounding frame when there is one, so the
    // parent is asked before the widget itself.
    const QWidget* frame = parentWidget() != nullptr ? parentWidget() : this;
    return !frame->isMaximized() && !frame->isMinimized();
}

void TDrawWindow::formSizeCorrect(bool mv) {
    if (m_main != nullptr) m_main->placeChild(*this, mv);
}

void TDrawWindow::scrollBarsChanged() {
    // barAction returns at once while this is set, so writing the view's state into the bars
    // cannot come back as a new scroll.
    m_syncing = true;
    applyBar(m_bar1, m_core->view().scrollBar1());
    applyBar(m_bar2, m_core->view().scrollBar2());
    m_syncing = false;
}

bool TDrawWindow::askYesNo(const std::string& text) {
    // Any answer other than Yes counts as a refusal.
    return askConfirm(text, mbYes | mbNo) == mrYes;
}

bool TDrawWindow::askOkCancel(const std::string& text) {
    return askConfirm(text, mbOK | mbCancel) == mrOk;
}

// ---- events ----

void TDrawWindow::paintEvent(QPaintEvent* e) {
    ++m_paints;
    // Whatever Qt repaints by itself needs no second painting in afterInput.
    m_pending -= e->region();
    QPainter p(this);
    const QImage wrap = platform::wrapDisplayImage(m_core->backBuffer());
    // Without a back buffer there is only the workspace colour to show, and no overlay is drawn.
    if (wrap.isNull()) {
        p.fillRect(e->rect(), fromPixel(kWorkspaceColor));
        return;
    }
    platform::drawDisplayImage(p, e->rect().topLeft(), wrap, e->rect());
    CPainterAntDC ants(p);
    if (m_core->enabled()) m_core->paper().showAnts(&ants, m_core->clnSize());
    const TDrawWindowView& v = m_core->view();
    // With both bars shown, the square where they meet belongs to neither and would keep canvas
    // pixels. It takes its left and width from the vertical bar and its top and height from the
    // horizontal one.
    if (v.scrollBar1().visible && v.scrollBar2().visible && v.isUpright()) {
        p.fillRect(QRect(v.scrollBar2().left, v.scrollBar1().top, v.scrollBar2().width,
                         v.scrollBar1().height),
                   palette().button());
    }
    if (m_core->ghostVisible()) {
        const TRect& g = m_core->ghostRect();
        // Combining the pen with the pixels below keeps the outline visible on light and dark
        // areas alike. The mode stays set on the painter, so anything drawn after the ellipse
        // would be combined too.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(fromPixel(kBrushGhostColor));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's size, hence the minus 1:
        // Left 10 and Right 31 give a width of 20 and cover columns 10 to 30.
        p.drawEllipse(QRect(g.Left, g.Top, g.Right - g.Left - 1, g.Bottom - g.Top - 1));
    }
}

void TDrawWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The core takes the new size before the bars are read from its view, otherwise they would be
    // placed for the old one.
    m_core->resize(sSize{width(), height()});
    scrollBarsChanged();
}

void TDrawWindow::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    // A purely sideways turn has a vertical delta of 0 and does nothing.
    if (delta == 0 || !m_core->enabled()) return;
    // The keys and buttons held as the event reports them.
    int32_t bits = 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier) bits |= SHIFT_BIT_SHIFT;
    if (m & Qt::AltModifier) bits |= SHIFT_BIT_ALT;
    if (m & Qt::ControlModifier) bits |= SHIFT_BIT_CTRL;
    const Qt::MouseButtons b = e->buttons();
    if (b & Qt::LeftButton) bits |= SHIFT_BIT_LBUTTON;
    if (b & Qt::RightButton) bits |= SHIFT_BIT_RBUTTON;
    if (b & Qt::MiddleButton) bits |= SHIFT_BIT_MBUTTON;
    m_core->view().mouseWheel(delta, bits);
    scrollBarsChanged();
    e->accept();
}

void TDrawWindow::keyPressEvent(QKeyEvent* e) {
    // The view tries the key first, and the core then hears of it in either case, together with
    // whether it was used. A disabled core skips the view keys.
    const bool taken = m_core->enabled() && viewKey(e);
    const int32_t vk =
        platform::QtKeyState::virtualKeyOf(e->key(), e->modifiers(), e->nativeVirtualKey());
    // Bit 30 of the key data: the key was down before (a repeat).
    m_core->keyDown(vk, e->isAutoRepeat() ? 0x40000000u : 0u, taken);
    afterInput();
    // Unused keys go to the base class, which lets them travel on to the parent widget.
    if (!taken) return QWidget::keyPressEvent(e);
    scrollBarsChanged();
    e->accept();
}

bool TDrawWindow::viewKey(QKeyEvent* e) {
    TDrawWindowView& v = m_core->view();
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    switch (e->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Without Ctrl the zoom keys are reported as not taken and go on like any other key.
            if (!ctrl) return false;
            v.doZoom(true);
            return true;
        case Qt::Key_Minus:
            if (!ctrl) return false;
            v.doZoom(false);
            return true;
        case Qt::Key_0:
            if (!ctrl) return false;
            v.ZoomReset(false);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Taken without a bar, as before: the arrows do not leave the window.
            if (v.scrollBar1().visible)
                scrollBy(true, e->key() == Qt::Key_Left ? scLineUp : scLineDown, 0);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (v.scrollBar2().visible)
                scrollBy(false, e->key() == Qt::Key_Up ? scLineUp : scLineDown, 0);
            return true;
        default:
            return false;
    }
}

void TDrawWindow::keyReleaseEvent(QKeyEvent* e) {
    m_core->keyUp();
    afterInput();
    QWidget::keyReleaseEvent(e);
}

// ---- the pointer ----

namespace {

// Other buttons return false and leave out unchanged; the callers then hand the event to the base
// class.
bool buttonOf(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
        case Qt::LeftButton:
            out = mbtLeft;
            return true;
        case Qt::RightButton:
            out = mbtRight;
            return true;
        case Qt::MiddleButton:
            out = mbtMiddle;
            return true;
        default:
            return false;
    }
}

sPos clientPoint(const QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    return sPos{at.x(), at.y()};
}

}  // namespace

// Modifiers come from the platform's key state, buttons from the event. On a release Qt's button
// set no longer holds the released button, which is why the handlers pass that one separately.
int32_t TDrawWindow::shiftState(Qt::MouseButtons buttons) {
    using namespace platform;
    int32_t bits = 0;
    if (isKeyPressed(VK_SHIFT)) bits |= SHIFT_BIT_SHIFT;
    if (isKeyPressed(VK_MENU)) bits |= SHIFT_BIT_ALT;
    if (isKeyPressed(VK_CONTROL)) bits |= SHIFT_BIT_CTRL;
    if (buttons & Qt::LeftButton) bits |= SHIFT_BIT_LBUTTON;
    if (buttons & Qt::RightButton) bits |= SHIFT_BIT_RBUTTON;
    if (buttons & Qt::MiddleButton) bits |= SHIFT_BIT_MBUTTON;
    return bits;
}

void TDrawWindow::mousePressEvent(QMouseEvent* e) {
    TMouseButton b = mbtLeft;
    if (!buttonOf(e->button(), b)) return QWidget::mousePressEvent(e);
    // The main window's timer waits until the release.
    if (m_main != nullptr) m_main->holdTimer(true);
    updateClientOrigin();
    m_core->FormMouseDown(b, shiftState(e->buttons()), clientPoint(e));
    afterInput();
    e->accept();
}

void TDrawWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b = mbtLeft;
    if (!buttonOf(e->button(), b)) return QWidget::mouseDoubleClickEvent(e);
    // Qt sends this event in place of the second press, so the timer must be held here as well;
    // the release that follows frees it.
    if (m_main != nullptr) m_main->holdTimer(true);
    m_core->FormMouseDown(b, shiftState(e->buttons()) | SHIFT_BIT_DOUBLE, clientPoint(e));
    afterInput();
    e->accept();
}

void TDrawWindow::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b = mbtLeft;
    if (!buttonOf(e->button(), b)) return QWidget::mouseReleaseEvent(e);
    if (m_main != nullptr) m_main->holdTimer(false);
    const sPos at = clientPoint(e);
    m_core->FormMouseUp(b, shiftState(e->buttons()), &at);
    afterInput();
    e->accept();
}

void TDrawWindow::updateClientOrigin() {
    // Read anew before presses and moves, because the window may have been moved or its frame
    // dragged in between.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_core->setClientOrigin(sPos{origin.x(), origin.y()});
}

void TDrawWindow::afterInput() {
    // A stroke begun or ended changes what the commands may do: their keys follow at once,
    // not at the next timer tick.
    if (m_main != nullptr) m_main->updateFileMenu();
    if (!m_pending.isEmpty()) {
        const QRegion r = m_pending;
        // Emptied before the repaint, so an area invalidated while painting is kept for the next
        // call instead of being wiped. A hidden window just drops the region, as Qt paints it in
        // full when it is shown.
        m_pending = QRegion();
        if (isVisible()) repaint(r);
    }
    const SDrawInput& in = m_core->input();
    if (in.cursorSlot != m_cursorSlot) {
        m_cursorSlot = in.cursorSlot;
        // A negative slot hides the pointer.
        if (m_cursorSlot < 0) {
            setCursor(Qt::BlankCursor);
        } else if (auto* host = dynamic_cast<platform::QtCursorHost*>(&platform::cursorHost())) {
            setCursor(host->cursorFor(m_cursorSlot));
        }
    }
    // Only a change touches the timer: starting a running QTimer begins its interval again, and
    // steady mouse moves would then keep the tick from ever coming.
    if (in.autoScrollTimer != m_autoScroll.isActive()) {
        if (in.autoScrollTimer) {
            m_autoScroll.start();
        } else {
            m_autoScroll.stop();
        }
    }
    // The core counts beeps and this compares totals, so a count going from 2 to 5 between two
    // calls sounds once.
    if (in.beeps != m_beeps) {
        m_beeps = in.beeps;
        QApplication::beep();
    }
}

void TDrawWindow::mouseMoveEvent(QMouseEvent* e) {
    updateClientOrigin();
    m_core->FormMouseMove(shiftState(e->buttons()), clientPoint(e));
    afterInput();
    // A window without a palette behaves as if the tskDrawLocus tool were chosen.
    const TToolSubKind s = m_palette != nullptr ? m_palette->FToolSubMode() : tskDrawLocus;
    const QPoint at = e->position().toPoint();
    if (m_core->enabled() &&
        ((s == tskDrawLocus && AppProfile().BrushGhost) || s == tskChangePenSize)) {
        // The BrushGhost setting matters only for tskDrawLocus; tskChangePenSize shows the outline
        // regardless.
        m_core->DrawBrushGhost(at.x(), at.y(), true);
    }
    QWidget::mouseMoveEvent(e);
}

void TDrawWindow::closeEvent(QCloseEvent* e) {
    if (m_core->closeQuery()) {
        e->accept();
    } else {
        // Ignoring the event keeps the window open. An accepted close only hides the widget, since
        // deletion on close is off.
        e->ignore();
    }
}

void TDrawWindow::leaveEvent(QEvent* e) {
    // No more moves arrive once the pointer is outside, so the outline would stay behind at its
    // last place.
    m_core->EraseBrushGhost();
    QWidget::leaveEvent(e);
}

// ---- scroll bars ----

void TDrawWindow::barAction(QScrollBar* bar, bool horizontal, int action) {
    // Turns Qt's slider actions into scroll codes. Both bars share the line and page codes, so a
    // step left is scLineUp and a step right scLineDown.
    if (m_syncing) return;
    EScrollCode code = scEndScroll;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            return;
    }
    scrollBy(horizontal, code, bar->sliderPosition());
    // The bar shows the position the view took, not the one Qt worked out.
    const TDrawWindowView& v = m_core->view();
    bar->setSliderPosition((horizontal ? v.scrollBar1() : v.scrollBar2()).position);
}

void TDrawWindow::barReleased(QScrollBar* bar, bool horizontal) {
    // Ends a drag: the moves before it came as scTrack, and this sends the resting place once as
    // scPosition before the bars are synchronised.
    scrollBy(horizontal, scPosition, bar->sliderPosition());
    scrollBarsChanged();
}

void TDrawWindow::scrollBy(bool horizontal, EScrollCode code, int32_t trackPos) {
    TDrawWindowView& v = m_core->view();
    const SViewScrollBar& sb = horizontal ? v.scrollBar1() : v.scrollBar2();
    // The bar's own state turns the code into a target position. The arrow keys pass 0 as trackPos
    // because they send line steps, not a thumb position.
    int32_t pos = sb.scrollTarget(code, trackPos);
    if (horizontal) {
        v.ScrollBar1Scroll(code, pos);
    } else {
        v.ScrollBar2Scroll(code, pos);
    }
}
