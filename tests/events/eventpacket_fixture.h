#pragma once

// Streams of the oldest edition's event packets, their bytes worked out by hand from the
// layouts: the tests read them back, the fuzz seeds start from them.

#include <cstdint>
#include <vector>

namespace eventpacketfix {

using Bytes = std::vector<uint8_t>;

// A stream of eight packets and the end code, each byte worked out from the layouts.
inline const Bytes kStream = {
    // 512: create the paper, 320 x 240
    0x00, 0x02, 0x40, 0x01, 0xF0, 0x00,
    // 273: activate layer 1
    0x11, 0x01, 0x01,
    // 1: a watercolour stroke.  Pen: layer 1, colour 12 34 56, flags 5 (size, edge), min 0.5,
    // width 10, gamma 1, effect 0.25, env 0, speed 2; first point (-3, 7, 0.5); two more.
    0x01, 0x00, 0x01, 0x12, 0x34, 0x56, 0x05, 0x80, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x40, 0x00, 0x00,
    0x00, 0x00, 0x02, 0xFD, 0xFF, 0x07, 0x00, 0x00, 0x02, 0x02, 0x00,
    // (10, -20, 1.0), (11, 300, -1.0)
    0x0A, 0x00, 0xEC, 0xFF, 0x00, 0x04, 0x0B, 0x00, 0x2C, 0x01, 0x00, 0xFC,
    // 274: layer 1 visible := 2 (hidden)
    0x12, 0x01, 0x01, 0x02,
    // 294: move layer 0 by (-2, 258)
    0x26, 0x01, 0x00, 0xFE, 0xFF, 0x02, 0x01,
    // 304: fill a polygon on layer 3 with 01 02 03, two points (5, 6), (-1, 32767)
    0x30, 0x01, 0x03, 0x01, 0x02, 0x03, 0x02, 0x00, 0x05, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0x7F,
    // 0: a pen stroke of one point: pen on layer 2, colour FF 00 80, no flags, min 0,
    // width 0x0180 (1.5), gamma 2, effect 1, env 0x0020 (0.125), speed 0; point (4, 5, 0);
    // no further points
    0x00, 0x00, 0x02, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x02, 0x00, 0x01, 0x20,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 514: resize to 640 x 200, anchor 4
    0x02, 0x02, 0x80, 0x02, 0xC8, 0x00, 0x04,
    // end
    0xFF, 0xFF};
// 6 + 3 + 39 + 4 + 7 + 16 + 27 + 7 + 2
inline constexpr int32_t kStreamBytes = 111;

// The smallest stream: the paper of 16 x 16 and the end code.
inline const Bytes kTiny = {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0xFF, 0xFF};

// The paper of 16 x 16, then count - 2 activations of layer 0, then the end code: count
// packets of 6, 3 x (count - 2) and 2 bytes.
inline Bytes activations(int count) {
    Bytes out = {0x00, 0x02, 0x10, 0x00, 0x10, 0x00};
    for (int i = 0; i < count - 2; ++i) out.insert(out.end(), {0x11, 0x01, 0x00});
    out.insert(out.end(), {0xFF, 0xFF});
    return out;
}

// The paper, eight activations of layer 0 and the end code, with count lock marks in a
// scrambled order: one before the paper, then one before and one after each activation.
inline Bytes withMarks(int count) {
    const uint16_t order[16] = {0x305, 0x300, 0x30F, 0x301, 0x30A, 0x302, 0x30E, 0x303,
                                0x309, 0x304, 0x30D, 0x306, 0x30B, 0x307, 0x30C, 0x308};
    Bytes out;
    int placed = 0;
    auto mark = [&] {
        if (placed >= count) return;
        out.push_back(uint8_t(order[placed] & 0xFF));
        out.push_back(uint8_t(order[placed] >> 8));
        ++placed;
    };
    mark();
    for (uint8_t b : {0x00, 0x02, 0x10, 0x00, 0x10, 0x00}) out.push_back(b);
    for (int i = 0; i < 8; ++i) {
        mark();
        for (uint8_t b : {0x11, 0x01, 0x00}) out.push_back(b);
        mark();
    }
    out.push_back(0xFF);
    out.push_back(0xFF);
    return out;
}

}  // namespace eventpacketfix
