#pragma once

// Small masks drawn as pictures for the selection tests: '#' is 255, '.' is 0, and a digit d
// is d x 25 (soft values); a channel or mask image read back the same way ('+' for a value no
// character stands for).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/masks/maskdata.h"
#include "foundation/channel.h"

using Picture = std::vector<std::string>;

inline uint8_t pictureValue(char c) {
    if (c == '#') return 255;
    if (c >= '0' && c <= '9') return uint8_t((c - '0') * 25);
    return 0;
}

inline char pictureChar(uint32_t v) {
    if (v == 255) return '#';
    if (v == 0) return '.';
    if (v % 25 == 0 && v / 25 <= 9) return char('0' + v / 25);
    return '+';
}

// A mask whose image is the picture, at viewPos pos.
inline std::unique_ptr<CMaskData> maskOf(const Picture& rows, sPos pos = {}) {
    const int32_t h = int32_t(rows.size());
    const int32_t w = int32_t(rows[0].size());
    auto md = std::make_unique<CMaskData>(0, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (pictureValue(rows[size_t(y)][size_t(x)]) != 0)
                md->maskTC->setPixel(x, y, pictureValue(rows[size_t(y)][size_t(x)]));
    md->viewPos = pos;
    return md;
}

inline Picture pictureOf(const TChannel& ch) {
    Picture p;
    for (int32_t y = 0; y < ch.FPSZ().y; ++y) {
        std::string row;
        for (int32_t x = 0; x < ch.FPSZ().x; ++x) row += pictureChar(ch.getColor(x, y));
        p.push_back(row);
    }
    return p;
}

inline Picture pictureOf(const CMaskData& md) {
    Picture p;
    for (int32_t y = 0; y < md.maskTC->height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < md.maskTC->width(); ++x)
            row += pictureChar(md.maskTC->getColor(x, y));
        p.push_back(row);
    }
    return p;
}
