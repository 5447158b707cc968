#include "foundation/channel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "platform/debugout.h"
#include "platform/filesystem.h"

namespace {

// Value of a ring byte raised by one graded step of makeInflateAA.
inline uint8_t raiseAA(uint8_t b) {
    return b > 212 ? 255 : static_cast<uint8_t>(b + 42);
}

// Walks the runs of one line of n bytes (stride bytes apart) whose bytes satisfy inRun, and
// calls mark on the first byte of each run unless it starts the line and on the last byte
// unless it ends the line (on a one-byte run inside the line, twice).
template <typename InRun, typename Mark>
void markRunEnds(uint8_t* line, int32_t n, ptrdiff_t stride, InRun inRun, Mark mark) {
    int32_t i = 0;
    while (i < n) {
        if (!inRun(line[i * stride])) {
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < n && inRun(line[i * stride])) ++i;
        const int32_t last = i - 1;
        if (start != 0) mark(line[start * stride]);
        if (i != n) mark(line[last * stride]);
    }
}

// The BMP file header's two fixed parts: 14 + 40 + 256 x 4 bytes before the pixels.
constexpr uint32_t kBmp8DataOffset = 1078;

}  // namespace

TChannel::TChannel(const TChannel& src) : CDibCore() {
    if (Resize(src.m_dwWidth, src.m_dwHeight) && src.isEnable()) {
        src.Blt(this, 0, 0);
    }
}

bool TChannel::Resize(int32_t x, int32_t y) {
    freeMembers();
    uint64_t bytes = 0;
    if (!imageBytesFor(x, y, 1, bytes)) {
        // A negative side or a block the row offsets cannot address: refused before anything
        // is allocated, so a wrapped product can never size the block.
        debugOut("TChannel::Resize: caught an exception!\\n");
        return false;
    }
    m_dwWidth = x;
    m_dwHeight = y;
    if (bytes == 0) return true;
    if (!allocBuffer(bytes) || !allocTable(y)) {
        debugOut("TChannel::Resize: caught an exception!\\n");
        freeMembers();
        return false;
    }
    for (int32_t i = 0; i < y; ++i) m_pTable[i] = static_cast<int32_t>(int64_t(x) * (y - 1 - i));
    return true;
}

uint32_t TChannel::getImageDataBytes() const {
    return static_cast<uint32_t>(uint64_t(uint32_t(std::max(m_dwWidth, 0))) *
                                 uint32_t(std::max(m_dwHeight, 0)));
}

bool TChannel::clipToImage(sBox& box) const {
    return isEnable() && clipping(box);
}

bool TChannel::setColor(int32_t x, int32_t y, uint32_t col, uint32_t a) {
    if (!isEnable() || !inBounds(x, y, m_dwWidth, m_dwHeight)) return false;
    blendByte(seek(x, y), col, a);
    return true;
}

void TChannel::pv11_PixelPut(int32_t x, int32_t y, uint32_t color, uint32_t alpha) {
    if (!isEnable() || !inBounds(x, y, m_dwWidth, m_dwHeight)) return;
    pixelPutHalfDelta8(seek(x, y), color, alpha);
}

uint8_t TChannel::PixelGet(int32_t x, int32_t y) const {
    if (!isEnable()) return 0;
    sPos p{x, y};
    clampPointToSize(p, FPSZ());
    return *seek(p.X, p.Y);
}

void TChannel::PixelFill(uint8_t color) {
    if (!isEnable()) return;
    std::memset(m_pBuffer, color, getImageDataBytes());
}

bool TChannel::Blt(CDibCore* target, int32_t dx, int32_t dy) const {
    return BltPart(target, {dx, dy}, {0, 0, m_dwWidth, m_dwHeight});
}

bool TChannel::BltPart(CDibCore* target, sPos dpos, sBox box) const {
    if (target == nullptr || !isEnable() || !target->isEnable()) return false;
    if (target->getPixelBytes() != 1) return false;
    if (!clipBltArea(target->FPSZ(), FPSZ(), dpos, box)) return false;
    for (int32_t j = 0; j < box.h; ++j) {
        // memmove: a channel may be blitted onto itself.
        std::memmove(target->seek(dpos.X, dpos.Y + j), seek(box.x, box.y + j),
                     static_cast<size_t>(box.w));
    }
    return true;
}

bool TChannel::fillBox(const sBox& box, uint8_t alpha) {
    sBox b = box;
    if (!clipToImage(b)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        std::memset(seek(b.x, y), alpha, static_cast<size_t>(b.w));
    }
    return true;
}

bool TChannel::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha) {
    return fillBox(sBox{x, y, w, h}, alpha);
}

bool TChannel::findRect(sRect& r) const {
    if (!isEnable()) return false;
    // Bands of rows, each with its own bounds, merged afterwards: the bounding rectangle is
    // the same whichever way the rows are cut.  Within a row the bytes are read in order.
    struct Bounds {
        int32_t x0, x1, y0, y1;
    };
    const int32_t w = m_dwWidth;
    const int32_t h = m_dwHeight;
    const int32_t grain = rowGrain(w);
    const int32_t bands = int32_t((int64_t(h) + grain - 1) / grain);
    // At most one band per kParallelMinPixels bytes, so a few thousand at the largest.
    std::vector<Bounds> found(size_t(bands), Bounds{w, -1, -1, -1});
    parallelFor(0, bands, 1, [&](int32_t b, int32_t e) {
        for (int32_t k = b; k < e; ++k) {
            Bounds& f = found[size_t(k)];
            const int32_t yEnd = int32_t(std::min<int64_t>(h, int64_t(k + 1) * grain));
            for (int32_t y = k * grain; y < yEnd; ++y) {
                const uint8_t* row = seek(0, y);
                int32_t first = 0;
                while (first < w && row[first] == 0) ++first;
                if (first == w) continue;
                int32_t last = w - 1;
                while (row[last] == 0) --last;
                if (f.y0 < 0) f.y0 = y;
                f.y1 = y;
                f.x0 = std::min(f.x0, first);
                f.x1 = std::max(f.x1, last);
            }
        }
    });
    Bounds all{w, -1, -1, -1};
    for (const Bounds& f : found) {
        if (f.y0 < 0) continue;
        if (all.y0 < 0) all.y0 = f.y0;
        all.y1 = f.y1;
        all.x0 = std::min(all.x0, f.x0);
        all.x1 = std::max(all.x1, f.x1);
    }
    if (all.y0 < 0) return false;
    r = {all.x0, all.y0, all.x1 + 1, all.y1 + 1};
    return true;
}

bool TChannel::effectXor(const sBox& box, uint32_t mask) {
    sBox b = box;
    if (!clipToImage(b)) return false;
    const uint8_t m = static_cast<uint8_t>(mask);
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        uint8_t* p = seek(b.x, y);
        for (int32_t x = 0; x < b.w; ++x) p[x] ^= m;
    }
    return true;
}

bool TChannel::effectXorAll(uint32_t mask) {
    return effectXor(sBox{0, 0, m_dwWidth, m_dwHeight}, mask);
}

bool TChannel::bltEx(const TChannel& src, sPos dpos, sBox box, fptrMixPixel1 fnPut) {
    if (fnPut == nullptr || !isEnable() || !src.isEnable()) return false;
    if (!clipBltArea(FPSZ(), src.FPSZ(), dpos, box)) return false;
    for (int32_t j = 0; j < box.h; ++j) {
        uint8_t* d = seek(dpos.X, dpos.Y + j);
        const uint8_t* s = src.seek(box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i) fnPut(d + i, s[i]);
    }
    return true;
}

bool TChannel::fillEx(const sBox& box, uint8_t a, fptrMixPixel1 fnPut) {
    sBox b = box;
    if (fnPut == nullptr || !clipToImage(b)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        uint8_t* p = seek(b.x, y);
        for (int32_t x = 0; x < b.w; ++x) fnPut(p + x, a);
    }
    return true;
}

bool TChannel::modifyEdge(const sBox& box, fptrModifyPixel1 fnModify) {
    sBox b = box;
    if (fnModify == nullptr || !clipToImage(b)) return false;
    const int32_t w = m_dwWidth, h = m_dwHeight;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        uint8_t* row = seek(0, y);
        const uint8_t* above = y > 0 ? seek(0, y - 1) : nullptr;
        const uint8_t* below = y < h - 1 ? seek(0, y + 1) : nullptr;
        for (int32_t x = b.x; x < b.x + b.w; ++x) {
            if (row[x] == 0) continue;
            const bool edge = x == 0 || x == w - 1 || above == nullptr || below == nullptr ||
                              row[x - 1] == 0 || row[x + 1] == 0 || above[x] == 0 || below[x] == 0;
            fnModify(row + x, edge);
        }
    }
    return true;
}

void TChannel::makeInflateNA(uint8_t vIn) {
    if (!isEnable()) return;
    uint8_t* p = m_pBuffer;
    // Each byte on its own: the block is cut into ranges of about kParallelMinPixels bytes.
    const int32_t n = int32_t(getImageDataBytes());
    parallelFor(0, n, int32_t(kParallelMinPixels), [p, vIn](int32_t b, int32_t e) {
        for (int32_t i = b; i < e; ++i) {
            if (p[i] != 0) p[i] = vIn;
        }
    });
}

template <typename InRun, typename Mark>
void TChannel::markRunEndsAll(InRun inRun, Mark mark) {
    // Every row first, then every column walked from the top row, stepping by the row
    // distance in memory.  Each line is marked by one range alone, and a line's marks depend
    // only on its own bytes, so the ranges can run side by side.
    const int32_t w = m_dwWidth;
    const int32_t h = m_dwHeight;
    parallelFor(0, h, rowGrain(w), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) markRunEnds(seek(0, y), w, 1, inRun, mark);
    });
    const ptrdiff_t stride = getSkipLineSize();
    parallelFor(0, w, rowGrain(h), [&](int32_t b, int32_t e) {
        for (int32_t x = b; x < e; ++x) markRunEnds(seek(x, 0), h, stride, inRun, mark);
    });
}

void TChannel::makeInflate(uint8_t vIn, uint8_t vEdge) {
    if (!isEnable()) return;
    makeInflateNA(vIn);
    markRunEndsAll([](uint8_t b) { return b == 0; }, [vEdge](uint8_t& b) { b = vEdge; });
}

void TChannel::makeInflateAA(uint8_t vIn) {
    if (!isEnable()) return;
    makeInflate(vIn, 42);
    markRunEndsAll([vIn](uint8_t b) { return b != vIn; }, [](uint8_t& b) { b = raiseAA(b); });
}

bool TChannel::save(const std::string& path, int32_t dpi) const {
    if (!isEnable()) return false;
    sBitmapInfoHeader info;
    const int32_t rowLen = setupInfoHeader8(info, 256, dpi);
    const uint64_t fileSize = uint64_t(m_dwHeight) * uint64_t(rowLen) + kBmp8DataOffset;
    if (fileSize > UINT32_MAX) return false;

    ByteWriter w;
    w.data().reserve(static_cast<size_t>(fileSize));
    sBitmapFileHeader head;
    head.bfType = sBitmapFileHeader::kMagic;
    head.bfSize = static_cast<uint32_t>(fileSize);
    head.bfOffBits = kBmp8DataOffset;
    head.writeTo(w);
    info.writeTo(w);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t g = static_cast<uint8_t>(i);
        w.u8(g);
        w.u8(g);
        w.u8(g);
        w.u8(0);
    }
    // The file keeps the bottom row first, as the block does.
    const size_t pad = static_cast<size_t>(rowLen - m_dwWidth);
    for (int32_t y = m_dwHeight - 1; y >= 0; --y) {
        w.bytes(seek(0, y), static_cast<size_t>(m_dwWidth));
        w.zeros(pad);
    }
    return platform::writeFileAtomic(path, w.data());
}

void markInterior255(uint8_t* dst, bool edge) {
    if (!edge) *dst = 255;
}
