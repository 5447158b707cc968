#pragma once

// The tab strip as a widget: it shows the strip's finished picture, hands the size and the
// left button's presses to it and tells its siblings of a hover.  The captions are drawn in
// the interface font.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/glyphdraw.h"
#include "ui/graphictabcontrol.h"
#include "ui/qt/qthovercontrol.h"

class TGraphicTabControl : public QWidget {
  public:
    explicit TGraphicTabControl(QWidget* Parent = nullptr);
    ~TGraphicTabControl() override;

    int32_t AddTab(const std::string& ACaption) { return FControl.AddTab(ACaption); }
    int32_t RemoveTab(int32_t AIndex) { return FControl.RemoveTab(AIndex); }
    int32_t ActiveIndex() const { return FControl.ActiveIndex(); }
    void SetActiveIndex(int32_t Value) { FControl.SetActiveIndex(Value); }
    std::function<void()> OnChange;

    const TCustomGraphicTabControl& Control() const { return FControl; }
    TCustomGraphicTabControl& Control() { return FControl; }
    TQtHoverControl& Hover() { return FHover; }

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;

  private:
    std::unique_ptr<platform::GlyphFont> FFont;
    TCustomGraphicTabControl FControl;
    TQtHoverControl FHover;
};
