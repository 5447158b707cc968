/*
 * Manages a 32-bit image whose pixels live in a platform DIB section, optionally selected into a
 * memory device context. Resize builds the section, context and row table, and freeMembers takes
 * them down in the reverse direction. Copies to other targets read the pixel buffer directly and
 * need only an enabled image, whereas copy, drawFrame, fillTriangle and drawText go through m_hDC
 * and return false without it.
 */
#include "foundation/ttc.h"

#include <new>

#include "foundation/geometry.h"
#include "platform/debugout.h"

TTC::TTC(bool makeDC) {
    TTC::initMembers();
    m_makeDC = makeDC;
}

TTC::TTC(const sSize& sz, bool mk) {
    TTC::initMembers();
    // Must stand between the two calls: initMembers sets m_makeDC to true, and Resize reads it to
    // decide whether to create a context.
    m_makeDC = mk;
    Resize(sz.x, sz.y);
}

TTC::TTC(int32_t x, int32_t y, bool mk) {
    TTC::initMembers();
    m_makeDC = mk;
    Resize(x, y);
}

// The base destructors only run the core's freeMembers; the section and the context are ours.
TTC::~TTC() {
    TTC::freeMembers();
}

void TTC::initMembers() {
    CDibCore::initMembers();
    m_hDC.reset();
    m_hBitmap.reset();
    m_hOldHandle = nullptr;
    m_makeDC = true;
}

void TTC::freeMembers() {
    if (m_hDC) {
        // The context gets its earlier bitmap back before it is destroyed, and the section is
        // released only after that, so it is never freed while still selected.
        m_hDC->selectBitmap(m_hOldHandle);
        m_hDC.reset();
    }
    m_hOldHandle = nullptr;
    m_hBitmap.reset();
    // The section owned the pixels: the pointer is only forgotten.
    m_pBuffer = nullptr;
    CDibCore::freeMembers();
}

bool TTC::Resize(int32_t x, int32_t y) {
    // An unchanged size keeps the image and its pixels. The test uses the raw arguments, before
    // they are raised to at least 1.
    if (isEnable() && m_dwWidth == x && m_dwHeight == y) return true;
    freeMembers();
    const int32_t w = x < 1 ? 1 : x;
    const int32_t h = y < 1 ? 1 : y;
    uint64_t bytes = 0;
    if (!imageBytesFor(w, h, 4, bytes)) return false;
    std::unique_ptr<platform::DibSection> section = platform::DibSection::create(w, h);
    if (!section) {
        debugOut("TTC::Resize: caught an exception!\\n");
        return false;
    }
    std::unique_ptr<platform::MemoryDC> dc;
    if (m_makeDC) {
        dc.reset(new (std::nothrow) platform::MemoryDC());
        if (!dc) {
            debugOut("TTC::Resize: caught an exception!\\n");
            return false;
        }
    }
    // The last step that can fail. Section and context are still local owners here, so each early
    // return releases them and leaves the members as freeMembers left them.
    if (!allocTable(h)) {
        debugOut("TTC::Resize: caught an exception!\\n");
        return false;
    }
    m_dwWidth = w;
    m_dwHeight = h;
    m_hBitmap = std::move(section);
    m_pBuffer = m_hBitmap->bits();
    if (dc) {
        m_hOldHandle = dc->selectBitmap(m_hBitmap.get());
        m_hDC = std::move(dc);
    }
    // Rows are stored bottom-up, so the table maps row i to its byte offset from the end. With w =
    // 10 and h = 3, rows 0, 1 and 2 start at 80, 40 and 0.
    for (int32_t i = 0; i < h; ++i) m_pTable[i] = 4 * w * (h - 1 - i);
    return true;
}

bool TTC::makeDC(int32_t w, int32_t h) {
    if (isEnable() && m_hDC && m_dwWidth == w && m_dwHeight == h) return true;
    // Freed first because Resize would return early for an image of the same size that has no
    // context. The old pixels are lost.
    freeMembers();
    m_makeDC = true;
    return Resize(w, h);
}

// ---- copies onto other drawing targets --------------------------------------------------------

void TTC::flipTo(platform::DrawTarget& t, int32_t x, int32_t y, bool autosize) const {
    if (!isEnable()) return;
    platform::DeviceContext* dc = t.deviceContext();
    if (dc == nullptr) return;
    if (!autosize) {
        dc->drawBits32(x, y, m_dwWidth, m_dwHeight, m_pBuffer, false);
        return;
    }
    // With autosize, x and y play no part: the image covers the client area from (0, 0) and is
    // stretched only if the sizes differ.
    const int32_t cw = t.clientWidth();
    const int32_t ch = t.clientHeight();
    if (cw == m_dwWidth && ch == m_dwHeight) {
        dc->drawBits32(0, 0, m_dwWidth, m_dwHeight, m_pBuffer, false);
    } else {
        platform::stretchBits32(*dc, 0, 0, cw, ch, m_dwWidth, m_dwHeight, m_pBuffer, false);
    }
}

void TTC::Flip2HWND(platform::DrawTarget& hw, int32_t x, int32_t y, bool Autosize) const {
    flipTo(hw, x, y, Autosize);
}

void TTC::Flip2PAINTBOX(platform::DrawTarget& pb, int32_t x, int32_t y, bool Autosize) const {
    flipTo(pb, x, y, Autosize);
}

void TTC::Flip2IMAGE(platform::DrawTarget& image, int32_t x, int32_t y, bool Autosize) const {
    flipTo(image, x, y, Autosize);
}

void TTC::Flip2HDC(platform::DeviceContext& dc, int32_t x, int32_t y) const {
    if (!isEnable()) return;
    dc.drawBits32(x, y, m_dwWidth, m_dwHeight, m_pBuffer, false);
}

void TTC::Flip2Canvas(platform::DeviceContext& cnvs, int32_t x, int32_t y) const {
    Flip2HDC(cnvs, x, y);
}

// ---- drawing through the device context -------------------------------------------------------

bool TTC::copy(platform::BitmapSurface& img, int32_t x, int32_t y, uint32_t rop) {
    if (!m_hDC) return false;
    return m_hDC->bitBlt(x, y, img.width(), img.height(), img, 0, 0, rop);
}

bool TTC::copy(platform::BitmapSurface& img, const sPos& pos, uint32_t rop) {
    return copy(img, pos.X, pos.Y, rop);
}

bool TTC::drawFrame(const sBox& box, uint32_t col) {
    return drawFrame(boxToRect(box), col);
}

bool TTC::drawFrame(const sRect& r, uint32_t col) {
    if (!m_hDC) return false;
    return m_hDC->frameRect(r._r(), col);
}

bool TTC::fillTriangle(const sPos (&pos)[3], uint32_t color) {
    if (!m_hDC) return false;
    // Pen and brush share the colour, so outline and inside match. The result is kept in ok so
    // that both old objects are selected back even when polygon fails.
    const platform::DCPen oldPen = m_hDC->selectPen({true, color});
    const platform::DCBrush oldBrush = m_hDC->selectBrush({true, color});
    const bool ok = m_hDC->polygon(pos, 3);
    m_hDC->selectBrush(oldBrush);
    m_hDC->selectPen(oldPen);
    return ok;
}

bool TTC::drawText(const platform::GlyphFont& font, const sBox& box, const std::string& str,
                   uint32_t frmt) {
    if (!m_hDC) return false;
    // Zero means the default layout, so a caller can't request flags of plain 0.
    const uint32_t flags = frmt != 0 ? frmt
                                     : (platform::DT_SINGLELINE | platform::DT_VCENTER |
                                        platform::DT_RIGHT | platform::DT_END_ELLIPSIS);
    const platform::GlyphFont* oldFont = m_hDC->selectFont(&font);
    const int32_t oldMode = m_hDC->setBkMode(platform::TRANSPARENT);
    m_hDC->drawText(str, boxToRect(box)._r(), flags);
    m_hDC->setBkMode(oldMode);
    m_hDC->selectFont(oldFont);
    // True tells only that a context existed; the outcome of the drawing isn't passed on.
    return true;
}
