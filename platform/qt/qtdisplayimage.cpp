/*
 * Wraps 32-bit pixel buffers as QImages and paints them with their row order reversed; the wrap
 * functions return a null image when there is nothing to show, and drawDisplayImage then draws
 * nothing.
 */
#include "platform/qt/qtdisplayimage.h"

#include <QPainter>

namespace platform {

QImage wrapDibSection(const DibSection* section) {
    if (section == nullptr || section->bits() == nullptr) return QImage();
    return QImage(section->bits(), section->width(), section->height(),
                  qsizetype(section->width()) * 4, QImage::Format_RGB32);
}

QImage wrapDisplayImage(const TTC& image) {
    if (!image.isEnable()) return QImage();
    const sSize size = image.FPSZ();
    if (size.x <= 0 || size.y <= 0) return QImage();
    return QImage(image.m_pBuffer, size.x, size.y, qsizetype(size.x) * 4, QImage::Format_RGB32);
}

void drawDisplayImage(QPainter& painter, const QPoint& target, const QImage& wrap,
                      const QRect& source) {
    if (wrap.isNull()) return;
    const QRect src = source.intersected(wrap.rect());
    if (src.isEmpty()) return;
    // The target moves by as much as clipping moved the source corner: a source starting at x = -5
    // with target x = 20 is drawn from x = 25.
    const QPoint shift = target + (src.topLeft() - source.topLeft());
    const int h = wrap.height();
    for (int row = 0; row < src.height(); ++row) {
        const int pictureRow = src.top() + row;
        // With h = 100, picture row 0 is read from wrap row 99.
        painter.drawImage(QPoint(shift.x(), shift.y() + row), wrap,
                          QRect(src.left(), h - 1 - pictureRow, src.width(), 1));
    }
}

void drawDisplayImage(QPainter& painter, const QPoint& target, const QImage& wrap) {
    drawDisplayImage(painter, target, wrap, wrap.rect());
}

}  // namespace platform
