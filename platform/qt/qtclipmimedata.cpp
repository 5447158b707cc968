/*
 * Answers requests for clipboard data from a shared set of entries. formats builds the list of
 * MIME types, hasFormat checks against that list, and retrieveData maps a requested type back to
 * its entry and produces the data at that moment. PNG and Qt's own image type both come from the
 * one QImage that image() caches, while BMP is built straight from the DIB's bytes.
 */
#include "platform/qt/qtclipmimedata.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <string>
#include <utility>

#include "platform/clipformatname.h"
#include "platform/qt/qtclipdib.h"

namespace platform {

namespace {

const QLatin1String kImageMime("application/x-qt-image");
const QLatin1String kPngMime("image/png");
const QLatin1String kBmpMime("image/bmp");

// The QByteArray constructor copies the bytes, so the result does not depend on the block
// afterwards.
QByteArray bytesOf(const GlobalBlock* block) {
    if (block == nullptr) return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(block->bytes.data()),
                      qsizetype(block->bytes.size()));
}

}  // namespace

QString clipMimeType(ClipFormat format) {
    if (format == kClipFormatDib) return QStringLiteral("application/x-pensora-dib");
    const std::string name = clipFormatName(format);
    if (!name.empty())
        return QStringLiteral("application/x-pensora-") + QString::fromStdString(name);
    return QStringLiteral("application/x-pensora-cf") + QString::number(format);
}

QtClipMimeData::QtClipMimeData(std::shared_ptr<ClipEntries> entries)
    : m_entries(std::move(entries)) {}

QStringList QtClipMimeData::formats() const {
    QStringList out;
    for (ClipFormat f : m_entries->formats()) out << clipMimeType(f);
    if (m_entries->has(kClipFormatDib)) out << kImageMime << kPngMime << kBmpMime;
    return out;
}

bool QtClipMimeData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

const GlobalBlock* QtClipMimeData::dib() const {
    return m_entries->get(kClipFormatDib);
}

const QImage& QtClipMimeData::image() const {
    if (!m_imageMade) {
        // Set before the attempt, so a missing or refused DIB is not tried again; the null image
        // is kept as the answer.
        m_imageMade = true;
        const GlobalBlock* block = dib();
        // Uses get rather than has, so the entry must yield a block, not merely be listed.
        const bool keepAlpha = m_entries->get(registerClipFormat("pvLayerAttr")) != nullptr;
        if (block != nullptr)
            m_image = imageOfDib(block->bytes.data(), block->bytes.size(), keepAlpha);
    }
    return m_image;
}

QVariant QtClipMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    (void)type;
    if (mimeType == kImageMime) {
        if (image().isNull()) return QVariant();
        return QVariant(image());
    }
    if (mimeType == kPngMime) {
        if (image().isNull()) return QVariant();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image())) return QVariant();
        return QVariant(png);
    }
    if (mimeType == kBmpMime) {
        const GlobalBlock* block = dib();
        if (block == nullptr) return QVariant();
        const QByteArray file = bmpFileOfDib(block->bytes.data(), block->bytes.size());
        return file.isEmpty() ? QVariant() : QVariant(file);
    }
    // The format is not parsed out of the MIME string; each entry's type is rebuilt and compared,
    // and only the matching entry's data is fetched.
    for (ClipFormat f : m_entries->formats()) {
        if (clipMimeType(f) != mimeType) continue;
        const QByteArray bytes = bytesOf(m_entries->get(f));
        // An empty block is reported as an invalid QVariant, which means no data.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    return QVariant();
}

}  // namespace platform
