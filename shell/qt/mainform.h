#pragma once

#include <QMainWindow>

// The first window of the program until the main window is built: it only shows the
// program's name and what is there so far.
class StartWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit StartWindow(QWidget* parent = nullptr);
};
