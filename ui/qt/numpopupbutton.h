#pragma once

// The number pop-up button as a widget, 16 x 16: a left press (when the hover guard passes and
// no pop-up is open) opens a trackbar pop-up for its manager below itself, which a drag of the
// same press moves at once.  Closing accepted keeps the value reached, any other result
// restores the value of the opening.  Destroying the button closes its pop-up first.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/tickclock.h"
#include "ui/numpopupbutton.h"
#include "ui/qt/qthovercontrol.h"
#include "ui/qt/trackpopupform.h"

class TNumPopupButton : public QWidget {
  public:
    explicit TNumPopupButton(QWidget* Parent = nullptr);
    ~TNumPopupButton() override;

    TNumMngr* Associate() const { return FButton->Associate(); }
    void SetAssociate(TNumMngr* M) { FButton->setAssociate(M); }
    // Read-only: the pointer is ignored.
    bool ReadOnly() const { return FButton->ReadOnly(); }
    void SetReadOnly(bool Value);
    // The open pop-up, or nullptr.
    TTrackPopupForm* Form() const { return FForm; }
    // The clock of the pop-ups (a test steps it); must outlive the button.
    void SetPopupClock(platform::ITickClock& Clock) { FClock = &Clock; }

    const TCustomNumPopupButton& Button() const { return *FButton; }
    TCustomNumPopupButton& Button() { return *FButton; }
    TQtHoverControl& Hover() { return FHover; }

  protected:
    // The label kind hands in its own state.
    TNumPopupButton(QWidget* Parent, std::unique_ptr<TCustomNumPopupButton> Button, QSize Size);

    // Opens the pop-up for a press at height MouseY, when the button's rules allow it.
    void OpenPopup(int32_t MouseY);
    bool CursorInside() const;
    // Whether Event is the press that just closed this button's pop-up (it then does nothing
    // more: a press on the button closes its pop-up and opens no new one).
    bool pressClosedPopup(const QMouseEvent& Event);

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

  private:
    void popupClosed(TTrackPopupForm& Form);

    std::unique_ptr<TCustomNumPopupButton> FButton;
    TQtHoverControl FHover;
    QPointer<TTrackPopupForm> FForm;
    platform::ITickClock* FClock;
    // The press that closed the pop-up fell on this button: its time, so that the same press
    // reaching the button opens no new pop-up.
    bool FSkipPress = false;
    quint64 FSkipPressTime = 0;
};
