/*
 * Draws the caption straight from FCore and repaints when FCore reports a new one, so no copy of
 * the text is kept here.
 */
#include "ui/qt/numlabel.h"

#include <QPainter>

TNumLabel::TNumLabel(QWidget* Parent) : QWidget(Parent) {
    resize(36, 16);
    FCore.OnCaptionChange = [this] { update(); };
}

void TNumLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
               QString::fromStdString(FCore.Caption()));
}
