#pragma once

// The file dialogs of the program as windows: the host the engine's execFileDialog,
// execOpenEventDialog and execSaveEventDialog run through.  The main window makes one and
// installs it for as long as it lives:
//
//     m_fileDialogs = std::make_unique<TQtFileDialogHost>(this);
//     m_fileDialogs->install();
//
// Each call makes the dialog of the kind (plain, or with the preview for the image and event
// kinds), runs it modally over the owner and hands back what the user chose.

#include <QFileDialog>
#include <functional>

#include "base/filedialog.h"

class QWidget;

class TQtFileDialogHost : public IFileDialogHost {
  public:
    // owner: the window the dialogs are modal over (nullptr: the active window).
    explicit TQtFileDialogHost(QWidget* owner = nullptr);
    // Puts back the host that was there before install when this one is still installed.
    ~TQtFileDialogHost() override;
    TQtFileDialogHost(const TQtFileDialogHost&) = delete;
    TQtFileDialogHost& operator=(const TQtFileDialogHost&) = delete;

    // Becomes the host of every file dialog.
    void install();

    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                       int32_t* filterIndex, std::string* folder) override;
    bool runCheckFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                            const char* caption, bool& checked, int32_t* filterIndex,
                            std::string* folder) override;

    // How a made dialog is run: by default its modal exec(); tests drive it instead and
    // answer QDialog::Accepted or QDialog::Rejected.
    using Runner = std::function<int(QFileDialog&)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

  private:
    QWidget* m_owner;
    Runner m_runner;
    bool m_installed = false;
    IFileDialogHost* m_previous = nullptr;
};
