/*
 * A function-local static registers the event number once; later calls return the same one.
 */
#include "shell/qt/modalmessage.h"

QEvent::Type TModalMessageEvent::type() {
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
}
