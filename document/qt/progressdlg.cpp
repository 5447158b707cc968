/*
 * Keeps a small progress window up to date from inside an operation that does not return to the
 * event loop. The host creates and starts each dialog; the dialog's repaint copies its texts and
 * percent into the form's widgets, then shows the form or pumps it. The host must be installed to
 * take effect, and its destructor undoes that installation.
 */
#include "document/qt/progressdlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include "document/qt/progresspump.h"

namespace {

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QLabel* makeLabel(QWidget* parent, int x, int y, int w, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(x, y, w, 13);
    return l;
}

}  // namespace

TProgressForm::TProgressForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(272, 88);
    m_label1 = makeLabel(this, 16, 12, 240, "Label1");
    m_label2 = makeLabel(this, 16, 36, 240, "Label2");
    m_label3 = makeLabel(this, 224, 61, 32, "100%");
    m_label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_bar = new QProgressBar(this);
    m_bar->setGeometry(16, 60, 205, 15);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
}

void TProgressForm::showCentred() {
    // The top-level window is taken because only its geometry is in screen coordinates; a child
    // widget's is relative to its parent.
    QWidget* owner = m_owner != nullptr ? m_owner->window() : QApplication::activeWindow();
    QRect r(QPoint(0, 0), size());
    QScreen* screen = owner != nullptr ? owner->screen() : QApplication::primaryScreen();
    if (owner != nullptr) r.moveCenter(owner->geometry().center());
    if (screen != nullptr) {
        const QRect s = screen->availableGeometry();
        // Left and top are corrected last, so they win when the screen is smaller than the form.
        // On a screen 200 wide starting at 0, moveRight(199) puts the 272-wide form at -72, and
        // moveLeft(0) then brings its left edge back.
        if (r.right() > s.right()) r.moveRight(s.right());
        if (r.bottom() > s.bottom()) r.moveBottom(s.bottom());
        if (r.left() < s.left()) r.moveLeft(s.left());
        if (r.top() < s.top()) r.moveTop(s.top());
    }
    setGeometry(r);
    show();
}

TQtProgressDlg::TQtProgressDlg(QWidget* owner) : m_form(std::make_unique<TProgressForm>(owner)) {}

TQtProgressDlg::~TQtProgressDlg() = default;

void TQtProgressDlg::repaint() {
    TProgressForm& f = *m_form;
    // The widgets are updated on every call, even one that returns without pumping, so the next
    // pump paints the newest values.
    f.setWindowTitle(qs(caption()));
    f.label1()->setText(qs(msg1()));
    f.label2()->setText(qs(msg2()));
    f.label3()->setText(qs(percentText()));
    f.progressBar()->setValue(getPercent());
    const auto now = std::chrono::steady_clock::now();
    if (isShown() && !f.isVisible()) {
        // A window manager (or a platform) that activates it anyway: the focus goes back
        // where it was, to a modal dialog among others.
        const QPointer<QWidget> active(QApplication::activeWindow());
        f.showCentred();
        m_lastPump = now;
        TProgressPump::pump(&f);
        if (active && QApplication::activeWindow() != active) active->activateWindow();
        return;
    }
    if (now - m_lastPump < std::chrono::milliseconds(30)) return;
    m_lastPump = now;
    TProgressPump::pump(&f);
}

TQtProgressHost::TQtProgressHost(QWidget* owner) : m_owner(owner) {}

TQtProgressHost::~TQtProgressHost() {
    if (!m_installed) return;
    // setProgressHost hands back the host it replaces. If that was a later host and not this one,
    // the second call reinstates it.
    IProgressHost* current = setProgressHost(m_previous);
    if (current != this) setProgressHost(current);
}

void TQtProgressHost::install() {
    IProgressHost* previous = setProgressHost(this);
    // A repeated install gets this object back as the previous host; storing it would make the
    // destructor reinstall a host that is being destroyed.
    if (previous != this) m_previous = previous;
    m_installed = true;
}

std::unique_ptr<IProgressWindow> TQtProgressHost::startProgressDlg(int32_t stp,
                                                                   const std::string& text,
                                                                   const std::string& text2) {
    auto dlg = std::make_unique<TQtProgressDlg>(m_owner);
    dlg->startWith(stp, text, text2);
    return dlg;
}
