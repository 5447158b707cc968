#pragma once

// The area-averaging resampler bound to layer images.  The source is read without committing
// anything (an uncommitted block answers with its fill colour); destination pixels are
// addressed clamped into the image, committing their blocks.
//
// scaleLayerImage commits every destination block before the scan, in one operation, so that
// the scan may then run by bands of rows on every core without touching the block bookkeeping.

#include <atomic>
#include <cstdint>

#include "base/records.h"
#include "foundation/scaleimage.h"

class CBlockVMTC;

class CScaleLayerImage final : public CScaleImage {
  public:
    // The two images; srcSize and dstSize from their sizes (0 for a missing one).
    CScaleLayerImage(const CBlockVMTC* src, CBlockVMTC* dst);

    // Source pixel (x, y) clamped into the image, read only.
    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    // Destination pixel (x, y) clamped into the image, its block committed.
    uint8_t* seekDst(int32_t x, int32_t y) const override;

    // Every block of the destination committed in one operation; from then on the scan runs on
    // every core.  False, nothing scanned on every core, when a block could not get memory.
    bool commitDest();
    // A destination block could not get memory during the scan (its pixels went nowhere).
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }

    const CBlockVMTC* srcImg = nullptr;
    CBlockVMTC* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;
    bool scansEveryCore() const override { return m_committed; }

  private:
    bool m_committed = false;
    mutable std::atomic<bool> m_failed{false};
};

// The whole of src scaled into dstBox of dst by area averaging, or by the alpha-weighted
// average when alpha is set; then dst is shrunk.  False when either image is not enabled, they
// are the same image, a destination block could not get memory or the scale fails (an empty
// box, a step rate of 0).
bool scaleLayerImageTo(const CBlockVMTC& src, CBlockVMTC& dst, const sBox& dstBox, bool alpha);
// The whole of src into the whole of dst, plain (scaleLayerImage) or alpha-weighted
// (scaleLayerImage2).
bool scaleLayerImage(const CBlockVMTC& src, CBlockVMTC& dst);
bool scaleLayerImage2(const CBlockVMTC& src, CBlockVMTC& dst);
