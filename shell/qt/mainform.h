#pragma once

#include <QMainWindow>

// The first window of the program until the main window is built: it only shows the
// program's name and what is there so far.
class StartWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit StartWindow(QWidget* parent = nullptr);

    // Comes to the front, restored when minimised (a later start asked for it).
    void bringToFront();
};
