#pragma once

// The path label as a widget: one line of text at the top left, the path (and "*" while
// modified) shortened in the middle to the widget's width in its font.  Its size is set by its
// owner, never by the text; "&" is shown as it is.

#include <QWidget>
#include <string>

#include "ui/pathlabel.h"

class TPathLabel : public QWidget {
  public:
    explicit TPathLabel(QWidget* Parent = nullptr);

    const std::string& Path() const { return FLabel.Path(); }
    void SetPath(const std::string& Value) { FLabel.SetPath(Value); }
    bool Modified() const { return FLabel.Modified(); }
    void SetModified(bool Value) { FLabel.SetModified(Value); }
    const std::string& Caption() const { return FLabel.Caption(); }
    // What is drawn at the present width.
    std::string DisplayText() const;

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    TCustomPathLabel FLabel;
};
