#pragma once

// The graphic trackbar as a widget: it shows the trackbar's finished picture, hands it the
// size, the enabled state and the left button (a press focuses the focus control first), and
// leaves the wheel and the keys to its parent, as a control that takes no focus.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/graphictrackbar.h"
#include "ui/qt/qthovercontrol.h"

class TGraphicTrackbar : public QWidget {
  public:
    explicit TGraphicTrackbar(QWidget* Parent = nullptr);
    ~TGraphicTrackbar() override;

    float Position() const { return FControl.Position(); }
    void SetPosition(float v) { FControl.SetPosition(v); }
    TGraphicTrackbarOrientation Orientation() const { return FControl.Orientation(); }
    void SetOrientation(TGraphicTrackbarOrientation Value) { FControl.SetOrientation(Value); }
    bool CenterLine() const { return FControl.CenterLine(); }
    void SetCenterLine(bool Value) { FControl.SetCenterLine(Value); }
    // Focused when the trackbar is pressed; not owned.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* W) { FFocusControl = W; }

    // The filters and OnChange are the trackbar's own (Control().OnInFilter, ...).
    const TCustomGraphicTrackbar& Control() const { return FControl; }
    TCustomGraphicTrackbar& Control() { return FControl; }
    TQtHoverControl& Hover() { return FHover; }

    // Called with the mouse's y on every move before the trackbar follows it.
    std::function<void(int32_t Y)> OnMouseMove;

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

  private:
    TCustomGraphicTrackbar FControl;
    TQtHoverControl FHover;
    QPointer<QWidget> FFocusControl;
};
