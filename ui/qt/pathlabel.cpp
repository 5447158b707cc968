/*
 * Paints the caption held by FLabel as one line, shortened afresh at each paint, so a new width
 * needs no stored text.
 */
#include "ui/qt/pathlabel.h"

#include <QFontMetrics>
#include <QPainter>

TPathLabel::TPathLabel(QWidget* Parent) : QWidget(Parent) {
    FLabel.OnCaptionChange = [this] { update(); };
}

std::string TPathLabel::DisplayText() const {
    const QFontMetrics metrics(font());
    // FLabel measures candidate texts through this callback and needs no font itself.
    return FLabel.DisplayText(width(), [&](const std::string& s) {
        return int32_t(metrics.horizontalAdvance(QString::fromStdString(s)));
    });
}

void TPathLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QString::fromStdString(DisplayText()));
}
