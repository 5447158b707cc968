/*
 * Provides what the image kinds share: ownership of the pixel block and row table, clipping to the
 * image, and bitmap header setup. A kind sizes its block with imageBytesFor, then uses allocBuffer
 * and allocTable; it must still set the sides and fill in the row offsets, which these helpers
 * leave alone. An image counts as enabled once both pointers are set.
 */
#include "foundation/dibcore.h"

#include <algorithm>
#include <new>

#include "base/bmpinfo.h"
#include "foundation/geometry.h"

namespace {

// One axis of clipBltArea, in 64 bits so that hostile positions and sizes cannot wrap.
bool clipBltAxis(int64_t dstLen, int64_t srcLen, int64_t& d, int64_t& s, int64_t& len) {
    // The source is clipped first, then the destination, each cut moving the other start equally.
    // With lengths 100 and 50, d = -10, s = -5, len = 30 becomes d = -5, s = 0, len = 25, then d =
    // 0, s = 5, len = 20. The second cut keeps s + len from growing, so the source stays in range.
    if (s >= srcLen || s + len <= 0) return false;
    if (s < 0) {
        len = s + len;
        d -= s;
        s = 0;
    }
    if (s + len > srcLen) len = srcLen - s;
    if (d >= dstLen || d + len <= 0) return false;
    if (d < 0) {
        len = d + len;
        s -= d;
        d = 0;
    }
    if (d + len > dstLen) len = dstLen - d;
    return true;
}

int32_t pelsPerMeter(int32_t dpi) {
    // Truncated: 96 dpi gives 3779.
    return static_cast<int32_t>(double(dpi) * 100.0 / 2.54);
}

uint32_t sizeImage(int32_t height, int64_t rowLen) {
    return static_cast<uint32_t>(int64_t(height) * rowLen);
}

// The 40-byte header of a w x h image of bits per pixel in rows of rowLen bytes at dpi; no
// palette, no compression.
sBitmapInfoHeader infoHeader(int32_t w, int32_t h, uint16_t bits, int64_t rowLen, int32_t dpi) {
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = bits;
    info.biSizeImage = sizeImage(h, rowLen);
    info.biXPelsPerMeter = pelsPerMeter(dpi);
    info.biYPelsPerMeter = info.biXPelsPerMeter;
    return info;
}

}  // namespace

void CDibCore::initMembers() {
    m_dwWidth = 0;
    m_dwHeight = 0;
    m_pBuffer = nullptr;
    m_pTable = nullptr;
}

void CDibCore::freeMembers() {
    // Owned blocks go first, then the pointers are cleared so none dangles. Memory shown without
    // ownership is merely forgotten, and repeated calls do no harm.
    m_ownBuffer.reset();
    m_ownTable.reset();
    m_pBuffer = nullptr;
    m_pTable = nullptr;
    m_dwWidth = 0;
    m_dwHeight = 0;
}

uint8_t* CDibCore::seekInside(int32_t x, int32_t y) const {
    // For an empty image both clamps yield 0, yet seek is unchecked, so the image must be enabled.
    x = std::max(0, std::min(x, m_dwWidth - 1));
    y = std::max(0, std::min(y, m_dwHeight - 1));
    return seek(x, y);
}

bool CDibCore::clipping(sRect* r) const {
    return r != nullptr && clipRectToSize(*r, m_dwWidth, m_dwHeight);
}

bool CDibCore::clipping(sBox* box) const {
    return box != nullptr && clipBoxToSize(*box, m_dwWidth, m_dwHeight);
}

bool CDibCore::getBox(sBox* box) const {
    if (box != nullptr) *box = {0, 0, m_dwWidth, m_dwHeight};
    return isEnable();
}

int32_t CDibCore::setupInfoHeader8(sBitmapInfoHeader& info, uint32_t col, int32_t dpi) const {
    const int32_t rowLen = (m_dwWidth + 3) & ~3;
    info = infoHeader(m_dwWidth, m_dwHeight, 8, rowLen, dpi);
    info.biClrUsed = col;
    return rowLen;
}

int32_t CDibCore::setupInfoHeader24(sBitmapInfoHeader& info, int32_t dpi) const {
    // File rows are padded to four bytes: a width of 5 takes 15 bytes, rounded up to 16.
    const int64_t rowLen = (3 * int64_t(m_dwWidth) + 3) & ~int64_t(3);
    info = infoHeader(m_dwWidth, m_dwHeight, 24, rowLen, dpi);
    return static_cast<int32_t>(rowLen);
}

int32_t CDibCore::setupInfoHeader32(sBitmapInfoHeader& info, int32_t dpi) const {
    const int64_t rowLen = 4 * int64_t(m_dwWidth);
    info = infoHeader(m_dwWidth, m_dwHeight, 32, rowLen, dpi);
    return static_cast<int32_t>(rowLen);
}

bool CDibCore::imageBytesFor(int32_t x, int32_t y, uint32_t pixelBytes, uint64_t& bytes) {
    if (x < 0 || y < 0) return false;
    const uint64_t n = uint64_t(x) * uint64_t(y) * uint64_t(pixelBytes);
    // On failure bytes keeps its old value. A zero side passes with 0 bytes, which allocBuffer
    // then refuses.
    if (n > kMaxImageBytes) return false;
    bytes = n;
    return true;
}

bool CDibCore::allocBuffer(uint64_t bytes) {
    // The old block is released before the new request, so a failure leaves no earlier pixels to
    // fall back on.
    m_ownBuffer.reset();
    m_pBuffer = nullptr;
    if (bytes == 0 || bytes > kMaxImageBytes) return false;
    m_ownBuffer = allocZeroedBlock(static_cast<size_t>(bytes));
    m_pBuffer = m_ownBuffer.get();
    return m_pBuffer != nullptr;
}

bool CDibCore::allocTable(int32_t rows) {
    m_ownTable.reset();
    m_pTable = nullptr;
    if (rows <= 0) return false;
    m_ownTable.reset(new (std::nothrow) int32_t[static_cast<size_t>(rows)]());
    m_pTable = m_ownTable.get();
    return m_pTable != nullptr;
}

bool clipBltArea(const sSize& dstSize, const sSize& srcSize, sPos& dpos, sBox& box) {
    int64_t dx = dpos.X, dy = dpos.Y;
    int64_t sx = box.x, sy = box.y, w = box.w, h = box.h;
    if (!clipBltAxis(dstSize.x, srcSize.x, dx, sx, w)) return false;
    if (!clipBltAxis(dstSize.y, srcSize.y, dy, sy, h)) return false;
    // An empty or negative length can pass the axis test, so it is caught here, before dpos and
    // box are changed.
    if (w <= 0 || h <= 0) return false;
    dpos = {static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
    box = {static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(w),
           static_cast<int32_t>(h)};
    return true;
}

bool isValidImage(const CDibCore* img) {
    return img != nullptr && img->isEnable();
}
