#pragma once

// The base of the pop-ups: a frameless, stay-on-top window shown without a modal loop.  While
// it is up it watches every event of the program (an event filter on the application, which
// never takes an event but the shortcuts it swallows) and closes itself by the rules of
// TPopupCore: Tab, Enter, Space or a press outside it accept, Esc cancels, the program losing
// the focus accepts, and so does the release of the button that opened it once DragCloseTime
// has passed.  Owners read PopupResult after OnPopupClose.

#include <QFrame>
#include <functional>

#include "base/warningbox.h"
#include "platform/tickclock.h"
#include "ui/popupcore.h"

class TPopupBaseForm : public QFrame {
  public:
    explicit TPopupBaseForm(QWidget* Owner = nullptr,
                            platform::ITickClock& Clock = platform::tickClock());
    ~TPopupBaseForm() override;

    // Shows the pop-up with its top-left corner near (X, Y) on the screen, off Exclude (the
    // screen rectangle of the opening control) when one is given.  Nothing when it is up.
    virtual void ShowPopUp(int X, int Y, const QRect* Exclude = nullptr);
    // Hides it with the result given and stops watching the program's events.  Nothing when
    // it is not up.
    virtual void ClosePopUp(TModalResult Result);
    // Empty here: a subclass restores its size in LoadSettings (called before the pop-up is
    // placed) and saves it in SaveSettings when it likes.
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}

    bool Down() const { return FCore.Down(); }
    TModalResult PopupResult() const { return FCore.PopupResult(); }
    // The owner sets it before showing when the button that opens the pop-up is still held.
    void setDragClose(bool Value) { FCore.DragClose = Value; }
    bool DragClose() const { return FCore.DragClose; }
    void setDragCloseTime(uint32_t Ms) { FCore.DragCloseTime = Ms; }
    // The cursor in the pop-up's coordinates when a drag-opened pop-up was shown.
    QPoint LastPos() const { return {FCore.LastPos().X, FCore.LastPos().Y}; }

    std::function<void(TPopupBaseForm&)> OnPopupOpen;
    std::function<void(TPopupBaseForm&)> OnPopupClose;

    // The program lost the focus (the application's state left active).
    virtual void AppDeactivate();
    // Some window of the program is modal.
    static bool someFormIsModal();

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    virtual void DoPopupOpen();
    virtual void DoPopupClose();

  private:
    void closeBy(TModalResult Result);

    platform::ITickClock& FClock;
    TPopupCore FCore;
    QMetaObject::Connection FStateConnection;
};
