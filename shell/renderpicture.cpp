/*
 * Prepares an image as the bottom-up 32-bit block that the encoders read, borrowing the image's
 * memory when its layout fits and filling a new block otherwise. The paper overload only chooses
 * the image, the flattening and the colour for the general one. After success m_bits points into
 * the image or into m_own.
 */
#include "shell/renderpicture.h"

#include <cstring>

#include "document/paper.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

bool CRenderPicture::make(const TPaper& paper, int32_t dpi) {
    const TMTC* vram = paper.viewImage();
    return vram != nullptr && make(*vram, dpi, !paper.getVisCanvasCol(), paper.getCanvasColor());
}

bool CRenderPicture::make(const TMTC& img, int32_t dpi, bool flatten, uint32_t canvas) {
    // Cleared before the first early return, so a failed call does not leave an earlier picture
    // behind.
    m_own.reset();
    m_bits = nullptr;
    m_size = 0;
    const int32_t w = img.m_dwWidth, h = img.m_dwHeight;
    if (!img.isEnable() || w <= 0 || h <= 0) return false;
    // The header makeBMP32 gives for the whole image.
    const size_t rowLen = 4 * size_t(w);
    img.setupInfoHeader32(m_info, dpi);
    m_info.biWidth = w;
    m_info.biHeight = h;
    m_info.biSizeImage = uint32_t(rowLen * size_t(h));
    const size_t bytes = rowLen * size_t(h);
    // Block row r is image row h - 1 - r.
    const bool bottomUp = img.getSkipLineSize() == -w && img.seek(0, h - 1) == img.m_pBuffer;
    if (bottomUp && !flatten) {
        m_bits = img.m_pBuffer;
        m_size = bytes;
        return true;
    }
    m_own = allocZeroedBlock(bytes);
    if (m_own == nullptr) return false;
    uint8_t* out = m_own.get();
    // Each pass writes only its own row of the block, so the ranges need no locking.
    parallelFor(0, h, rowGrain(w), [&](int32_t b, int32_t e) {
        for (int32_t r = b; r < e; ++r) {
            uint8_t* dst = out + size_t(r) * rowLen;
            const uint8_t* src = img.seek(0, h - 1 - r);
            if (flatten) {
                flattenPixels(reinterpret_cast<sBGRA*>(dst), reinterpret_cast<const sBGRA*>(src), w,
                              canvas);
            } else {
                std::memcpy(dst, src, rowLen);
            }
        }
    });
    m_bits = out;
    m_size = bytes;
    return true;
}
