#pragma once

// The hover guards' view of a widget: its visibility and enabled state, the program's mouse
// grab or held button as the capture, and its parent's child widgets as the siblings, which
// are told of a leave by a leave event (windows among the children are no siblings).

#include <QPointer>
#include <QWidget>
#include <vector>

#include "ui/hoverguard.h"

class TQtHoverControl final : public THoverControl {
  public:
    explicit TQtHoverControl(QWidget& Widget) : FWidget(Widget) {}

    bool ReadOnly = false;

    bool hoverVisible() const override { return FWidget.isVisible(); }
    bool hoverEnabled() const override { return FWidget.isEnabled(); }
    bool hoverReadOnly() const override { return ReadOnly; }
    bool hoverMouseCaptured() const override;
    bool hoverParentHasWindow() const override;
    int32_t hoverSiblingCount() const override;
    bool hoverSiblingIsSelf(int32_t Index) const override;
    void hoverSendLeave(int32_t Index) override;

  private:
    QWidget& FWidget;
    // The parent's children as counted last; a child that went away is skipped.
    mutable std::vector<QPointer<QWidget>> FSiblings;
};
