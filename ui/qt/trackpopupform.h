#pragma once

// The trackbar pop-up of the number fields: a pop-up base holding one graphic trackbar that
// drives the Position of a number manager while it is open.  Opened by a press that is still
// held, it takes the mouse for its trackbar, so that press drags the thumb at once.

#include "ui/qt/graphictrackbar.h"
#include "ui/qt/popupbaseform.h"
#include "ui/trackpopup.h"

class TTrackPopupForm : public TPopupBaseForm {
  public:
    explicit TTrackPopupForm(QWidget* Owner = nullptr,
                             platform::ITickClock& Clock = platform::tickClock());
    ~TTrackPopupForm() override;

    TNumMngr* Associate() const { return FPopup.Associate(); }
    void SetAssociate(TNumMngr* M) { FPopup.setAssociate(M); }
    TGraphicTrackbarOrientation Orientation() const { return FPopup.Orientation(); }
    void SetOrientation(TGraphicTrackbarOrientation Value) { FPopup.SetOrientation(Value); }
    bool CenterLine() const { return FPopup.CenterLine(); }
    void SetCenterLine(bool Value) { FPopup.SetCenterLine(Value); }
    TGraphicTrackbar& TrackBar() { return *FTrackBar; }
    TTrackPopup& Popup() { return FPopup; }

    // The trackbar sized for the orientation and the pop-up around it (inside the frame); a
    // vertical pop-up moves up so that its thumb opens under (X, Y).  Then the base's show.
    void ShowPopUp(int X, int Y, const QRect* Exclude = nullptr) override;
    // Lets the mouse go, then the base's close.
    void ClosePopUp(TModalResult Result) override;
    // While a press outside closes the pop-up (in its OnPopupClose): that press; else nullptr.
    const QMouseEvent* ClosingPress() const { return FClosingPress; }

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    const QMouseEvent* FClosingPress = nullptr;
    TGraphicTrackbar* FTrackBar;
    TTrackPopup FPopup;
};
