#pragma once

// The document window: a widget in the main window's document area over CDrawWindowCore,
// which owns the document and decides everything.  The widget shows the core's back buffer
// (wrapped without a copy), the marching ants and the brush outline over it, places the two
// scroll bars where the view puts them, and forwards resizing, scroll bars, the wheel, the
// zoom keys and the pointer to the core.

#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/drawwindowcore.h"

class QScrollBar;
class TMainForm;

class TDrawWindow : public QWidget, public IDrawWindowShell {
    Q_OBJECT
  public:
    // main may be nullptr (a window on its own, for tests); clock: the times of playback
    // (nullptr: the machine's).
    TDrawWindow(TMainForm* main, IPaperMainWindow* app, CToolFormState* palette,
                platform::ITickClock* clock = nullptr, QWidget* parent = nullptr);
    ~TDrawWindow() override;

    CDrawWindowCore& core() { return *m_core; }
    const CDrawWindowCore& core() const { return *m_core; }
    QScrollBar* scrollBar1() const { return m_bar1; }  // horizontal
    QScrollBar* scrollBar2() const { return m_bar2; }  // vertical
    // The canvas as the window shows it now, client-sized (the back buffer the right way up,
    // without the overlays).
    QImage canvasImage() const;
    // The paint events the widget has run (a stroke's dab is painted within its mouse event).
    int paintsDone() const { return m_paints; }

    // ---- IDrawWindowShell ----
    void captionChanged() override;
    void invalidateClient(const TRect* r) override;
    void paintNow() override;
    bool isNormalWindow() const override;
    void formSizeCorrect(bool mv) override;
    void scrollBarsChanged() override;
    bool askYesNo(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;

    // The client area's screen position given to the core, which turns screen points of the
    // pen into client points with it.
    void updateClientOrigin();
    // After the core took an input event (of the mouse, the keys or the pen): what it
    // invalidated painted at once, its cursor, its auto-scroll timer and its beeps.
    void afterInput();

  Q_SIGNALS:
    // The window's caption changed (the main window numbers equal captions).
    void captionUpdated(TDrawWindow* window);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // The close query of the document (the frame's close button, the close command).
    void closeEvent(QCloseEvent* e) override;

  private:
    void barAction(QScrollBar* bar, bool horizontal, int action);
    void barReleased(QScrollBar* bar, bool horizontal);
    // One event of a bar (trackPos: the thumb's position) handed to the view.
    void scrollBy(bool horizontal, EScrollCode code, int32_t trackPos);
    // The zoom and scroll keys; whether the key was one of them.
    bool viewKey(QKeyEvent* e);
    // The shift state of the platform's key state with the buttons of the event.
    static int32_t shiftState(Qt::MouseButtons buttons);

    TMainForm* m_main;
    CToolFormState* m_palette;
    std::unique_ptr<CDrawWindowCore> m_core;
    QScrollBar* m_bar1 = nullptr;
    QScrollBar* m_bar2 = nullptr;
    bool m_syncing = false;
    QRegion m_pending;
    QTimer m_autoScroll;
    int32_t m_cursorSlot = 5;
    int32_t m_beeps = 0;
    int m_paints = 0;
};
