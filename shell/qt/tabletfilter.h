#pragma once

// The main window's tablet hook: an event filter on the application that turns the toolkit's
// tablet events into the tablet's messages for the main window's packet routing, and accepts
// the events the routing took (a press or move that painted, the release that ended the
// stroke), so that the toolkit does not repeat them as mouse events; the others go on to the
// widgets and reach them as mouse events.  It also answers what the routing asks of the
// window system, and opens the tablet while the application is active and closes it when the
// application loses the focus.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

#include "shell/drawwindowtablet.h"
#include "shell/tabletroutehost.h"

class QTabletEvent;
class QWidget;
class TDrawWindow;
class TMainForm;

class TTabletFilter final : public QObject, public ITabletRouteHost {
  public:
    // Watches the application's events for main and opens the tablet when the application
    // is active already.
    explicit TTabletFilter(TMainForm& main);
    ~TTabletFilter() override;
    TTabletFilter(const TTabletFilter&) = delete;
    TTabletFilter& operator=(const TTabletFilter&) = delete;

    // The application became active (the tablet opened on the main window) or not (closed).
    void applicationActive(bool active);

    // ---- ITabletRouteHost ----
    ITabletTarget* activeTarget() override;
    bool windowAt(const ITabletTarget& w, sPos screen) const override;
    bool ownWindowActive() const override;
    sPos screenToClient(const ITabletTarget& w, sPos screen) const override;
    sSize clientSize(const ITabletTarget& w) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // An event the toolkit hands on to the parents of the widget that left it: the same
    // packet, which the routing has read already.
    bool isHandedOn(const QWidget& receiver, const QTabletEvent& e) const;

    TMainForm& m_main;
    TDrawWindow* m_active = nullptr;
    std::optional<CDrawWindowTablet> m_target;
    // The last packet left to the widgets, and the widget it went to.
    QPointer<QWidget> m_leftTo;
    int m_leftType = 0;
    quint64 m_leftTime = 0;
    QPointF m_leftAt;
    qreal m_leftPressure = 0;
};
