/*
 * Filters the application's events, turns tablet events into messages and gives them to the main
 * core's AppMessage(). The core holds this object as its tablet host and asks it about windows.
 * activeTarget() has to run first: it stores the window in m_active, and windowAt(),
 * screenToClient() and clientSize() answer for that window, not for the target passed to them.
 * Packets the core does not take are remembered, so that the same packet is not read twice.
 */
#include "shell/qt/tabletfilter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTabletEvent>
#include <QWidget>

#include "platform/qt/qttabletevent.h"
#include "platform/tabletmessage.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"

TTabletFilter::TTabletFilter(TMainForm& main) : m_main(main) {
    // The host is set before the tablet can be opened below, so the core has it from the first
    // packet.
    m_main.core().setTabletHost(this);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { applicationActive(s == Qt::ApplicationActive); });
    // The signal reports changes alone, so an application that is already active needs its tablet
    // opened here.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) applicationActive(true);
}

TTabletFilter::~TTabletFilter() {
    // The filter goes first, so no packet is read while the host is being taken away.
    qApp->removeEventFilter(this);
    m_main.core().setTabletHost(nullptr);
    m_main.core().closeTablet();
}

void TTabletFilter::applicationActive(bool active) {
    if (active) {
        m_main.core().openTablet(&m_main);
    } else {
        m_main.core().closeTablet();
    }
}

// Qt offers an unaccepted tablet event to the parent widget next. It counts as the same packet if
// the receiver is an ancestor of the widget that left it and type, time, position and pressure are
// equal. A press left by a child at time 500 is skipped when its parent gets it with time 500, but
// a packet with time 508 is read. If that widget has been deleted, the QPointer is null and the
// packet is read.
bool TTabletFilter::isHandedOn(const QWidget& receiver, const QTabletEvent& e) const {
    return m_leftTo != nullptr && m_leftTo != &receiver && receiver.isAncestorOf(m_leftTo) &&
           m_leftType == e.type() && m_leftTime == e.timestamp() &&
           m_leftAt == e.globalPosition() && m_leftPressure == e.pressure();
}

bool TTabletFilter::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity: {
            bool handled = false;
            m_main.core().AppMessage(platform::tabletMessageOf(*static_cast<QTabletEvent*>(e)),
                                     handled);
            // Proximity events go on through Qt whatever the core answered.
            return false;
        }
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: {
            // A window hands its packets to the widget under the pen: they are read there.
            if (!watched->isWidgetType()) return false;
            auto* w = static_cast<QWidget*>(watched);
            auto* te = static_cast<QTabletEvent*>(e);
            if (isHandedOn(*w, *te)) return false;
            bool handled = false;
            if (m_main.core().AppMessage(platform::tabletMessageOf(*te), handled)) {
                // The dab on the screen in this same turn, as a mouse stroke's is.
                if (m_active != nullptr) m_active->afterInput();
                // A packet that was taken ends the earlier record, so later packets are not
                // compared with it.
                m_leftTo = nullptr;
                te->accept();
                return true;
            }
            m_leftTo = w;
            m_leftType = te->type();
            m_leftTime = te->timestamp();
            m_leftAt = te->globalPosition();
            m_leftPressure = te->pressure();
            return false;
        }
        default:
            return false;
    }
}

// The target is rebuilt at each call, so a pointer returned earlier is no longer valid after the
// next one. With no active draw window the old target is dropped too.
ITabletTarget* TTabletFilter::activeTarget() {
    m_active = m_main.activeDrawWindow();
    if (m_active == nullptr) {
        m_target.reset();
        return nullptr;
    }
    // The window may have moved since its last input: the pen's screen points are turned
    // into its client points with where it is now.
    m_active->updateClientOrigin();
    m_target.emplace(m_active->core());
    return &*m_target;
}

bool TTabletFilter::windowAt(const ITabletTarget&, sPos screen) const {
    // widgetAt() gives the topmost widget, so a point where something else covers the draw window
    // answers false.
    return m_active != nullptr && QApplication::widgetAt(QPoint(screen.X, screen.Y)) == m_active;
}

bool TTabletFilter::ownWindowActive() const {
    return QApplication::activeWindow() == &m_main;
}

sPos TTabletFilter::screenToClient(const ITabletTarget&, sPos screen) const {
    // Without an active window there is nothing to map to, and the point comes back unchanged.
    if (m_active == nullptr) return screen;
    const QPoint c = m_active->mapFromGlobal(QPoint(screen.X, screen.Y));
    return sPos{c.x(), c.y()};
}

sSize TTabletFilter::clientSize(const ITabletTarget&) const {
    return m_active != nullptr ? sSize{m_active->width(), m_active->height()} : sSize{};
}
