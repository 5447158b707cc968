/*
 * Converts between DIB blocks, BMP files, QImage and encoded images. For incoming data,
 * dibOfMimeData ranks the offered types and passes each one's bytes to dibOfEncodedImage, which
 * picks a decoder; what Qt decodes goes through dibOfImage. For outgoing data, bmpFileOfDib puts a
 * file header before the DIB, and imageOfDib decodes that file into a QImage. The functions share
 * no state, and a refusal comes back as a null block, a null image or an empty array.
 */
#include "platform/qt/qtclipdib.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <vector>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "platform/imagedecode.h"

namespace platform {

namespace {

// The most an image of the largest allowed sides may take inside QImageReader, in MB (16-bit
// samples at 10000 x 10000).
constexpr int kReaderAllocationMb = 800;

// Places the pixels directly after the header, so info must describe a bitmap that needs neither a
// colour table nor separate bit masks.
HGlobal dibBlock(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bytes) {
    ByteWriter w;
    info.writeTo(w);
    w.bytes(bits, bytes);
    HGlobal g = std::make_unique<GlobalBlock>();
    g->bytes = std::move(w.data());
    return g;
}

HGlobal dibOfDecoded(const DecodedImage& d) {
    return dibBlock(d.info, d.bits.data(), d.bits.size());
}

bool isBmpMime(const QString& m) {
    return m == QLatin1String("image/bmp") || m == QLatin1String("image/x-bmp") ||
           m == QLatin1String("image/x-ms-bmp");
}

HGlobal dibThroughQt(const QByteArray& bytes, const QString& mimeType) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QList<QByteArray> kinds = QImageReader::imageFormatsForMimeType(mimeType.toLatin1());
    // The format has to be set before size() makes the reader look at the data. When Qt knows no
    // format for the type, the reader detects it from the content.
    if (!kinds.isEmpty()) reader.setFormat(kinds.first());
    const QSize side = reader.size();
    // A format that cannot tell its size before decoding gives an invalid size and is refused here
    // too.
    if (!side.isValid() || side.width() < 1 || side.height() < 1 || side.width() > kMaxDecodeSide ||
        side.height() > kMaxDecodeSide)
        return nullptr;
    reader.setAllocationLimit(kReaderAllocationMb);
    const QImage image = reader.read();
    // The limits were checked against the announced size only, so an image that decodes to other
    // sides is dropped.
    if (image.isNull() || image.size() != side) return nullptr;
    return dibOfImage(image);
}

}  // namespace

QByteArray bmpFileOfDib(const uint8_t* dib, size_t size) {
    ByteReader r(dib, size);
    sBitmapInfoHeader info;
    if (dib == nullptr || !info.readFrom(r) || info.biSize < sBitmapInfoHeader::kBytes ||
        info.biSize > size)
        return QByteArray();
    // Masks are counted only after a 40-byte header, since longer headers hold them inside biSize.
    // A 32-bit DIB with kBiBitFields and no table has its pixels at 14 + 40 + 12 = 66.
    uint64_t offset = sBitmapFileHeader::kBytes + uint64_t(info.biSize);
    if (info.biSize == sBitmapInfoHeader::kBytes && info.biCompression == kBiBitFields)
        offset += 12;
    else if (info.biSize == sBitmapInfoHeader::kBytes && info.biCompression == kBiAlphaBitFields)
        offset += 16;
    uint64_t table = info.biClrUsed;
    // Zero colours used means a full table at 8 bits or fewer: an 8-bit DIB gets 256 entries, so
    // with a 40-byte header its pixels start at 14 + 40 + 1024 = 1078.
    if (table == 0 && info.biBitCount <= 8) table = uint64_t(1) << info.biBitCount;
    if (table > 256) return QByteArray();
    offset += table * 4;
    sBitmapFileHeader file;
    file.bfType = sBitmapFileHeader::kMagic;
    file.bfSize = uint32_t(size + sBitmapFileHeader::kBytes);
    file.bfOffBits = uint32_t(offset);
    ByteWriter w;
    file.writeTo(w);
    w.bytes(dib, size);
    return QByteArray(reinterpret_cast<const char*>(w.data().data()), qsizetype(w.size()));
}

QImage imageOfDib(const uint8_t* dib, size_t size, bool keepAlpha) {
    const QByteArray file = bmpFileOfDib(dib, size);
    if (file.isEmpty()) return QImage();
    DecodedImage d;
    if (bmpGetImageFromMemory(file.constData(), size_t(file.size()), d) != GDLLERR_NOTHING)
        return QImage();
    const int w = d.info.biWidth, h = d.info.biHeight;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return QImage();
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = image.scanLine(y);
        // The decoded rows run bottom-up and QImage's run top-down: with h = 3, image row 0 takes
        // stored row 2.
        std::memcpy(dst, d.bits.data() + size_t(h - 1 - y) * rowBytes, rowBytes);
        if (!keepAlpha)
            for (int x = 0; x < w; ++x) dst[4 * x + 3] = 255;
    }
    return image;
}

HGlobal dibOfImage(const QImage& image) {
    if (image.isNull() || image.width() > kMaxDecodeSide || image.height() > kMaxDecodeSide)
        return nullptr;
    // At four bytes a pixel each row is already a multiple of four bytes, so the DIB rows need no
    // padding and can be copied whole.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull()) return nullptr;
    const int w = argb.width(), h = argb.height();
    sBitmapInfoHeader info;
    info.biSize = sBitmapInfoHeader::kBytes;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = kBiRgb;
    const size_t rowBytes = size_t(w) * 4;
    info.biSizeImage = uint32_t(rowBytes * size_t(h));
    std::vector<uint8_t> bits(rowBytes * size_t(h));
    // Bytes B, G, R, A of a little-endian 0xAARRGGBB; the bottom row first.
    for (int y = 0; y < h; ++y)
        std::memcpy(bits.data() + size_t(h - 1 - y) * rowBytes, argb.constScanLine(y), rowBytes);
    return dibBlock(info, bits.data(), bits.size());
}

HGlobal dibOfEncodedImage(const QByteArray& bytes, const QString& mimeType) {
    if (bytes.isEmpty() || bytes.size() > kMaxForeignClipBytes) return nullptr;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t n = size_t(bytes.size());
    DecodedImage d;
    // For PNG, BMP and JPEG a failed decode is final for that type, with no second try through
    // QImageReader; dibOfMimeData then moves on to the next type.
    if (mimeType == QLatin1String("image/png"))
        return pngGetImageFromMemory(p, n, d) == GDLLERR_NOTHING ? dibOfDecoded(d) : nullptr;
    if (isBmpMime(mimeType))
        return bmpGetImageFromMemory(p, n, d) == GDLLERR_NOTHING ? dibOfDecoded(d) : nullptr;
    if (mimeType == QLatin1String("image/jpeg"))
        return jpegGetImageFromMemory(p, n, d) == GDLLERR_NOTHING ? dibOfDecoded(d) : nullptr;
    return dibThroughQt(bytes, mimeType);
}

HGlobal dibOfMimeData(const QMimeData& data) {
    const QStringList offered = data.formats();
    QStringList order;
    // The fixed list sets the preference, whatever order the other program used: an offer of JPEG,
    // WebP, PNG is tried as PNG, JPEG, WebP.
    for (const char* m : {"image/png", "image/bmp", "image/x-bmp", "image/x-ms-bmp", "image/jpeg"})
        if (offered.contains(QLatin1String(m))) order << QLatin1String(m);
    for (const QString& m : offered)
        if (m.startsWith(QLatin1String("image/")) && !order.contains(m)) order << m;
    // Data is requested one type at a time, so types after the first that decodes are never
    // fetched.
    for (const QString& m : order)
        if (HGlobal dib = dibOfEncodedImage(data.data(m), m)) return dib;
    // An image placed inside this process comes as itself, never encoded.
    if (order.isEmpty() && data.hasImage())
        return dibOfImage(qvariant_cast<QImage>(data.imageData()));
    return nullptr;
}

}  // namespace platform
