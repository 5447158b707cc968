#pragma once

// What the tests of the layer image's whole-image work compare: a noise pattern to paint with,
// and the whole state of an image's blocks.

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/image/blockvmtc.h"

// A pixel of noise: every byte of the word depends on the seed and on both coordinates.
inline uint32_t noise(uint32_t seed, int32_t x, int32_t y) {
    uint32_t v = seed * 2654435761u + uint32_t(x) * 40503u + uint32_t(y) * 2246822519u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

// Every block's commit, fill colour and memory, then the traced rectangles, appended to out.
inline void appendBlocks(std::vector<uint32_t>& out, const CBlockVMTC& img) {
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by) {
        for (int32_t bx = 0; bx < rep.x; ++bx) {
            const SBlockPack* p = img.getBlockPack(bx, by);
            out.push_back(p->commit);
            out.push_back(p->bgCol.word());
            if (!p->commit) continue;
            const size_t at = out.size();
            out.resize(at + p->vLength / 4);
            std::memcpy(out.data() + at, p->vAddr.get(), p->vLength);
        }
    }
    const SRectTracer& t = img.getRectTrace();
    out.push_back(uint32_t(t.cnt));
    for (int32_t i = 0; i < t.cnt; ++i) {
        const sRect& r = t.rects[i];
        out.insert(out.end(), {uint32_t(r.x0), uint32_t(r.y0), uint32_t(r.x1), uint32_t(r.y1)});
    }
}
