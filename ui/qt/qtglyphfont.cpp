/*
 * Requests a glyph font matching a widget's interface font: 12 pixels become height -12, a size
 * still in points 0.
 */
#include "ui/qt/qtglyphfont.h"

#include "platform/glyphfontfactory.h"
#include "ui/qt/qtformscreen.h"

std::unique_ptr<platform::GlyphFont> uiGlyphFont(const QWidget& W) {
    QFont f = W.font();
    applyUIFont(f);
    platform::FontRequest req;
    req.family = f.family().toStdString();
    req.height = f.pixelSize() > 0 ? -f.pixelSize() : 0;
    return platform::makeGlyphFont(req);
}
