#pragma once

// The plain number field of the document dialogs: a right-aligned line edit that shows the
// value of a TNumMngr in the dialog's format and hands a text the user typed to the manager
// when the edit ends (Enter, Tab, a click elsewhere).  A text the user did not change is not
// handed on: what is shown is a rounding of the value.

#include <functional>
#include <string>

#include <QLineEdit>

#include "ui/nummngr.h"

class TDocNumberEdit : public QLineEdit, public TNumAssociate {
  public:
    using TFormat = std::function<std::string(float)>;
    TDocNumberEdit(QWidget* parent, TNumMngr& manager, TFormat format);
    ~TDocNumberEdit() override;

    void UpdateValues() override;

  private:
    TFormat m_format;
};
