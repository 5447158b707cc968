#pragma once

// PSD files written by hand for the readers' tests: the header, the colour data, the image
// resources, a layer section holding only its count, and the merged image raw, PackBits,
// zip or zip with prediction.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"

namespace psdfix {

struct PsdSpec {
    uint16_t channels = 3;
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t depth = 8;
    uint16_t mode = 3;
    uint16_t compression = 0;
    std::vector<std::vector<uint8_t>> planes;  // rows of each channel, top row first
    std::vector<uint8_t> colourData;
    std::vector<uint8_t> resources;
    int layerCount = 0;
    bool layerSection = true;
};

inline size_t rowBytesOf(const PsdSpec& s) {
    return s.depth == 1 ? (s.width + 7) / 8 : s.width * s.depth / 8;
}

// PackBits: runs of three or more equal bytes as repeats, the rest as literals.
inline std::vector<uint8_t> packBits(const std::vector<uint8_t>& row) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < row.size() && lit < 128) {
            if (i + lit + 2 < row.size() && row[i + lit] == row[i + lit + 1] &&
                row[i + lit] == row[i + lit + 2]) {
                break;
            }
            ++lit;
        }
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), row.begin() + long(i), row.begin() + long(i + lit));
        i += lit;
    }
    return out;
}

inline std::vector<uint8_t> deflateAll(const std::vector<uint8_t>& data) {
    uLongf n = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(n);
    EXPECT_EQ(compress(out.data(), &n, data.data(), uLong(data.size())), Z_OK);
    out.resize(n);
    return out;
}

inline std::vector<uint8_t> makePsd(const PsdSpec& s) {
    ByteWriter w;
    w.chars("8BPS");
    w.u16BE(1);
    w.zeros(6);
    w.u16BE(s.channels);
    w.u32BE(s.height);
    w.u32BE(s.width);
    w.u16BE(s.depth);
    w.u16BE(s.mode);
    w.u32BE(uint32_t(s.colourData.size()));
    w.bytes(s.colourData.data(), s.colourData.size());
    w.u32BE(uint32_t(s.resources.size()));
    w.bytes(s.resources.data(), s.resources.size());
    if (s.layerSection) {
        // Layer info holding only its count, then a few bytes of global mask data.
        w.u32BE(4 + 2 + 4);
        w.u32BE(2);
        w.u16BE(uint16_t(int16_t(s.layerCount)));
        w.u32BE(0);
    } else {
        w.u32BE(0);
    }
    w.u16BE(s.compression);
    const size_t rb = rowBytesOf(s);
    std::vector<uint8_t> all;
    for (const auto& p : s.planes) all.insert(all.end(), p.begin(), p.end());
    switch (s.compression) {
        case 0:
            w.bytes(all.data(), all.size());
            break;
        case 1: {
            ByteWriter counts;
            std::vector<uint8_t> data;
            for (const auto& p : s.planes) {
                for (size_t y = 0; y < s.height; ++y) {
                    const auto packed =
                        packBits({p.begin() + long(y * rb), p.begin() + long((y + 1) * rb)});
                    counts.u16BE(uint16_t(packed.size()));
                    data.insert(data.end(), packed.begin(), packed.end());
                }
            }
            w.bytes(counts.data().data(), counts.size());
            w.bytes(data.data(), data.size());
            break;
        }
        case 2:
        case 3: {
            if (s.compression == 3) {
                // Each row as differences from its previous sample.
                for (size_t r = 0; r < all.size() / rb; ++r) {
                    uint8_t* row = all.data() + r * rb;
                    if (s.depth == 16) {
                        for (size_t i = rb - 2; i >= 2; i -= 2) {
                            storeBE16(row + i, uint16_t(loadBE16(row + i) - loadBE16(row + i - 2)));
                        }
                    } else {
                        for (size_t i = rb - 1; i >= 1; --i) row[i] = uint8_t(row[i] - row[i - 1]);
                    }
                }
            }
            const auto z = deflateAll(all);
            w.bytes(z.data(), z.size());
            break;
        }
        default:
            break;
    }
    return w.data();
}

// The resolution resource (1005): both resolutions in whole dots per inch, as 16.16 fixed
// point, with the inch as their unit.
inline std::vector<uint8_t> resolutionResource(uint32_t xdpi, uint32_t ydpi) {
    ByteWriter w;
    w.chars("8BIM");
    w.u16BE(1005);
    w.u16BE(0);  // empty name, padded
    w.u32BE(16);
    w.u32BE(xdpi << 16);
    w.u16BE(1);
    w.u16BE(1);
    w.u32BE(ydpi << 16);
    w.u16BE(1);
    w.u16BE(1);
    return w.data();
}

}  // namespace psdfix
