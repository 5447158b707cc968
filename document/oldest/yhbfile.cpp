/*
 * Parses the header and layer records of a .yhb file and decodes its run-coded pixels.
 * decodeYhbRuns reads the block from the stream piece by piece and passes each piece to feed,
 * which keeps a half-read count or pixel in members so that a piece may end anywhere. fill then
 * writes the finished pixels and moves the position up the image row by row.
 */
#include "document/oldest/yhbfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bytebuffer.h"
#include "base/stream.h"
#include "foundation/tmtc.h"

namespace {

// "YHB2" in UTF-16LE.
constexpr uint8_t kMagic[8] = {'Y', 0, 'H', 0, 'B', 0, '2', 0};
constexpr size_t kPieceBytes = 0x10000;

}  // namespace

eYhbResult parseYhbHeader(std::span<const uint8_t> bytes, SYhbHeader& h) {
    if (bytes.size() < kYhbHeaderBytes) return yhbShort;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return yhbBadMagic;
    ByteReader r(bytes.data(), kYhbHeaderBytes);
    r.skip(sizeof kMagic);
    SYhbHeader v;
    r.u32(v.storage);
    r.i32(v.width);
    r.i32(v.height);
    r.u32(v.canvasColor);
    r.u8(v.maxLayer);
    r.u8(v.activeLayer);
    r.u8(v.noEventAdd);
    r.u32(v.eventLength);
    if (!r.ok()) return yhbShort;
    if (v.width < 1 || v.width > kYhbMaxSide || v.height < 1 || v.height > kYhbMaxSide)
        return yhbBadSize;
    // The caller's header is written only once every check has passed.
    h = v;
    return yhbOK;
}

SYhbLayerRecord parseYhbLayerRecord(std::span<const uint8_t> bytes) {
    SYhbLayerRecord rec;
    ByteReader r(bytes.data(), std::min(bytes.size(), kYhbLayerRecordBytes));
    r.u8(rec.mode);
    r.u8(rec.opacity);
    r.u8(rec.visible);
    // Four bytes between the flags and the length are passed over: 3 + 4 + 4 makes the 11 bytes of
    // a record.
    r.skip(4);
    r.u32(rec.dataLength);
    return rec;
}

CYhbRunDecoder::CYhbRunDecoder(TMTC& dst, int32_t width, int32_t height)
    : m_dst(dst),
      m_width(width),
      m_height(height),
      m_total(int64_t(width) * height),
      m_rowY(height - 1) {}

void CYhbRunDecoder::fill(uint32_t value, int64_t n) {
    while (n > 0) {
        // The file goes from the bottom row up, each row left to right.
        if (m_col == 0) m_row = m_dst.seek(0, m_rowY);
        // A run may cross rows: with width 10, column 8 and n = 5, two pixels end this row and
        // three start the row above.
        const int32_t k = static_cast<int32_t>(std::min<int64_t>(n, m_width - m_col));
        uint8_t* p = m_row + 4 * static_cast<ptrdiff_t>(m_col);
        for (int32_t i = 0; i < k; ++i, p += 4) std::memcpy(p, &value, sizeof value);
        m_col += k;
        m_pos += k;
        n -= k;
        if (m_col == m_width) {
            m_col = 0;
            --m_rowY;
        }
    }
}

bool CYhbRunDecoder::feed(std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) {
        if (full()) return false;
        if (!m_haveCount) {
            m_haveCount = true;
            m_pxFill = 0;
            if (b > 124) {
                // 254 announces one literal pixel and 125 announces 130. 255 announces none, so
                // the next byte is a count again.
                m_literal = 255 - b;
                m_repeat = 0;
                if (m_literal == 0) m_haveCount = false;
            } else {
                m_literal = 0;
                // A count of 0 is still followed by its three pixel bytes; they are consumed and
                // nothing is written.
                m_repeat = b;
            }
            continue;
        }
        m_px[m_pxFill++] = b;
        if (m_pxFill < 3) continue;
        m_pxFill = 0;
        // Bytes 11 22 33 (hex) give 0x00112233, the top byte being alpha 0.
        const uint32_t value = uint32_t(m_px[0]) << 16 | uint32_t(m_px[1]) << 8 | m_px[2];
        if (m_literal > 0) {
            fill(value, 1);
            if (--m_literal == 0) m_haveCount = false;
        } else {
            // A run never writes past the image.
            fill(value, std::min<int64_t>(m_repeat, m_total - m_pos));
            m_haveCount = false;
        }
    }
    return !full();
}

bool decodeYhbRuns(TStream& s, uint32_t n, CYhbRunDecoder& dec) {
    // The end is fixed before reading, so the stream lands behind the block even when the image
    // fills up early.
    const int64_t end = s.Position() + int64_t(n);
    std::vector<uint8_t> piece(std::min<size_t>(n, kPieceBytes));
    uint32_t left = n;
    while (left > 0 && !dec.full()) {
        const uint32_t k = static_cast<uint32_t>(std::min<size_t>(left, piece.size()));
        if (!s.ReadBuffer(piece.data(), k)) return false;
        dec.feed(std::span<const uint8_t>(piece.data(), k));
        left -= k;
    }
    return s.SetPosition(end);
}
