/*
 * Looks for a script file at a fixed interval, parses it and sends its steps to the widgets as Qt
 * tablet events from a simulated pen and eraser. One poll() does a whole round: read, delete,
 * parse, play, then write the answer beside the script under the same name with ".done" added.
 * m_down keeps the tip's state from one event to the next, so that moves carry the right buttons.
 */
#include "shell/qt/tabletscriptplayer.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Both devices declare the same abilities, one point and three buttons; they differ in name, id
// and pointer type.
std::unique_ptr<QPointingDevice> makeDevice(const char* name, qint64 id,
                                            QPointingDevice::PointerType type) {
    const QInputDevice::Capabilities caps =
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
        QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
        QInputDevice::Capability::Rotation;
    return std::make_unique<QPointingDevice>(QString::fromLatin1(name), id,
                                             QInputDevice::DeviceType::Stylus, type, caps, 1, 3);
}

// The whole file, or false when it is longer than a script may be or cannot be read.
bool readScript(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte more than the limit is asked for, so a file over the limit shows by its length of
    // kTabletScriptMaxBytes + 1. The resize below cuts the zero filling off a shorter one.
    text.assign(kTabletScriptMaxBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return true;
}

}  // namespace

TTabletScriptPlayer::TTabletScriptPlayer(std::string path, QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_pen(makeDevice("pen script", 0x5E0001, QPointingDevice::PointerType::Pen)),
      m_eraser(makeDevice("pen script eraser", 0x5E0002, QPointingDevice::PointerType::Eraser)) {
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

TTabletScriptPlayer::~TTabletScriptPlayer() = default;

// True means that a script was found and answered, even if it was in error; false means there was
// nothing to do. The file system calls take an error code, so a failure there does not throw.
bool TTabletScriptPlayer::poll() {
    std::error_code ec;
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path, ec)) return false;
    std::string text;
    const bool read = readScript(m_path, text);
    // Removed before playing, because play() runs the event loop and the timer may call poll()
    // again from inside it; the same script must not be found a second time.
    std::filesystem::remove(m_path, ec);
    std::vector<STabletScriptEvent> events;
    size_t bad = 0;
    const bool ok = read && parseTabletScript(text, events, bad);
    if (ok) play(events);
    // The answer is written under a temporary name and renamed, so a reader never sees half.
    const std::string done = m_path + ".done";
    {
        // The inner block closes the stream, so the whole answer is written out before the rename.
        std::ofstream out(done + ".part", std::ios::trunc);
        if (ok) {
            out << "ok\n";
        } else {
            out << "error line " << bad << "\n";
        }
    }
    std::filesystem::rename(done + ".part", done, ec);
    return true;
}

void TTabletScriptPlayer::play(const std::vector<STabletScriptEvent>& events) {
    for (const STabletScriptEvent& e : events) {
        send(e);
        // Each event painted before the next comes, as a driver's events would be.
        QCoreApplication::processEvents();
    }
}

void TTabletScriptPlayer::send(const STabletScriptEvent& e) {
    QPointingDevice* dev = e.eraser ? m_eraser.get() : m_pen.get();
    const QPointF global(e.x, e.y);
    // Proximity belongs to no widget, so these events go to the application object with empty
    // positions and leave m_down alone.
    if (e.kind == ETabletScriptKind::Enter || e.kind == ETabletScriptKind::Leave) {
        const QEvent::Type t = e.kind == ETabletScriptKind::Enter ? QEvent::TabletEnterProximity
                                                                  : QEvent::TabletLeaveProximity;
        QTabletEvent ev(t, dev, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                        Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(qApp, &ev);
        return;
    }
    // A step that is neither press nor release is sent as a move, with no button of its own.
    QEvent::Type t = QEvent::TabletMove;
    Qt::MouseButton button = Qt::NoButton;
    if (e.kind == ETabletScriptKind::Press) {
        t = QEvent::TabletPress;
        button = Qt::LeftButton;
        m_down = true;
    } else if (e.kind == ETabletScriptKind::Release) {
        t = QEvent::TabletRelease;
        button = Qt::LeftButton;
        m_down = false;
    }
    // Worked out after m_down is updated, as Qt expects: a press has the left button in both
    // fields, a move with the tip down has it in buttons alone, and a release has it in button
    // alone.
    const Qt::MouseButtons buttons = m_down ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QWidget* target = QApplication::widgetAt(global.toPoint());
    // With no widget of this application at the point the event is dropped, but m_down has already
    // changed, so a press there still makes the following moves count as drawn with the tip down.
    if (target == nullptr) return;
    const QPointF local = target->mapFromGlobal(global);
    // A release is sent with zero pressure, whatever the script gives.
    const double pressure = e.kind == ETabletScriptKind::Release ? 0.0 : e.pressure;
    QTabletEvent ev(t, dev, local, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                    buttons);
    QCoreApplication::sendEvent(target, &ev);
}
