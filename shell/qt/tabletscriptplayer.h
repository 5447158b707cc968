#pragma once

// Plays pen scripts (shell/tabletscript.h) into the program's windows as tablet events, the
// way a tablet's driver would deliver them: each press, move and release to the widget under
// its screen point, the proximity events to the application.  The player looks for the script
// file every 200 ms; it takes the file away before it plays it and writes "<path>.done" when it
// is done ("ok", or "error line N" for a script it refused).

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "shell/tabletscript.h"

class QPointingDevice;

class TTabletScriptPlayer : public QObject {
    Q_OBJECT
  public:
    explicit TTabletScriptPlayer(std::string path, QObject* parent = nullptr);
    ~TTabletScriptPlayer() override;

    // The events sent to the windows, in order.
    void play(const std::vector<STabletScriptEvent>& events);
    // Takes and plays the script file when there is one; whether there was.
    bool poll();

  private:
    void send(const STabletScriptEvent& e);

    std::string m_path;
    QTimer m_timer;
    std::unique_ptr<QPointingDevice> m_pen;
    std::unique_ptr<QPointingDevice> m_eraser;
    bool m_down = false;
};
