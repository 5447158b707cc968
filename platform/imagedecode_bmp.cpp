// BMP reading into the common decoded form.

#include <bit>
#include <cstring>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "platform/imagedecode.h"

namespace platform {

namespace {

// One colour component given by a bit mask, scaled to 8 bits.
struct BitField {
    // The component's bits as they sit in the pixel word; shift is the position of the lowest of
    // them.
    uint32_t mask = 0;
    uint32_t shift = 0;
    // Width of the component; 0 means the mask was empty, which callers test to tell that a file
    // carries no alpha.
    uint32_t bits = 0;

    // False for a mask whose bits are not contiguous.
    bool set(uint32_t m) {
        // Moves the mask down to bit 0, where a contiguous run is one less than a power of two, so
        // v & (v + 1) is 0. 0x03E0 gives shift 5, v 31 and 5 bits; 0x0500 gives v 5, and 5 & 6 is
        // 4, so it is refused. An empty mask is accepted and reads as 0.
        mask = m;
        shift = bits = 0;
        if (m == 0) return true;
        shift = uint32_t(std::countr_zero(m));
        const uint32_t v = m >> shift;
        if ((v & (v + 1)) != 0) return false;
        bits = uint32_t(std::popcount(v));
        return true;
    }
    uint8_t get(uint32_t px) const {
        if (bits == 0) return 0;
        const uint32_t v = (px & mask) >> shift;
        // Wide components keep their top 8 bits: 1023 of a 10-bit one gives 255.
        if (bits >= 8) return uint8_t(v >> (bits - 8));
        const uint32_t max = (1u << bits) - 1;
        // Scales to the full 0..255 range, rounding to nearest: 16 of a 5-bit component gives
        // (4080 + 15) / 31 = 132, and 31 gives 255.
        return uint8_t((v * 255 + max / 2) / max);
    }
};

inline void putBGRA(uint8_t* d, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    d[0] = b;
    d[1] = g;
    d[2] = r;
    d[3] = a;
}

// Run-length data of 8 or 4-bit pixels, always bottom row first.  Pixels that the data never
// reaches keep palette entry 0; runs past the right edge are clipped.  With block nullptr the data
// is only walked, a step per code and no pixel written: a few bytes can claim the largest
// image, so the walk must succeed before the block is allocated.
GDllErr decodeRle(const uint8_t* p, size_t n, size_t pos, bool four, const uint32_t* pal,
                  int64_t width, int64_t height, uint8_t* block) {
    // The block arrives uninitialised, and skips, short rows or an early end can leave pixels
    // unwritten, so all of it is filled first.
    if (block != nullptr) {
        for (int64_t i = 0; i < width * height; ++i) std::memcpy(block + 4 * i, &pal[0], 4);
    }
    int64_t x = 0, y = 0;
    // x advances even when the pixel is clipped, so that later codes on the row keep their
    // position.
    auto put = [&](uint8_t index) {
        if (x < width && y < height) std::memcpy(block + 4 * (y * width + x), &pal[index], 4);
        ++x;
    };
    while (y < height) {
        // pos must not exceed n on entry; each advance below is checked first, so the unsigned
        // difference cannot wrap.
        if (n - pos < 2) return GDLLERR_NO_DATA;
        const uint8_t a = p[pos], b = p[pos + 1];
        pos += 2;
        // A run of a pixels. In 4-bit data the two halves of b alternate, high half first: a = 5
        // with b = 0x12 gives 1, 2, 1, 2, 1.
        if (a > 0) {
            if (block == nullptr) {
                x += a;
                continue;
            }
            for (int i = 0; i < a; ++i) {
                put(four ? uint8_t((i & 1) ? (b & 15) : (b >> 4)) : b);
            }
        } else if (b == 0) {
            // End of row. Reaching the last row's end finishes the loop, so the end code is not
            // required then.
            x = 0;
            ++y;
        } else if (b == 1) {
            break;
        } else if (b == 2) {
            if (n - pos < 2) return GDLLERR_NO_DATA;
            // Skips right and up without painting. A jump past the top ends the loop, since y is
            // then no longer below height.
            x += p[pos];
            y += p[pos + 1];
            pos += 2;
        } else {
            // Literal pixels, padded to an even byte count: 5 pixels of 4 bits take 3 bytes,
            // stored as 4.
            size_t bytes = four ? (size_t(b) + 1) / 2 : size_t(b);
            bytes = (bytes + 1) & ~size_t(1);
            if (n - pos < bytes) return GDLLERR_NO_DATA;
            if (block == nullptr) {
                x += b;
                pos += bytes;
                continue;
            }
            for (int i = 0; i < b; ++i) {
                const uint8_t v = p[pos + size_t(four ? i / 2 : i)];
                put(four ? uint8_t((i & 1) ? (v & 15) : (v >> 4)) : v);
            }
            pos += bytes;
        }
    }
    return GDLLERR_NOTHING;
}

// Works in stages: headers, masks, palette, then pixels. The reader r moves through the first
// three in file order, so its position afterwards is the earliest place the pixels can start.
// Pixel memory is allocated only once the data is known to be long enough.
GDllErr decodeBmp(const uint8_t* p, size_t n, DecodedImage& out) {
    if (p == nullptr) return n == 0 ? GDLLERR_NO_DATA : GDLLERR_PARAM;
    ByteReader r(p, n);
    BmpHeaders h;
    switch (readBmpHeaders(r, kMaxDecodeSide, h)) {
        case BmpHeaderStatus::Ok:
            break;
        case BmpHeaderStatus::Short:
            return GDLLERR_NO_DATA;
        case BmpHeaderStatus::NotBmp:
        case BmpHeaderStatus::UnknownKind:
            return GDLLERR_NO_SUPPORT;
        case BmpHeaderStatus::BadSides:
            return GDLLERR_RANGE;
    }
    const bool core = h.isCore();
    const bool topDown = h.topDown();
    const int64_t width = h.width(), height = h.height();
    const uint32_t offBits = h.file.bfOffBits;
    const uint32_t compression = h.info.biCompression;
    const uint16_t bc = h.info.biBitCount;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) {
        return GDLLERR_NO_SUPPORT;
    }
    switch (compression) {
        case kBiRgb:
            break;
        case kBiRle8:
            // decodeRle writes rows bottom first and knows no other order, so a top-down file
            // cannot be passed to it.
            if (bc != 8 || topDown) return GDLLERR_FAILED;
            break;
        case kBiRle4:
            if (bc != 4 || topDown) return GDLLERR_FAILED;
            break;
        case kBiBitFields:
        case kBiAlphaBitFields:
            if (bc != 16 && bc != 32) return GDLLERR_FAILED;
            break;
        default:
            return GDLLERR_COMPRESS;
    }

    // Bit fields: from the header when it holds them, else the masks follow it.
    BitField fields[4];
    bool useFields = false;
    if (compression == kBiBitFields || compression == kBiAlphaBitFields) {
        const int wanted = compression == kBiAlphaBitFields ? 4 : 3;
        // Reads just the masks the header did not hold, which also moves r past them to the
        // palette or pixels.
        for (int i = h.maskCount; i < wanted; ++i) {
            if (!r.u32(h.masks[i])) return GDLLERR_NO_DATA;
        }
        // With three masks there is no alpha component; a zero mask makes the pixel loop write
        // 255.
        if (compression == kBiBitFields && h.maskCount < 4) h.masks[3] = 0;
        useFields = true;
    } else if (bc == 16) {
        // Plain 16-bit pixels have 5 bits each of red, green and blue, with the top bit unused.
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
        h.masks[3] = 0;
        useFields = true;
    }
    if (useFields) {
        for (int i = 0; i < 4; ++i) {
            if (!fields[i].set(h.masks[i])) return GDLLERR_FAILED;
        }
    }

    // Palette; indices beyond it show black.
    uint32_t pal[256];
    for (uint32_t& c : pal) c = 0xFF000000u;
    if (bc <= 8) {
        const uint32_t maxCount = 1u << bc;
        const uint32_t used = h.info.biClrUsed;
        // Capping at maxCount keeps the count within pal: a 4-bit file claiming 300 colours gets
        // 16.
        uint32_t count = used == 0 || used > maxCount ? maxCount : used;
        const size_t entry = core ? 3 : 4;
        // Some writers store fewer entries than the pixel size allows: the data offset says.
        if (offBits >= r.pos() && offBits <= n) {
            // With 40 bytes before the pixel data and 4-byte entries, only 10 colours are read;
            // the rest stay black.
            const size_t room = (offBits - r.pos()) / entry;
            if (room < count) count = uint32_t(room);
        }
        auto bytes = r.view(size_t(count) * entry);
        if (!r.ok()) return GDLLERR_NO_DATA;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = bytes.data() + i * entry;
            // The fourth byte of a file entry is ignored and alpha set to 255.
            pal[i] = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16) | 0xFF000000u;
        }
    }

    // The pixel data starts at the header's offset unless that points into the headers.
    size_t dataOff = r.pos();
    // Must precede the subtractions from n below, which would wrap for an offset past the end.
    if (offBits > n) return GDLLERR_NO_DATA;
    if (offBits >= dataOff) dataOff = offBits;

    if (compression == kBiRle8 || compression == kBiRle4) {
        const bool four = compression == kBiRle4;
        if (const GDllErr e = decodeRle(p, n, dataOff, four, pal, width, height, nullptr);
            e != GDLLERR_NOTHING) {
            return e;
        }
        if (const GDllErr e = detail::allocDecoded(width, height, out); e != GDLLERR_NOTHING) {
            return e;
        }
        // Follows the same codes as the walk above, this time writing pixels.
        const GDllErr e = decodeRle(p, n, dataOff, four, pal, width, height, out.bits.data());
        if (e != GDLLERR_NOTHING) {
            out.clear();
            return e;
        }
    } else {
        const uint64_t stride = bmpRowBytes(width, bc);
        // The last row needs no padding: with a stride of 12, two rows of three 24-bit pixels need
        // 12 + 9 = 21 bytes.
        const uint64_t need = stride * uint64_t(height - 1) + (uint64_t(width) * bc + 7) / 8;
        if (need > n - dataOff) return GDLLERR_NO_DATA;
        if (const GDllErr e = detail::allocDecoded(width, height, out); e != GDLLERR_NOTHING) {
            return e;
        }
        bool anyAlpha = false;
        for (int64_t y = 0; y < height; ++y) {
            const uint8_t* s = p + dataOff + stride * uint64_t(y);
            // The block is bottom row first, so a top-down file is flipped: of 3 rows, file row 0
            // goes to block row 2.
            const int64_t blockRow = topDown ? height - 1 - y : y;
            uint8_t* d = out.bits.data() + uint64_t(blockRow) * uint64_t(width) * 4;
            for (int64_t x = 0; x < width; ++x, d += 4) {
                switch (bc) {
                    case 1:
                        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by
                        // 5.
                        std::memcpy(d, &pal[(s[x >> 3] >> (7 - (x & 7))) & 1], 4);
                        break;
                    case 4:
                        std::memcpy(d, &pal[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15], 4);
                        break;
                    case 8:
                        std::memcpy(d, &pal[s[x]], 4);
                        break;
                    case 16: {
                        const uint32_t px = loadLE16(s + 2 * x);
                        // The masks are in the order red, green, blue, alpha, hence the reversed
                        // indices.
                        putBGRA(d, fields[2].get(px), fields[1].get(px), fields[0].get(px),
                                fields[3].bits ? fields[3].get(px) : 255);
                        break;
                    }
                    case 24:
                        putBGRA(d, s[3 * x], s[3 * x + 1], s[3 * x + 2], 255);
                        break;
                    case 32:
                        if (useFields) {
                            const uint32_t px = loadLE32(s + 4 * x);
                            putBGRA(d, fields[2].get(px), fields[1].get(px), fields[0].get(px),
                                    fields[3].bits ? fields[3].get(px) : 255);
                        } else {
                            std::memcpy(d, s + 4 * x, 4);
                            // A single nonzero alpha byte anywhere keeps the stored alpha of the
                            // whole picture.
                            anyAlpha = anyAlpha || d[3] != 0;
                        }
                        break;
                }
            }
        }
        // Plain 32-bit files often leave the fourth byte 0: they are opaque.
        if (bc == 32 && !useFields && !anyAlpha) {
            for (size_t i = 3; i < out.bits.size(); i += 4) out.bits[i] = 255;
        }
    }
    // Set after allocDecoded, which fills the header; negative resolutions count as none.
    out.info.biXPelsPerMeter = h.info.biXPelsPerMeter > 0 ? h.info.biXPelsPerMeter : 0;
    out.info.biYPelsPerMeter = h.info.biYPelsPerMeter > 0 ? h.info.biYPelsPerMeter : 0;
    return GDLLERR_NOTHING;
}

}  // namespace

GDllErr bmpGetImageFromMemory(const void* data, size_t size, DecodedImage& out) {
    // The early returns of decodeBmp leave out as it is, so it must be emptied here for a failure
    // to give an empty image.
    out.reset();
    return decodeBmp(static_cast<const uint8_t*>(data), size, out);
}

GDllErr bmpGetImage(const std::string& path, DecodedImage& out) {
    // Emptied before the read, so that a file that cannot be read also leaves no old picture
    // behind.
    out.reset();
    std::vector<uint8_t> bytes;
    if (const GDllErr e = detail::readImageFile(path, bytes); e != GDLLERR_NOTHING) return e;
    return decodeBmp(bytes.data(), bytes.size(), out);
}

}  // namespace platform
