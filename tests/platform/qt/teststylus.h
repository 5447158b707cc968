#pragma once

// One end of a stylus, for tablet events a test makes itself (no tablet device exists in the
// offscreen platform).

#include <QPointingDevice>
#include <memory>

inline std::unique_ptr<QPointingDevice> makeTestStylus(QPointingDevice::PointerType type,
                                                       qint64 id) {
    return std::make_unique<QPointingDevice>(
        QStringLiteral("stylus"), id, QInputDevice::DeviceType::Stylus, type,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
}
