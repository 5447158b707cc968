#pragma once

// PSD files written by hand for the readers' tests: the header, the colour data, the image
// resources, a layer section holding only its count or layer records with their channels,
// and the merged image; channels raw, PackBits, zip or zip with prediction.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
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

// Rows of rb bytes packed as one zlib stream (compression 2), or with prediction (3): each
// row as differences from its previous sample of depth bits.
inline std::vector<uint8_t> zipRows(std::vector<uint8_t> all, size_t rb, bool predicted,
                                    uint16_t depth) {
    if (predicted && rb > 0) {
        for (size_t r = 0; r < all.size() / rb; ++r) {
            uint8_t* row = all.data() + r * rb;
            if (depth == 16) {
                for (size_t i = rb - 2; i >= 2; i -= 2) {
                    storeBE16(row + i, uint16_t(loadBE16(row + i) - loadBE16(row + i - 2)));
                }
            } else {
                for (size_t i = rb - 1; i >= 1; --i) row[i] = uint8_t(row[i] - row[i - 1]);
            }
        }
    }
    return deflateAll(all);
}

// The header, the colour mode data and the image resources.
inline void writeHead(ByteWriter& w, const PsdSpec& s) {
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
}

// The byte counts of the rows (each rb bytes) of the planes, then the packed rows.
inline void writePackBits(ByteWriter& w, const std::vector<std::vector<uint8_t>>& planes, size_t rb,
                          size_t height) {
    ByteWriter counts;
    std::vector<uint8_t> data;
    for (const auto& p : planes) {
        for (size_t y = 0; y < height; ++y) {
            const auto packed =
                packBits({p.begin() + long(y * rb), p.begin() + long((y + 1) * rb)});
            counts.u16BE(uint16_t(packed.size()));
            data.insert(data.end(), packed.begin(), packed.end());
        }
    }
    w.bytes(counts.data().data(), counts.size());
    w.bytes(data.data(), data.size());
}

// The merged image: its compression word and data.
inline void writeMerged(ByteWriter& w, const PsdSpec& s) {
    w.u16BE(s.compression);
    const size_t rb = rowBytesOf(s);
    std::vector<uint8_t> all;
    for (const auto& p : s.planes) all.insert(all.end(), p.begin(), p.end());
    switch (s.compression) {
        case 0:
            w.bytes(all.data(), all.size());
            break;
        case 1:
            writePackBits(w, s.planes, rb, s.height);
            break;
        case 2:
        case 3: {
            const auto z = zipRows(all, rb, s.compression == 3, s.depth);
            w.bytes(z.data(), z.size());
            break;
        }
        default:
            break;
    }
}

inline std::vector<uint8_t> makePsd(const PsdSpec& s) {
    ByteWriter w;
    writeHead(w, s);
    if (s.layerSection) {
        // Layer info holding only its count, then a few bytes of global mask data.
        w.u32BE(4 + 2 + 4);
        w.u32BE(2);
        w.u16BE(uint16_t(int16_t(s.layerCount)));
        w.u32BE(0);
    } else {
        w.u32BE(0);
    }
    writeMerged(w, s);
    return w.data();
}

// One layer of a layered file: its rectangle, its channels (id and w x h bytes from the top),
// the compression of all its channels, and the record's fields.
struct LayerSpec {
    int32_t left = 0, top = 0, right = 1, bottom = 1;
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> channels;
    uint16_t compression = 0;
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    uint8_t flags = 0;
    std::string blendKey = "norm";
    std::string name;            // the length-prefixed name
    std::u16string unicodeName;  // written as a "luni" block when not empty
    int32_t layerId = -1;        // written as a "lyid" block when not negative
    int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;  // with a -2 channel
    std::vector<uint8_t> firstBlock;  // when not empty, the first channel's data as written
};

inline std::vector<uint8_t> channelBlock(const LayerSpec& l, const std::vector<uint8_t>& px,
                                         bool mask) {
    ByteWriter w;
    w.u16BE(l.compression);
    const size_t width = size_t(mask ? l.maskRight - l.maskLeft : l.right - l.left);
    const size_t height = size_t(mask ? l.maskBottom - l.maskTop : l.bottom - l.top);
    if (l.compression == 1) {
        writePackBits(w, {px}, width, height);
    } else if (l.compression == 2 || l.compression == 3) {
        const auto z = zipRows(px, width, l.compression == 3, 8);
        w.bytes(z.data(), z.size());
    } else {
        w.bytes(px.data(), px.size());
    }
    return w.data();
}

inline std::vector<uint8_t> layerRecord(const LayerSpec& l,
                                        const std::vector<std::vector<uint8_t>>& blocks) {
    ByteWriter w;
    w.u32BE(uint32_t(l.top));
    w.u32BE(uint32_t(l.left));
    w.u32BE(uint32_t(l.bottom));
    w.u32BE(uint32_t(l.right));
    w.u16BE(uint16_t(l.channels.size()));
    for (size_t i = 0; i < l.channels.size(); ++i) {
        w.u16BE(uint16_t(l.channels[i].first));
        w.u32BE(uint32_t(blocks[i].size()));
    }
    w.chars("8BIM");
    w.chars(l.blendKey.c_str());
    w.u8(l.opacity);
    w.u8(l.clipping);
    w.u8(l.flags);
    w.u8(0);
    ByteWriter extra;
    bool hasMask = false;
    for (const auto& c : l.channels) hasMask = hasMask || c.first == -2;
    if (hasMask) {
        extra.u32BE(20);
        extra.u32BE(uint32_t(l.maskTop));
        extra.u32BE(uint32_t(l.maskLeft));
        extra.u32BE(uint32_t(l.maskBottom));
        extra.u32BE(uint32_t(l.maskRight));
        extra.zeros(4);  // default colour, flags, padding
    } else {
        extra.u32BE(0);
    }
    extra.u32BE(0);  // blending ranges
    extra.u8(uint8_t(l.name.size()));
    extra.chars(l.name.c_str());
    extra.zeros((4 - (1 + l.name.size()) % 4) % 4);
    if (!l.unicodeName.empty()) {
        extra.chars("8BIMluni");
        const size_t body = 4 + 2 * l.unicodeName.size();
        extra.u32BE(uint32_t((body + 3) & ~size_t(3)));
        extra.u32BE(uint32_t(l.unicodeName.size()));
        for (char16_t c : l.unicodeName) extra.u16BE(uint16_t(c));
        extra.zeros(((body + 3) & ~size_t(3)) - body);
    }
    if (l.layerId >= 0) {
        extra.chars("8BIMlyid");
        extra.u32BE(4);
        extra.u32BE(uint32_t(l.layerId));
    }
    w.u32BE(uint32_t(extra.size()));
    w.bytes(extra.data().data(), extra.size());
    return w.data();
}

// A layered file: the layer records (bottom layer first) and their channel data in the layer
// section (the count negative with mergedAlpha), then the merged image of s.
inline std::vector<uint8_t> makeLayeredPsd(const PsdSpec& s, const std::vector<LayerSpec>& layers,
                                           bool mergedAlpha = false) {
    ByteWriter info;
    info.u16BE(uint16_t(int16_t(mergedAlpha ? -int(layers.size()) : int(layers.size()))));
    std::vector<uint8_t> data;
    for (const auto& l : layers) {
        std::vector<std::vector<uint8_t>> blocks;
        for (const auto& c : l.channels) {
            blocks.push_back(blocks.empty() && !l.firstBlock.empty()
                                 ? l.firstBlock
                                 : channelBlock(l, c.second, c.first == -2));
            data.insert(data.end(), blocks.back().begin(), blocks.back().end());
        }
        const auto rec = layerRecord(l, blocks);
        info.bytes(rec.data(), rec.size());
    }
    info.bytes(data.data(), data.size());
    if (info.size() % 2) info.u8(0);
    ByteWriter w;
    writeHead(w, s);
    w.u32BE(uint32_t(4 + info.size() + 4));
    w.u32BE(uint32_t(info.size()));
    w.bytes(info.data().data(), info.size());
    w.u32BE(0);  // global mask info
    writeMerged(w, s);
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

// The layer state resource (1024): the index of the layer to make active.
inline std::vector<uint8_t> layerStateResource(uint16_t active) {
    ByteWriter w;
    w.chars("8BIM");
    w.u16BE(1024);
    w.u16BE(0);
    w.u32BE(2);
    w.u16BE(active);
    return w.data();
}

// The alpha channel names resource (1006): each name a length byte and its bytes.
inline std::vector<uint8_t> alphaNamesResource(const std::vector<std::string>& names) {
    ByteWriter body;
    for (const auto& n : names) {
        body.u8(uint8_t(n.size()));
        body.chars(n.c_str());
    }
    ByteWriter w;
    w.chars("8BIM");
    w.u16BE(1006);
    w.u16BE(0);
    w.u32BE(uint32_t(body.size()));
    w.bytes(body.data().data(), body.size());
    if (body.size() % 2) w.u8(0);
    return w.data();
}

// Two layers of a 3 x 2 document: a raw background "Back" (id 5) of red 10..60, green
// 11..61, blue 12..62 and opaque alpha; and a PackBits layer (-1, -1, 2, 1) dissolving at 128,
// hidden, protected and clipped, named "Top" and in Unicode U+4E0A, with a 2 x 1 user mask.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 at -O3 takes short string assignments for overlapping copies.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
inline std::vector<LayerSpec> twoLayers() {
    LayerSpec back;
    back.right = 3;
    back.bottom = 2;
    back.channels = {{0, {10, 20, 30, 40, 50, 60}},
                     {1, {11, 21, 31, 41, 51, 61}},
                     {2, {12, 22, 32, 42, 52, 62}},
                     {-1, std::vector<uint8_t>(6, 255)}};
    back.name = "Back";
    back.layerId = 5;
    LayerSpec top;
    top.left = -1;
    top.top = -1;
    top.right = 2;
    top.bottom = 1;
    top.compression = 1;
    top.channels = {{-1, {0, 0, 0, 200, 200, 200}},
                    {0, {7, 7, 7, 1, 2, 3}},
                    {1, {4, 4, 4, 4, 4, 4}},
                    {2, {9, 8, 7, 6, 5, 4}},
                    {-2, {9, 8}}};
    top.opacity = 128;
    top.clipping = 1;
    top.flags = 3;
    top.blendKey = "diss";
    top.name = "Top";
    top.unicodeName = u"\u4e0a";
    top.maskRight = 2;
    top.maskBottom = 1;
    return {back, top};
}

// The same two layers with every channel packed with zip, the background's without
// prediction (2) and the upper layer's with it (3), as image tools write layers that came from
// PNG files.
inline std::vector<LayerSpec> twoZipLayers() {
    std::vector<LayerSpec> layers = twoLayers();
    layers[0].compression = 2;
    layers[1].compression = 3;
    return layers;
}
#pragma GCC diagnostic pop

}  // namespace psdfix
