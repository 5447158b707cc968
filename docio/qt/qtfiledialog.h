#pragma once

// The plain open and save dialog of a file kind: a QFileDialog of Qt's own widgets (never the
// desktop's, so that the preview area fits in it) set up from a CFileDialogState: the kind's
// filters with their labels as given, the default extension, the options, the initial name,
// filter and folder; in a save dialog the name follows the filter the user picks.

#include <QFileDialog>
#include <QStringList>

#include "docio/filedialogstate.h"

class QComboBox;
class QLineEdit;

class TQtFileDialog : public QFileDialog {
    Q_OBJECT
  public:
    TQtFileDialog(CFileDialogState& state, QWidget* parent);

    CFileDialogState& state() { return FState; }
    // The name filters as given to the dialog, one a filter of the state.
    const QStringList& qtFilters() const { return FQtFilters; }
    // The 1-based index of the selected filter (1 when none is).
    int32_t currentFilterIndex() const;
    // Picks the 1-based filter as the user would (nothing for an index without filter).
    void selectFilterIndex(int32_t filterIndex);
    // The file-name box (nullptr should Qt's dialog lack it).
    QLineEdit* fileNameEdit() const;

    // A filter as Qt's dialog reads it: the label, then the patterns in parentheses, which the
    // dialog hides; "*.*" (every file) becomes "*".
    static QString qtFilter(const SFileDialogFilter& filter);

  private:
    QComboBox* filterBox() const;
    void filterPicked();

    CFileDialogState& FState;
    QStringList FQtFilters;
};
