#pragma once

#include <QMainWindow>

namespace platform {

// The first window of the program while the frame window is not built yet: it only
// shows the program's name and what is there so far.
class StartWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit StartWindow(QWidget* parent = nullptr);
};

}  // namespace platform
