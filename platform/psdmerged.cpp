/*
 * Decodes the merged image into bottom-up 32-bit pixels in one forward pass over a Source. The
 * public functions wrap a file or a memory block and go through run, which turns a failed
 * allocation into an error code and clears the output on failure. readMerged takes the sections in
 * file order, gathering in a PsdInfo what the later steps need; each section must be consumed
 * exactly, as the next starts where it ends. The compression word then picks a row reader, which
 * checks the data size, allocates the pixels and hands each decoded row to a Composer.
 */
#include "platform/psdmerged.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/psdsource.h"
#include "platform/psdziprows.h"

namespace platform {

namespace {

using namespace psd;

// Walks the image resources for the resolution (id 1005: horizontal and vertical pixels per
// inch in 16.16 fixed point); everything else is skipped by its length.
GDllErr readResources(Source& s, uint32_t length, PsdInfo& f) {
    uint64_t left = length;
    // The smallest record is 12 bytes: signature 4, id 2, an empty name padded to 2, and the size
    // 4.
    while (left >= 12) {
        uint8_t head[7];
        PSD_TRY(s.read(head, 7));  // signature, id, name length
        const uint16_t id = loadBE16(head + 4);
        // The name is a length byte and its text, padded to an even size.
        const uint64_t nameBytes = (uint64_t(head[6]) + 2) & ~uint64_t(1);
        // nameBytes includes the length byte: an empty name gives 2, one of 4 letters gives 6. The
        // test must precede the subtraction below, since left is unsigned and would wrap.
        if (left < 6 + nameBytes + 4) return GDLLERR_FAILED;
        // One less, because the length byte was already read as head[6].
        PSD_TRY(s.skip(nameBytes - 1));
        uint32_t size = 0;
        PSD_TRY(readU32(s, size));
        left -= 6 + nameBytes + 4;
        // Widened to 64 bits first, so a size of 0xFFFFFFFF rounds up instead of wrapping to 0.
        const uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
        if (padded > left) return GDLLERR_FAILED;
        if (std::memcmp(head, "8BIM", 4) == 0 && id == 1005 && size >= 16) {
            uint8_t r[16];
            PSD_TRY(s.read(r, 16));
            PSD_TRY(s.skip(padded - 16));
            // pixels per inch x 100 / 2.54, from the fixed-point value.
            auto ppm = [](uint32_t fixed) {
                // 100 / 2.54 equals 5000 / 127, which keeps this in integers: 72 per inch gives
                // 360000 / 127 = 2834, the fraction dropped.
                const int64_t v = int64_t(fixed) * 5000 / (int64_t(127) << 16);
                return int32_t(std::min<int64_t>(v, INT32_MAX));
            };
            f.ppmX = ppm(loadBE32(r));
            f.ppmY = ppm(loadBE32(r + 8));
        } else {
            PSD_TRY(s.skip(padded));
        }
        left -= padded;
    }
    // A tail too short for a record is passed over, leaving the source at the next section's
    // length field.
    return s.skip(left);
}

// The layer section: only its layer count is read, whose sign tells whether the first extra
// channel of the merged image holds its transparency.
GDllErr readLayerSection(Source& s, uint32_t length, PsdInfo& f) {
    uint64_t left = length;
    // Room for the inner length (4 bytes) and the count (2); a shorter section leaves transparency
    // false.
    if (left >= 6) {
        uint32_t infoLength = 0;
        PSD_TRY(readU32(s, infoLength));
        left -= 4;
        if (infoLength > left) return GDLLERR_FAILED;
        if (infoLength >= 2) {
            uint16_t count = 0;
            PSD_TRY(readU16(s, count));
            left -= 2;
            // The stored word is signed: 0xFFFF reads as -1 and sets transparency, while a count
            // of 0 does not.
            f.transparency = int16_t(count) < 0;
        }
    }
    return s.skip(left);
}

// Places one decoded row of a channel into the pixels.
class Composer {
  public:
    Composer(const PsdInfo& f, DecodedImage& out) : m_f(f), m_out(out) {}

    // The pixels must be allocated before the first call. A row sets one byte of each pixel,
    // except that single-plane modes fill all three colours at once.
    void putRow(int plane, int64_t y, const uint8_t* row) {
        const int64_t w = m_f.width;
        // File row 0 lands in the last output row: with height 3 it starts at 2 x w x 4.
        uint8_t* d = m_out.bits.data() + uint64_t(m_f.height - 1 - y) * uint64_t(w) * 4;
        const bool alpha = plane == m_f.planes;
        for (int64_t x = 0; x < w; ++x, d += 4) {
            uint8_t v;
            if (m_f.depth == 1) {
                v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;  // a set bit is black
            } else if (m_f.depth == 16) {
                // Rounds to the nearest value: 32768 gives (8355840 + 32767) / 65535 = 128, and
                // 65535 gives 255. The largest sum still fits in 32 bits.
                v = uint8_t((uint32_t(loadBE16(row + 2 * x)) * 255 + 32767) / 65535);
            } else {
                v = row[x];
            }
            if (alpha) {
                d[3] = v;
                continue;
            }
            switch (m_f.mode) {
                case kModeIndexed:
                    // The palette holds 256 reds, then 256 greens, then 256 blues, so index 5
                    // takes its colour from bytes 5, 261 and 517.
                    d[0] = m_f.palette[512 + v];
                    d[1] = m_f.palette[256 + v];
                    d[2] = m_f.palette[v];
                    break;
                case kModeRGB:
                    // Red, plane 0, goes to byte 2 and blue, plane 2, to byte 0.
                    d[2 - plane] = v;
                    break;
                case kModeCMYK:
                    // C, M, Y wait in R, G, B and K in the alpha byte until all four are in.
                    d[plane == 3 ? 3 : 2 - plane] = v;
                    break;
                default:
                    d[0] = d[1] = d[2] = v;
                    break;
            }
        }
    }

    // Must be called after the last row of each plane, in plane order. The CMYK conversion frees
    // byte 3 from holding K, so it has to run before a transparency plane writes its alpha there.
    void planeDone(int plane) {
        if (m_f.mode != kModeCMYK || plane != 3) return;
        // The file stores inks inverted (255 = no ink).
        for (size_t i = 0; i < m_out.bits.size(); i += 4) {
            uint8_t* d = m_out.bits.data() + i;
            const unsigned k = d[3];
            // Ink times black, rounded: 128 with k = 128 gives (16384 + 127) / 255 = 64.
            d[0] = uint8_t((d[0] * k + 127) / 255);
            d[1] = uint8_t((d[1] * k + 127) / 255);
            d[2] = uint8_t((d[2] * k + 127) / 255);
            d[3] = 255;
        }
    }

  private:
    const PsdInfo& m_f;
    DecodedImage& m_out;
};

GDllErr allocImage(const PsdInfo& f, DecodedImage& out, detail::DecodeBudget& budget) {
    PSD_TRY(detail::allocDecoded(f.width, f.height, out, budget));
    // Pixels start opaque, which is what remains when no transparency plane is decoded.
    for (size_t i = 3; i < out.bits.size(); i += 4) out.bits[i] = 255;
    return GDLLERR_NOTHING;
}

GDllErr readRaw(Source& s, const PsdInfo& f, int used, size_t rowBytes, DecodedImage& out,
                detail::DecodeBudget& budget) {
    // Channels lie one after another, so those from used on are never read and need not be
    // complete.
    if (uint64_t(used) * uint64_t(f.height) * rowBytes > s.remaining()) return GDLLERR_NO_DATA;
    PSD_TRY(allocImage(f, out, budget));
    std::vector<uint8_t> row(rowBytes);
    Composer c(f, out);
    for (int p = 0; p < used; ++p) {
        for (int64_t y = 0; y < f.height; ++y) {
            PSD_TRY(s.read(row.data(), rowBytes));
            c.putRow(p, y, row.data());
        }
        c.planeDone(p);
    }
    return GDLLERR_NOTHING;
}

GDllErr readRle(Source& s, const PsdInfo& f, int used, size_t rowBytes, DecodedImage& out,
                detail::DecodeBudget& budget) {
    // The byte counts of every row of every channel come first.
    const uint64_t rows = uint64_t(f.channels) * uint64_t(f.height);
    // The table covers the unused channels as well, and has to be read whole because the packed
    // rows begin right after it.
    if (rows * 2 > s.remaining()) return GDLLERR_NO_DATA;
    if (!budget.take(rows * 2)) return GDLLERR_NO_MEMORY;
    std::vector<uint8_t> counts(size_t(rows * 2));
    PSD_TRY(s.read(counts.data(), counts.size()));
    const uint64_t usedRows = uint64_t(used) * uint64_t(f.height);
    uint64_t total = 0;
    // Counts are in channel order, so the first usedRows entries are exactly the rows decoded
    // below.
    for (uint64_t i = 0; i < usedRows; ++i) total += loadBE16(&counts[2 * i]);
    if (total > s.remaining()) return GDLLERR_NO_DATA;
    if (total < minPackedBytes(usedRows, rowBytes)) return GDLLERR_EXTRACT;
    PSD_TRY(allocImage(f, out, budget));
    // 65535 is the largest 16-bit count, so the packed bytes of any row fit this buffer.
    std::vector<uint8_t> packed(65535), row(rowBytes);
    Composer c(f, out);
    for (int p = 0; p < used; ++p) {
        for (int64_t y = 0; y < f.height; ++y) {
            // At height 100, row 0 of plane 1 is entry 100, read from byte 200 of the table.
            const size_t n =
                loadBE16(&counts[2 * (uint64_t(p) * uint64_t(f.height) + uint64_t(y))]);
            PSD_TRY(s.read(packed.data(), n));
            if (!unpackBitsRow(packed.data(), n, row.data(), rowBytes)) return GDLLERR_EXTRACT;
            c.putRow(p, y, row.data());
        }
        c.planeDone(p);
    }
    return GDLLERR_NOTHING;
}

// Zip data: one zlib stream over all channels, which must end with the image.
GDllErr readZip(Source& s, const PsdInfo& f, int used, size_t rowBytes, bool predicted,
                DecodedImage& out, detail::DecodeBudget& budget) {
    const uint64_t need = uint64_t(used) * uint64_t(f.height) * rowBytes;
    if (!ZipRows::canHold(s.remaining(), need)) return GDLLERR_NO_DATA;
    PSD_TRY(allocImage(f, out, budget));
    ZipRows zip(s, s.remaining(), predicted, f.depth);
    PSD_TRY(zip.open());
    std::vector<uint8_t> row(rowBytes);
    Composer c(f, out);
    for (int p = 0; p < used; ++p) {
        for (int64_t y = 0; y < f.height; ++y) {
            PSD_TRY(zip.readRow(row.data(), rowBytes));
            c.putRow(p, y, row.data());
        }
        c.planeDone(p);
    }
    // An error here fails the whole decode, even though every row has been placed by now.
    return zip.finish();
}

GDllErr readMerged(Source& s, DecodedImage& out, sSize& canvas, detail::DecodeBudget& budget) {
    PsdInfo f;
    PSD_TRY(readFileHeader(s, f));

    uint32_t length = 0;
    PSD_TRY(readU32(s, length));  // colour mode data: the palette of indexed files
    if (f.mode == kModeIndexed) {
        // 768 is three colours of 256 entries; a shorter palette would leave indexes without a
        // colour.
        if (length < 768) return GDLLERR_FAILED;
        PSD_TRY(s.read(f.palette, 768));
        PSD_TRY(s.skip(length - 768));
    } else {
        PSD_TRY(s.skip(length));
    }
    PSD_TRY(readU32(s, length));
    if (length > s.remaining()) return GDLLERR_NO_DATA;
    PSD_TRY(readResources(s, length, f));
    PSD_TRY(readU32(s, length));
    if (length > s.remaining()) return GDLLERR_NO_DATA;
    PSD_TRY(readLayerSection(s, length, f));

    uint16_t compression = 0;
    PSD_TRY(readU16(s, compression));
    // An RGB file with 4 channels and a negative layer count uses 4; with only 3 channels it uses
    // 3, whatever the sign.
    const int used = f.planes + (f.transparency && f.channels > f.planes ? 1 : 0);
    const size_t rowBytes = rowBytesOf(f);
    GDllErr e;
    switch (compression) {
        case 0:
            e = readRaw(s, f, used, rowBytes, out, budget);
            break;
        case 1:
            e = readRle(s, f, used, rowBytes, out, budget);
            break;
        case 2:
        case 3:
            e = readZip(s, f, used, rowBytes, compression == 3, out, budget);
            break;
        default:
            return GDLLERR_COMPRESS;
    }
    if (e != GDLLERR_NOTHING) return e;
    // Set after the row reader, because that is where the image gets allocated.
    out.info.biXPelsPerMeter = f.ppmX;
    out.info.biYPelsPerMeter = f.ppmY;
    canvas = {int32_t(f.width), int32_t(f.height)};
    return GDLLERR_NOTHING;
}

GDllErr run(Source& s, DecodedImage& out, sSize& canvas, DecodeCost* cost) {
    out.reset();
    canvas = {0, 0};
    // The sides are held to 1..kMaxDecodeSide; the budget counts what was taken.
    detail::DecodeBudget budget(UINT64_MAX);
    GDllErr e;
    try {
        e = readMerged(s, out, canvas, budget);
    } catch (const std::bad_alloc&) {
        // The row and count buffers are vectors, which report exhaustion by throwing.
        e = GDLLERR_NO_MEMORY;
    }
    if (e != GDLLERR_NOTHING) {
        // A decode that fails midway has already written some rows, so they are dropped here.
        out.clear();
        canvas = {0, 0};
    }
    // Reported on failure too, counting what was taken up to that point.
    if (cost != nullptr) *cost = budget.cost();
    return e;
}

GDllErr fromMemory(const void* data, size_t size, DecodedImage& out, sSize& canvas,
                   DecodeCost* cost) {
    // Null with size 0 is let through as an empty source, and then fails at the header with
    // GDLLERR_NO_DATA.
    if (data == nullptr && size > 0) {
        out.clear();
        canvas = {0, 0};
        if (cost != nullptr) *cost = DecodeCost{};
        return GDLLERR_PARAM;
    }
    MemorySource s(static_cast<const uint8_t*>(data), size);
    return run(s, out, canvas, cost);
}

}  // namespace

GDllErr psdGetMergedImageFromMemory(const void* data, size_t size, DecodedImage& out,
                                    sSize& canvas) {
    return fromMemory(data, size, out, canvas, nullptr);
}

GDllErr psdGetMergedImageFromMemory(const void* data, size_t size, DecodedImage& out, sSize& canvas,
                                    DecodeCost& cost) {
    return fromMemory(data, size, out, canvas, &cost);
}

GDllErr psdGetMergedImage(const std::string& path, DecodedImage& out, sSize& canvas) {
    // Done here as well as in run, since a failed open returns before run is reached.
    out.reset();
    canvas = {0, 0};
    FileSource s;
    PSD_TRY(s.open(path));
    return run(s, out, canvas, nullptr);
}

GDllErr psdGetMergedImage(const std::string& path, DecodedImage& out) {
    sSize canvas;
    return psdGetMergedImage(path, out, canvas);
}

}  // namespace platform
