/*
 * Inflates one zlib stream into rows the caller supplies and turns stored differences back into
 * samples. open must succeed before readRow or finish; these share one z_stream, so rows come out
 * strictly in stream order, and inflateInto refills the input buffer whenever zlib has used it up.
 */
#include "platform/psdziprows.h"

#include <algorithm>

#include "base/bytebuffer.h"
#include "platform/psdsource.h"

namespace platform::psd {

ZipRows::ZipRows(Source& s, uint64_t packed, bool predicted, int depth)
    : m_s(s), m_left(packed), m_predicted(predicted), m_depth(depth) {}

ZipRows::~ZipRows() {
    if (m_open) inflateEnd(&m_zs);
}

GDllErr ZipRows::open() {
    if (inflateInit(&m_zs) != Z_OK) return GDLLERR_SETUP;
    m_open = true;
    return GDLLERR_NOTHING;
}

GDllErr ZipRows::readRow(uint8_t* dst, size_t n) {
    PSD_TRY(inflateInto(dst, n, false));
    if (!m_predicted) return GDLLERR_NOTHING;
    if (m_depth == 16) {
        for (size_t i = 2; i + 1 < n; i += 2) {
            storeBE16(dst + i, uint16_t(loadBE16(dst + i) + loadBE16(dst + i - 2)));
        }
    } else if (m_depth == 8) {
        // Runs left to right because each sum needs the finished byte before it: 10, 5, 255
        // becomes 10, 15, 14, wrapping at 256.
        for (size_t i = 1; i < n; ++i) dst[i] = uint8_t(dst[i] + dst[i - 1]);
    }
    return GDLLERR_NOTHING;
}

GDllErr ZipRows::finish() {
    uint8_t extra = 0;
    return inflateInto(&extra, 1, true);
}

GDllErr ZipRows::inflateInto(uint8_t* dst, size_t n, bool untilEnd) {
    m_zs.next_out = dst;
    m_zs.avail_out = uInt(n);
    while (m_zs.avail_out > 0) {
        // Tested before any refill, so finish succeeds without touching the source when the last
        // row already reached the end.
        if (m_ended) return untilEnd ? GDLLERR_NOTHING : GDLLERR_EXTRACT;
        if (m_zs.avail_in == 0) {
            const size_t got =
                size_t(std::min<uint64_t>({uint64_t(m_in.size()), m_left, m_s.remaining()}));
            if (got == 0) return GDLLERR_NO_DATA;
            PSD_TRY(m_s.read(m_in.data(), got));
            m_left -= got;
            m_zs.next_in = m_in.data();
            m_zs.avail_in = uInt(got);
        }
        const int rc = inflate(&m_zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) m_ended = true;
        if (rc == Z_MEM_ERROR) return GDLLERR_NO_MEMORY;
        // Z_BUF_ERROR only means no progress was possible, so the loop goes on.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return GDLLERR_EXTRACT;
    }
    return untilEnd ? GDLLERR_EXTRACT : GDLLERR_NOTHING;
}

}  // namespace platform::psd
