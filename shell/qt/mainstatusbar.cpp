/*
 * Ties the state of the status bar, held by the main form's core, to what Qt draws and clicks. A
 * changed part comes in through the listener and only schedules a repaint of its rectangle; the
 * paint then reads the text back from the state. A left click goes the other way: the state
 * decides what it means and supplies the menu's items, and the chosen item's index returns to the
 * state. The core pointer can turn null while the bar lives, so code that runs after construction
 * tests it first.
 */
#include "shell/qt/mainstatusbar.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

#include "shell/mainformcore.h"

TMainStatusBar::TMainStatusBar(CMainFormCore& core, QMdiArea* mdi, QWidget* parent)
    : QStatusBar(parent), m_core(&core), m_menu(new QMenu(this)) {
    setSizeGripEnabled(false);
    CStatusBarState& state = core.statusBar();
    state.setTabletWindow(static_cast<const QWidget*>(parent));
    // A negative part is the notice that the core is going: dropping the pointer keeps later
    // paints, clicks and the destructor away from it.
    state.setListener([this](int32_t part) {
        if (part < 0) {
            m_core = nullptr;
        } else {
            update(partRect(part));
        }
    });
    // The status tips of menus and actions: the long text of the hint.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (m_core != nullptr) m_core->outputStatusText(text.toStdString(), stiHint);
    });
    // However the menu closes, its kind is reset here, which is why clickPart hides the old menu
    // before it records the new kind.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_menuKind = smNone; });
    if (mdi != nullptr) {
        connect(mdi, &QMdiArea::subWindowActivated, this, [this] {
            if (m_core != nullptr && !m_core->destroying())
                m_core->statusBar().showActiveDocument();
        });
    }
    // The signal above reports only later changes, so the document already active is shown here.
    state.showActiveDocument();
}

// The listener holds this bar's address, so a state that outlives the bar must let go of it; with
// the core gone there is nothing to undo.
TMainStatusBar::~TMainStatusBar() {
    if (m_core == nullptr) return;
    m_core->statusBar().setListener(nullptr);
    m_core->statusBar().setTabletWindow(nullptr);
}

QSize TMainStatusBar::sizeHint() const {
    return QSize(QStatusBar::sizeHint().width(), fontMetrics().height() + 8);
}

// A zero minimum width lets the window shrink below the width of the parts.
QSize TMainStatusBar::minimumSizeHint() const {
    return QSize(0, fontMetrics().height() + 8);
}

// The left edge is the sum of the widths before the part: with widths 100, 50 and 80, part 2
// starts at 150 and is 80 wide.
QRect TMainStatusBar::partRect(int32_t part) const {
    if (part < 0 || part >= kStatusPartCount) return QRect();
    const auto widths = statusPartWidths(width());
    int32_t left = 0;
    for (int32_t i = 0; i < part; ++i) left += widths[size_t(i)];
    return QRect(left, 0, widths[size_t(part)], height());
}

QMenu* TMainStatusBar::openMenu() const {
    return m_menuKind != smNone && m_menu->isVisible() ? m_menu : nullptr;
}

void TMainStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window());
    if (m_core == nullptr) return;
    const CStatusBarState& state = m_core->statusBar();
    for (int32_t i = 0; i < kStatusPartCount; ++i) {
        const QRect r = partRect(i);
        if (r.isEmpty()) continue;
        const SStatusPartStyle style = statusPartStyle(i);
        if (style.bevel != sbNone) {
            // One-pixel bevel: light on the top and left edges when raised, dark when sunken.
            const QColor topLeft =
                style.bevel == sbRaised ? pal.light().color() : pal.dark().color();
            const QColor bottomRight =
                style.bevel == sbRaised ? pal.dark().color() : pal.light().color();
            // A part 100 wide and 20 high gets its bevel from x 0 to 98 and y 1 to 18, which
            // leaves a gap before the next part.
            const QRect b = r.adjusted(0, 1, -1, -1);
            p.setPen(topLeft);
            p.drawLine(b.topLeft(), b.topRight());
            p.drawLine(b.topLeft(), b.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(b.bottomLeft(), b.bottomRight());
            p.drawLine(b.topRight(), b.bottomRight());
        }
        const QRect t = r.adjusted(3, 1, -3, -1);
        // The clip must not outlast this part, or the next one's bevel would be cut off by it.
        p.save();
        p.setClipRect(t);
        p.setPen(pal.windowText().color());
        p.drawText(t, Qt::AlignVCenter | (style.centred ? Qt::AlignHCenter : Qt::AlignLeft),
                   QString::fromStdString(state.text(i)));
        p.restore();
    }
}

void TMainStatusBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QStatusBar::mousePressEvent(e);
        return;
    }
    const QPoint at = e->position().toPoint();
    clickPart(findStatusPart(sSize{width(), height()}, sPos{at.x(), at.y()}, nullptr));
}

void TMainStatusBar::clickPart(uint8_t part) {
    if (m_core == nullptr) return;
    CStatusBarState& state = m_core->statusBar();
    const EStatusMenu kind = state.click(part);
    if (kind == smNone) return;
    m_menu->hide();
    // Clearing deletes the actions the menu owns and their connections with them, so choices from
    // an earlier opening cannot fire again.
    m_menu->clear();
    const std::vector<SStatusMenuItem> items = state.menuItems(kind);
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* a = m_menu->addAction(QString::fromStdString(items[i].caption));
        a->setEnabled(items[i].enabled);
        a->setCheckable(true);
        a->setChecked(items[i].checked);
        const auto index = int32_t(i);
        connect(a, &QAction::triggered, this, [this, kind, index] {
            if (m_core != nullptr) m_core->statusBar().choose(kind, index);
        });
    }
    m_menuKind = kind;
    // Centred on the part's middle, the menu's top at the bar's top edge.
    const QRect r = partRect(part);
    m_menuPoint = mapToGlobal(QPoint(r.left() + r.width() / 2, 0));
    m_menu->ensurePolished();
    const int w = m_menu->sizeHint().width();
    // For a part at 200 that is 100 wide, the middle is 250, and a menu 120 wide starts at 190.
    // The call returns at once; the choice arrives later through triggered.
    m_menu->popup(m_menuPoint - QPoint(w / 2, 0));
}
