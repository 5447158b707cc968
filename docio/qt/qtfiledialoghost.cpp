/*
 * Runs file dialogs and registers the host that does so. A request becomes a CFileDialogState,
 * which decides the dialog class; the dialog runs, and state.finish turns an accepted pick into
 * the caller's results. install and the destructor work as a pair around m_previous, the host to
 * put back.
 */
#include "docio/qt/qtfiledialoghost.h"

#include <QApplication>
#include <QCheckBox>
#include <memory>

#include "docio/filedialogstate.h"
#include "docio/qt/openframe.h"
#include "docio/qt/prevsavedialog.h"

namespace {

std::unique_ptr<TQtFileDialog> makeDialog(CFileDialogState& state, QWidget* owner) {
    switch (state.dialogClass()) {
        case fdcOpen:
        case fdcSave:
            return std::make_unique<TQtFileDialog>(state, owner);
        case fdcOpenPreview:
            return std::make_unique<CPrevOpenDialog>(state, owner);
        case fdcSavePreview:
            return std::make_unique<CPrevSaveDialog>(state, owner);
        case fdcNone:
            break;
    }
    return nullptr;
}

}  // namespace

TQtFileDialogHost::TQtFileDialogHost(QWidget* owner) : m_owner(owner) {}

TQtFileDialogHost::~TQtFileDialogHost() {
    if (!m_installed) return;
    // Swapping is also how the current host is learned, as setFileDialogHost returns the one it
    // replaces.
    IFileDialogHost* current = setFileDialogHost(m_previous);
    // Someone installed another host after this one: that one stays.
    if (current != this) setFileDialogHost(current);
}

void TQtFileDialogHost::install() {
    IFileDialogHost* previous = setFileDialogHost(this);
    // A repeated install could get this very host back as the previous one, and the destructor
    // would then reinstate it; so the first answer is kept.
    if (!m_installed) m_previous = previous;
    m_installed = true;
}

bool TQtFileDialogHost::runFileDialog(std::string& path, TOpenFilterType kind,
                                      const std::string& name, int32_t* filterIndex,
                                      std::string* folder) {
    bool unused = false;
    return runCheckFileDialog(path, kind, name, nullptr, unused, filterIndex, folder);
}

bool TQtFileDialogHost::runCheckFileDialog(std::string& path, TOpenFilterType kind,
                                           const std::string& name, const char* caption,
                                           bool& checked, int32_t* filterIndex,
                                           std::string* folder) {
    // Declared before the dialog, which holds a reference to it and so has to be destroyed first.
    CFileDialogState state(kind, name, filterIndex, folder, caption);
    if (!state.valid()) return false;
    QWidget* owner = m_owner != nullptr ? m_owner : QApplication::activeWindow();
    std::unique_ptr<TQtFileDialog> dialog = makeDialog(state, owner);
    if (dialog == nullptr) return false;
    QCheckBox* box = nullptr;
    // Matches both preview dialogs, since the save one derives from CPrevOpenDialog; with a plain
    // dialog box stays null and checked is left alone.
    if (auto* prev = qobject_cast<CPrevOpenDialog*>(dialog.get())) {
        box = prev->prevFrame()->extraCheckBox();
    }
    if (box != nullptr) box->setChecked(checked);
    const int answer = m_runner ? m_runner(*dialog) : dialog->exec();
    if (answer != QDialog::Accepted) return false;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return false;
    if (!state.finish(files.first().toStdString(), dialog->currentFilterIndex(), path, filterIndex,
                      folder)) {
        return false;
    }
    // Reached only once finish has succeeded, so a cancelled or refused dialog leaves the caller's
    // flag as it was.
    if (box != nullptr) checked = box->isChecked();
    return true;
}
