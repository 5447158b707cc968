#pragma once

// What the Qt clipboard places on the window system's clipboard: the formats of our clipboard
// entries under MIME types of their own, their data rendered only when another program (or
// this one) asks for it.  A DIB also goes out as a standard image: "image/png", "image/bmp"
// and the image itself, which the window system offers in every kind QImage writes.  The
// standard image keeps its alpha only beside "pvLayerAttr" data (a copied layer); any other
// copy is opaque, as our own paste reads it.

#include <QImage>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/clipentries.h"

namespace platform {

// The MIME type of a format: "application/x-pensora-dib" for the DIB,
// "application/x-pensora-<name>" for a registered one, "application/x-pensora-cf<id>" else.
QString clipMimeType(ClipFormat format);

class QtClipMimeData : public QMimeData {
  public:
    explicit QtClipMimeData(std::shared_ptr<ClipEntries> entries);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    const GlobalBlock* dib() const;
    const QImage& image() const;

    std::shared_ptr<ClipEntries> m_entries;
    mutable QImage m_image;
    mutable bool m_imageMade = false;
};

}  // namespace platform
