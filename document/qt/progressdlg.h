#pragma once

// The progress window as a window: a small modeless frame with two message lines, a bar and
// its percent, over the owner (the main window), shown without taking the focus from whatever
// has it (a modal dialog among them).  The engine's operations run on this thread without
// returning to the event loop, so every change paints the window at once: the window is
// pumped (TProgressPump) so that it is exposed and painted, while nothing else of the program
// runs inside the operation.
//
// The main window makes the host and installs it for as long as it lives:
//
//     m_progress = std::make_unique<TQtProgressHost>(this);
//     m_progress->install();

#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "document/host/progresswindow.h"

class QLabel;
class QProgressBar;

// The frame of the progress window: client 272 x 88 with Label1, Label2, the bar and the
// percent label at their places.
class TProgressForm : public QWidget {
  public:
    explicit TProgressForm(QWidget* owner);

    QLabel* label1() const { return m_label1; }
    QLabel* label2() const { return m_label2; }
    QLabel* label3() const { return m_label3; }
    QProgressBar* progressBar() const { return m_bar; }

    // Shown without being activated, centred on the owner and kept on the owner's screen.
    void showCentred();

  private:
    QWidget* m_owner;
    QLabel* m_label1;
    QLabel* m_label2;
    QLabel* m_label3;
    QProgressBar* m_bar;
};

class TQtProgressDlg : public TProgressDlg {
  public:
    explicit TQtProgressDlg(QWidget* owner);
    ~TQtProgressDlg() override;
    TQtProgressDlg(const TQtProgressDlg&) = delete;
    TQtProgressDlg& operator=(const TQtProgressDlg&) = delete;

    TProgressForm& form() { return *m_form; }

  protected:
    void repaint() override;

  private:
    std::unique_ptr<TProgressForm> m_form;
    // When the window was last pumped: a long operation steps often, the window is painted
    // at most every 30 ms (and at once when it appears).
    std::chrono::steady_clock::time_point m_lastPump{};
};

class TQtProgressHost : public IProgressHost {
  public:
    // owner: the window the progress windows centre on (nullptr: the active window).
    explicit TQtProgressHost(QWidget* owner = nullptr);
    // Puts back the host that was there before install when this one is still installed.
    ~TQtProgressHost() override;
    TQtProgressHost(const TQtProgressHost&) = delete;
    TQtProgressHost& operator=(const TQtProgressHost&) = delete;

    void install();

    std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                      const std::string& text2) override;

  private:
    QWidget* m_owner;
    IProgressHost* m_previous = nullptr;
    bool m_installed = false;
};
