/*
 * Turns one Qt tablet event into one message, keeping no state between calls. Packets take their
 * position from the event, proximity messages from the mouse cursor.
 */
#include "platform/qt/qttabletevent.h"

#include <QCursor>
#include <QPointingDevice>
#include <QTabletEvent>

namespace platform {

TTabletMessage tabletMessageOf(const QTabletEvent& e) {
    switch (e.type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease: {
            TTabletSample s;
            s.x = e.globalPosition().x();
            s.y = e.globalPosition().y();
            s.pressure = e.pressure();
            // On a release, buttons() holds what is still down and the tip counts as the left
            // button. Letting go of a side button while the tip is down thus keeps the pressure.
            if (e.type() == QEvent::TabletRelease && !e.buttons().testFlag(Qt::LeftButton))
                s.pressure = 0;
            s.xTilt = e.xTilt();
            s.yTilt = e.yTilt();
            s.rotation = e.rotation();
            s.buttons = uint32_t(e.buttons().toInt());
            s.eraser = e.pointerType() == QPointingDevice::PointerType::Eraser;
            return tabletPacketMessage(s);
        }
        case QEvent::TabletEnterProximity:
        case QEvent::TabletLeaveProximity: {
            const QPoint c = QCursor::pos();
            return tabletProximityMessage(e.type() == QEvent::TabletEnterProximity,
                                          sPos{c.x(), c.y()});
        }
        default:
            // Any other event type ends here with a default-made message.
            return TTabletMessage();
    }
}

}  // namespace platform
