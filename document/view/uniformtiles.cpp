/*
 * Cuts a part of the view into block-wide columns and carries each as a single colour while the
 * layers over it stay uniform. coverAll sorts a layer's tiles before the layer is put, scan reads
 * a tile when a fill first meets it, and release writes the colour back. Between those calls the
 * pixels of dst can lag behind the tiles, so flush has to come before they are read as the result.
 */
#include "document/view/uniformtiles.h"

#include <algorithm>
#include <cstring>

#include "document/image/blockvmtc.h"
#include "foundation/tmtc.h"

CUniformTiles::CUniformTiles(TMTC& dst, const sBox& part, uint32_t keep, uint32_t put)
    : m_dst(dst), m_part(part), m_keep(keep), m_put(put) {
    constexpr int32_t kUnit = CBlockVMTC::kUnit;
    // part.x is not negative (part lies in dst), so the truncating division rounds down and tiles
    // break on block edges; the first and last may be narrower.
    for (int32_t x = part.x; x < part.x + part.w;) {
        const int32_t next = std::min((x / kUnit + 1) * kUnit, part.x + part.w);
        STile t;
        t.x = x;
        t.w = next - x;
        // Keeping all bits and putting none changes no pixel, so such a background counts as
        // already laid.
        t.pending = keep != 0xFFFFFFFFu || put != 0;
        m_tiles.push_back(t);
        x = next;
    }
    m_covers.resize(m_tiles.size());
    m_fills.resize(m_tiles.size());
}

CUniformTiles::ECover CUniformTiles::cover(const CBlockVMTC& img, const sPos& ofs, const STile& t,
                                           uint32_t& fill) const {
    const sSize size = img.getImageSize();
    const int64_t x0 = int64_t(t.x) + ofs.X, y0 = int64_t(m_part.y) + ofs.Y;
    const int64_t x1 = x0 + t.w, y1 = y0 + m_part.h;
    // Wholly off the image nothing is drawn; partly off, the tile would not take one colour
    // throughout.
    if (x0 >= size.x || y0 >= size.y || x1 <= 0 || y1 <= 0) return ECover::kNothing;
    if (x0 < 0 || y0 < 0 || x1 > size.x || y1 > size.y) return ECover::kMixed;
    // The composition visits only the traced rectangles: the tile inside one of them, or
    // outside all.
    const SRectTracer& tr = img.getRectTrace();
    bool inside = false, touches = false;
    for (int32_t k = 0; k < tr.cnt && k < SRectTracer::kMaxRects; ++k) {
        const sRect& r = tr.rects[k];
        if (x0 >= r.x1 || r.x0 >= x1 || y0 >= r.y1 || r.y0 >= y1) continue;
        touches = true;
        // One rectangle must hold the whole tile; a tile shared by two adjoining ones ends as
        // kMixed.
        inside = inside || (r.x0 <= x0 && x1 <= r.x1 && r.y0 <= y0 && y1 <= r.y1);
    }
    if (!touches) return ECover::kNothing;
    if (!inside) return ECover::kMixed;
    const int32_t s = CBlockVMTC::kUnitShift;
    bool empty = false, filled = false;
    for (int64_t by = y0 >> s; by <= (y1 - 1) >> s; ++by) {
        for (int64_t bx = x0 >> s; bx <= (x1 - 1) >> s; ++bx) {
            const SBlockPack* p = img.getBlockPack(int32_t(bx), int32_t(by));
            if (p == nullptr || p->commit) return ECover::kMixed;
            if (p->bgCol.A == 0) {
                empty = true;
            } else if (!filled) {
                filled = true;
                // fill may be set although the result is kMixed later; it counts only with kFill.
                fill = p->bgCol.word();
            } else if (p->bgCol.word() != fill) {
                return ECover::kMixed;
            }
        }
    }
    if (empty && filled) return ECover::kMixed;
    return filled ? ECover::kFill : ECover::kNothing;
}

int32_t CUniformTiles::coverAll(const CBlockVMTC& img, const sPos& ofs) {
    int32_t runs = 0;
    bool inRun = false;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        m_covers[i] = cover(img, ofs, m_tiles[i], m_fills[i]);
        const bool usual = m_covers[i] == ECover::kMixed;
        // Covers mixed, mixed, fill, mixed give 2 runs.
        if (usual && !inRun) ++runs;
        inRun = usual;
    }
    return runs;
}

void CUniformTiles::scan(STile& t) {
    uint32_t first = 0;
    std::memcpy(&first, m_dst.seek(t.x, m_part.y), 4);
    for (int32_t y = m_part.y; y < m_part.y + m_part.h; ++y) {
        const uint8_t* row = m_dst.seek(t.x, y);
        for (int32_t x = 0; x < t.w; ++x) {
            uint32_t w;
            std::memcpy(&w, row + 4 * size_t(x), 4);
            // Raw pixels are compared, before the background: a difference only in bits that keep
            // would drop still makes the tile kPixels.
            if (w != first) {
                if (t.pending) layBackground(t);
                t.pending = false;
                t.state = EState::kPixels;
                return;
            }
        }
    }
    t.state = EState::kUniform;
    t.held = first;
    // With keep 0xFF000000 and put 0x00FFFFFF, first 0x80123456 gives col 0x80FFFFFF while held
    // stays 0x80123456, so release knows to write.
    t.col = t.pending ? (first & m_keep) | m_put : first;
    t.pending = false;
}

// pending is left set; the callers clear it, or a second pass would wipe out what was put since.
void CUniformTiles::layBackground(const STile& t) {
    for (int32_t y = m_part.y; y < m_part.y + m_part.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(m_dst.seek(t.x, y));
        for (int32_t x = 0; x < t.w; ++x) row[x] = (row[x] & m_keep) | m_put;
    }
}

void CUniformTiles::release(STile& t) {
    if (t.state == EState::kUniform) {
        if (t.col != t.held) m_dst.fillBoxNC(tileBox(t.x, t.w), t.col);
    } else if (t.pending) {
        layBackground(t);
    }
    t.pending = false;
    // The pixels are about to change, so the next fill must scan them again.
    t.state = EState::kUnknown;
}

void CUniformTiles::flush() {
    for (STile& t : m_tiles) {
        // A tile nothing was put on: read, so that one that already holds its background is
        // not written.
        if (t.pending) scan(t);
        release(t);
    }
}
