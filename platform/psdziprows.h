#pragma once

// Zip-packed PSD channel data, read row by row.  Both PSD readers use it: the merged image
// holds one zlib stream over all its channels, and each zip-packed layer channel one over its
// own rows.  The stream is read from the source in portions, never past a limit of packed
// bytes; with prediction each row holds the differences from the sample before (8 or 16-bit
// samples), which are added back.  The stream must hold exactly the rows asked for and end
// there: inflate checks its adler-32 sum at the end, so data cut short, a wrong sum and data
// beyond the rows are refused (the last without inflating the rest).

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/datapack.h"
#include "platform/gdllerr.h"

namespace platform::psd {

class Source;

class ZipRows {
  public:
    // packed: the bytes of the stream that lie in s from its position on (at most its
    // remaining bytes are read); depth: the bits of a sample, for the prediction.
    ZipRows(Source& s, uint64_t packed, bool predicted, int depth);
    ~ZipRows();
    ZipRows(const ZipRows&) = delete;
    ZipRows& operator=(const ZipRows&) = delete;

    // Whether packed bytes of zip data can hold unpacked bytes: deflate packs at most
    // kMaxUnpackRatio bytes into one, so a channel is refused (GDLLERR_NO_DATA) before
    // anything is allocated for it when its data is too short to fill it.
    static bool canHold(uint64_t packed, uint64_t unpacked) {
        return unpacked / kMaxUnpackRatio <= packed;
    }

    GDllErr open();
    // Exactly n bytes of the next row into dst, the prediction undone; the stream may end
    // with the last of them.
    GDllErr readRow(uint8_t* dst, size_t n);
    // The stream's end must come next: no byte more, and a matching sum.
    GDllErr finish();

  private:
    GDllErr inflateInto(uint8_t* dst, size_t n, bool untilEnd);

    Source& m_s;
    uint64_t m_left;  // packed bytes not yet read from the source
    bool m_predicted;
    int m_depth;
    z_stream m_zs{};
    bool m_open = false;
    bool m_ended = false;
    std::vector<uint8_t> m_in = std::vector<uint8_t>(65536);
};

}  // namespace platform::psd
