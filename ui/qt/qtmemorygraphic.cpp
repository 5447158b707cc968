/*
 * Lends Qt a surface's pixels, four bytes each, read-only: QImage copies before a write.
 */
#include "ui/qt/qtmemorygraphic.h"

QImage wrapMemoryGraphic(const TMemoryGraphic& Graphic) {
    if (!Graphic.GetPrepared()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(Graphic.Image()), Graphic.Width(),
                  Graphic.Height(), qsizetype(Graphic.Width()) * 4, QImage::Format_ARGB32);
}
