/*
 * Builds a file dialog from a CFileDialogState and keeps a save dialog's name in step with its
 * filter. The constructor fills in the filters, connects filterPicked and only then selects the
 * initial filter, so that first choice takes the same path as a pick by the user. Filter indexes
 * are 1-based towards the state and callers, and 0-based in the combo box and FQtFilters.
 */
#include "docio/qt/qtfiledialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "base/filedialog.h"

TQtFileDialog::TQtFileDialog(CFileDialogState& state, QWidget* parent)
    : QFileDialog(parent), FState(state) {
    // filterBox and fileNameEdit look up child widgets that belong to Qt's own dialog; a native
    // one has none to find.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setOption(QFileDialog::ReadOnly, false);
    setOption(QFileDialog::DontConfirmOverwrite, !state.overwritePrompt());
    setSizeGripEnabled(true);
    setAcceptMode(state.isSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(state.fileMustExist() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    for (const SFileDialogFilter& f : state.filters()) FQtFilters.append(qtFilter(f));
    setNameFilters(FQtFilters);
    setDefaultSuffix(QString::fromStdString(state.defaultExt()));
    // After the dialog's own handling of the pick, which gives the name the first pattern's
    // extension in capitals.
    if (QComboBox* box = filterBox()) {
        connect(box, &QComboBox::activated, this, &TQtFileDialog::filterPicked);
    } else {
        connect(this, &QFileDialog::filterSelected, this, &TQtFileDialog::filterPicked);
    }
    // In a save dialog a valid index runs filterPicked, whose extension, if there is one, replaces
    // the default suffix set above. This comes before selectFile, so the initial name is not
    // rewritten by it.
    selectFilterIndex(state.initialFilterIndex());
    if (!state.initialFolder().empty()) {
        setDirectory(QString::fromStdString(state.initialFolder()));
    }
    if (!state.initialName().empty()) selectFile(QString::fromStdString(state.initialName()));
}

QString TQtFileDialog::qtFilter(const SFileDialogFilter& filter) {
    QStringList patterns;
    for (const std::string& p : filter.patterns) {
        // As a wildcard "*.*" demands a dot in the name; "*" does not.
        patterns.append(p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
    }
    return QString::fromStdString(filter.label) + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QComboBox* TQtFileDialog::filterBox() const {
    return findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

int32_t TQtFileDialog::currentFilterIndex() const {
    qsizetype i = -1;
    if (QComboBox* box = filterBox()) {
        i = box->currentIndex();
    } else {
        i = FQtFilters.indexOf(selectedNameFilter());
    }
    return i < 0 || i >= FQtFilters.size() ? 1 : int32_t(i + 1);
}

void TQtFileDialog::selectFilterIndex(int32_t filterIndex) {
    if (filterIndex < 1 || filterIndex > FQtFilters.size()) return;
    QComboBox* box = filterBox();
    if (box == nullptr || box->count() != FQtFilters.size()) {
        selectNameFilter(FQtFilters.at(filterIndex - 1));
        return;
    }
    // As the user picks it: selectNameFilter cannot find a filter whose patterns are hidden.
    box->setCurrentIndex(filterIndex - 1);
    // setCurrentIndex does not emit activated, which Qt keeps for user picks; without this neither
    // the dialog's own filtering nor filterPicked would run.
    Q_EMIT box->activated(filterIndex - 1);
}

QLineEdit* TQtFileDialog::fileNameEdit() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void TQtFileDialog::filterPicked() {
    if (!FState.isSave()) return;
    const int32_t index = currentFilterIndex();
    // A name typed without extension is given the picked filter's.
    const std::string ext = FState.saveProc().filterExt(index);
    // ".png" becomes "png". The check is needed because substr(1) throws on an empty string.
    if (!ext.empty()) setDefaultSuffix(QString::fromStdString(ext.substr(1)));
    QLineEdit* edit = fileNameEdit();
    if (edit == nullptr) return;
    const std::string typed = edit->text().toStdString();
    const std::string named = FState.nameForFilter(typed, index);
    if (named != typed) edit->setText(QString::fromStdString(named));
}
