/*
 * Scales one layer image into another by giving the resampling engine the address of each source
 * and destination pixel it asks for. scaleLayerImageTo commits the whole destination first, runs
 * the plain or the alpha-weighted scan, and then shrinks the destination. Missing memory never
 * stops a scan midway: the address routines hand out a scratch pixel instead, and a lost
 * destination write is recorded in a flag that is read once the scan has ended.
 */
#include "document/image/scalelayerimage.h"

#include <algorithm>

#include "document/image/blockvmtc.h"

namespace {

// Where a pixel that has no memory is written; one per thread, so concurrent bands never
// share it.
uint8_t* sinkPixel() {
    thread_local uint8_t sink[4] = {};
    return sink;
}

}  // namespace

bool scaleLayerImageTo(const CBlockVMTC& src, CBlockVMTC& dst, const sBox& dstBox, bool alpha) {
    if (&src == &dst || !src.isEnable() || !dst.isEnable()) return false;
    CScaleLayerImage sc(&src, &dst);
    if (!sc.commitDest()) {
        // Blocks committed before the failure are handed to shrinkMemory too, so a failed call
        // does not skip the cleanup.
        dst.shrinkMemory();
        return false;
    }
    const sBox s{0, 0, src.width(), src.height()};
    const bool ok = (alpha ? sc.scale2(s, dstBox) : sc.scale(s, dstBox)) && !sc.failed();
    dst.shrinkMemory();
    return ok;
}

CScaleLayerImage::CScaleLayerImage(const CBlockVMTC* src, CBlockVMTC* dst)
    : srcImg(src), dstImg(dst) {
    srcSize = src != nullptr && src->isEnable() ? src->getImageSize() : sSize{};
    dstSize = dst != nullptr && dst->isEnable() ? dst->getImageSize() : sSize{};
}

// The sizes were taken at construction; an image that has since become smaller than them is
// refused.
bool CScaleLayerImage::sourceReady() const {
    return srcImg != nullptr && srcImg->isEnable() && srcImg->width() >= srcSize.x &&
           srcImg->height() >= srcSize.y;
}

bool CScaleLayerImage::destReady() const {
    return dstImg != nullptr && dstImg->isEnable() && dstImg->width() >= dstSize.x &&
           dstImg->height() >= dstSize.y && dstImg != srcImg;
}

uint8_t* CScaleLayerImage::seekSrc(int32_t x, int32_t y) const {
    x = std::clamp(x, 0, std::max(0, srcImg->width() - 1));
    y = std::clamp(y, 0, std::max(0, srcImg->height() - 1));
    const SBlockPack* p = srcImg->getPixelBlock(x, y);
    // The engine only reads through a source address.
    if (p == nullptr) return sinkPixel();
    if (p->commit) return const_cast<uint8_t*>(srcImg->peekPixelAddr(x, y));
    // All pixels of an uncommitted block share this one address, so it is good for a single pixel
    // and must not be stepped to a neighbour.
    return const_cast<uint8_t*>(&p->bgCol.B);
}

uint8_t* CScaleLayerImage::seekDst(int32_t x, int32_t y) const {
    uint8_t* p = nullptr;
    // Bands may run at once in this state, so the lookup passes false and leaves block memory
    // alone; otherwise seekPixel is used and the scan stays off the every-core path.
    if (m_committed) {
        // Every block has its memory already: the address is only looked up.
        x = std::clamp(x, 0, dstImg->width() - 1);
        y = std::clamp(y, 0, dstImg->height() - 1);
        p = dstImg->seekPixelAddr(x, y, false);
    } else {
        p = reinterpret_cast<uint8_t*>(dstImg->seekPixel(x, y));
    }
    if (p != nullptr) return p;
    // Relaxed order is enough: the flag only ever goes to true and guards no other data.
    m_failed.store(true, std::memory_order_relaxed);
    return sinkPixel();
}

bool CScaleLayerImage::commitDest() {
    // Cleared first, so a failed or repeated call cannot leave the every-core scan switched on
    // from an earlier success.
    m_committed = false;
    if (dstImg == nullptr || !dstImg->isEnable()) return false;
    m_committed = dstImg->commitArea(sBox{0, 0, dstImg->width(), dstImg->height()});
    return m_committed;
}

bool scaleLayerImage(const CBlockVMTC& src, CBlockVMTC& dst) {
    return scaleLayerImageTo(src, dst, sBox{0, 0, dst.width(), dst.height()}, false);
}

bool scaleLayerImage2(const CBlockVMTC& src, CBlockVMTC& dst) {
    return scaleLayerImageTo(src, dst, sBox{0, 0, dst.width(), dst.height()}, true);
}
