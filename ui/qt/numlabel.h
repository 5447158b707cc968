#pragma once

// The number label: the value of a TNumMngr in its format string, right-aligned at the top,
// 36 x 16; "0" without a manager.

#include <QWidget>
#include <string>

#include "ui/numlabel.h"

class TNumLabel : public QWidget {
  public:
    explicit TNumLabel(QWidget* Parent = nullptr);

    TNumMngr* Associate() const { return FCore.Associate(); }
    void SetAssociate(TNumMngr* Manager) { FCore.setAssociate(Manager); }
    const std::string& FormatString() const { return FCore.FormatString(); }
    void SetFormatString(const std::string& Value) { FCore.SetFormatString(Value); }
    const std::string& Caption() const { return FCore.Caption(); }

  protected:
    void paintEvent(QPaintEvent* Event) override;

  private:
    TNumLabelCore FCore;
};
