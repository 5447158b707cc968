#pragma once

// The device-independent bitmap of the clipboard and the images of the window system: what a
// DIB of ours is as a standard image for other programs, and the DIB an image of another
// program becomes, the same 32-bit DIB (40-byte header, rows bottom row first) our copies put.
// Whatever another program offers is outside input: sides above kMaxDecodeSide are refused
// before the pixels are decoded, damaged data gives no DIB.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/clipentries.h"

class QMimeData;

namespace platform {

// Blocks of another program above this many bytes are not taken.
inline constexpr int64_t kMaxForeignClipBytes = int64_t(1) << 30;

// The BMP file of a DIB: the 14-byte file header, whose pixel offset lies past the information
// header, its bit fields and its colour table, then the DIB.  Empty when the DIB is shorter
// than its information header says, or its table is longer than 256 entries.
QByteArray bmpFileOfDib(const uint8_t* dib, size_t size);
// The image of a DIB, read as a BMP file is (a 32-bit one whose alpha is all 0 taken as
// opaque); every alpha 255 unless keepAlpha.  A null image when the DIB is refused.
QImage imageOfDib(const uint8_t* dib, size_t size, bool keepAlpha);
// The 32-bit DIB of image, with its alpha; nullptr for an image without pixels or with a side
// above kMaxDecodeSide.
HGlobal dibOfImage(const QImage& image);
// The DIB of an encoded image of the kind mimeType names: PNG, BMP and JPEG through the
// program's own decoders, any other kind QImageReader reads once its sides are known and
// allowed.  nullptr when refused.
HGlobal dibOfEncodedImage(const QByteArray& bytes, const QString& mimeType);
// The DIB of the image data offers: the first encoded image that decodes (PNG, BMP, JPEG,
// then the other image kinds in the order offered), or, where no encoded image is offered, the
// image another part of this process placed.  nullptr when there is none.
HGlobal dibOfMimeData(const QMimeData& data);

}  // namespace platform
