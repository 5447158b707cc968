#pragma once

// The display image's pixels seen by Qt without a copy.  A display image (TTC) keeps its
// pixels in a bitmap section with the rows stored bottom-up; QImage has no negative stride, so
// the wrap is a QImage::Format_RGB32 over the same bytes whose row r is picture row
// height - 1 - r (the picture upside down).  Shapes and text drawn on the section carry alpha
// 0, which Format_RGB32 does not read.  drawDisplayImage paints such a wrap the right way up.
//
// The wrap borrows the pixels: it is valid while the image keeps its size, and it shows every
// change made to the image afterwards.

#include <QImage>
#include <QPoint>
#include <QRect>

#include "foundation/ttc.h"
#include "platform/memorydc.h"

class QPainter;

namespace platform {

// The wrap of a section's pixels (null for none).
QImage wrapDibSection(const DibSection* section);
// The wrap of a display image's pixels (null while it is empty).
QImage wrapDisplayImage(const TTC& image);

// The rectangle source of the picture (picture coordinates, (0, 0) its top-left pixel) of the
// wrap drawn with its top-left corner at target, the right way up, row by row (each row a plain
// copy, so the painter takes its fast path).  The source is clipped to the picture.
void drawDisplayImage(QPainter& painter, const QPoint& target, const QImage& wrap,
                      const QRect& source);
// The whole picture at target.
void drawDisplayImage(QPainter& painter, const QPoint& target, const QImage& wrap);

}  // namespace platform
