/*
 * Writes colour into a target image under the control of an 8-bit coverage channel. Each blit
 * checks its images, clips its box, and then works through ranges of rows that may run at the same
 * time, sharing just what they read. The two colour blits choose between one thread and many
 * through forRows; the blur reads its neighbours from a separate layer, so pixels already written
 * never feed into later ones.
 */
#include "document/pen/flowblt12.h"

#include <algorithm>

#include "document/image/blockvmtc.h"
#include "document/pen/dabputs5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/colormath.h"
#include "foundation/dibcore.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "paint/gradation.h"

namespace {

// Rows 0..h - 1 of a blit w pixels wide, on every core unless a dithering put is involved.
template <class Body>
void forRows(int32_t w, int32_t h, bool serial, Body body) {
    if (serial) {
        body(0, h);
        return;
    }
    parallelFor(0, h, rowGrain(w), body);
}

// strokeColorPut counts whatever put is passed, so a gradation with another put also runs serially
// while strokeColorPut is pixelPutRandom. With nullptr it alone decides.
bool dithers(fptrPixelPut4core put) {
    return put == pixelPutRandom || strokeColorPut == pixelPutRandom;
}

}  // namespace

bool bltColorThroughAlpha(TMTC& target, const TChannel& coverage, sPos dpos, uint32_t opacity,
                          uint32_t col, sBox sbox) {
    if (!target.isEnable() || !coverage.isEnable()) return false;
    // The loops below test no bounds themselves and rely on this clipping of dpos and sbox.
    if (!clipBltArea(target.size(), coverage.size(), dpos, sbox)) return false;
    const uint32_t op = std::min<uint32_t>(opacity, 255);
    const fptrStrokePut32 put = strokePut32;
    // Both routines must match, as the row path calls neither of them; with putAlphaOver installed
    // nothing dithers, hence the fixed false for serial.
    if (put == put32Plain && strokeColorPut == putAlphaOver) {
        // The usual normal mode: each row's coverages at once, put as the dabs put theirs.
        const SDabPutOver32 over{target.FTCDS(), col};
        forRows(sbox.w, sbox.h, false, [&](int32_t rb, int32_t re) {
            constexpr int32_t kChunk = 256;
            // Local to the piece, so threads do not share it. A row 600 wide goes in runs of 256,
            // 256 and 88.
            uint32_t values[kChunk];
            for (int32_t r = rb; r < re; ++r) {
                for (int32_t c0 = 0; c0 < sbox.w; c0 += kChunk) {
                    const int32_t n = std::min(kChunk, sbox.w - c0);
                    const uint8_t* const src = coverage.seek(sbox.x + c0, sbox.y + r);
                    for (int32_t c = 0; c < n; ++c) values[c] = mulDiv255(src[c], op);
                    putValues(over, dpos.X + c0, 1, dpos.Y + r, values, n);
                }
            }
        });
        return true;
    }
    forRows(sbox.w, sbox.h, dithers(nullptr), [&](int32_t rb, int32_t re) {
        for (int32_t r = rb; r < re; ++r) {
            const int32_t sy = sbox.y + r;
            for (int32_t c = 0; c < sbox.w; ++c) {
                const int32_t sx = sbox.x + c;
                const uint32_t a = mulDiv255(coverage.getColor(sx, sy), op);
                put(reinterpret_cast<psBGRA>(target.seek(dpos.X + c, dpos.Y + r)), sx, sy, col, a);
            }
        }
    });
    return true;
}

bool bltGradationThroughAlpha(TMTC& target, const TChannel& coverage, const CGradation& grad,
                              uint32_t opacity, sBox sbox, sPos dpos, fptrPixelPut4core put) {
    if (put == nullptr || !target.isEnable() || !coverage.isEnable()) return false;
    if (!clipBltArea(target.size(), coverage.size(), dpos, sbox)) return false;
    const uint32_t op = std::min<uint32_t>(opacity, 255);
    forRows(sbox.w, sbox.h, dithers(put), [&](int32_t rb, int32_t re) {
        for (int32_t r = rb; r < re; ++r) {
            for (int32_t c = 0; c < sbox.w; ++c) {
                const uint32_t a = coverage.getColor(sbox.x + c, sbox.y + r);
                if (a == 0) continue;
                // The gradient is sampled at target coordinates, so clipping the box does not
                // shift its colours.
                const TPoint tp{dpos.X + c, dpos.Y + r};
                const sRGBA g = grad.getColor(tp);
                put(reinterpret_cast<psBGRA>(target.seek(tp.X, tp.Y)), swapRB(g.word()),
                    mulDiv255(mulDiv255(a, op), g.A));
            }
        }
    });
    return true;
}

bool bltBlur2Flow(TMTC& target, const CBlockVMTC& layer, const TChannel& flowAlpha,
                  const TChannel* mask, sBox box) {
    if (!target.isEnable() || !flowAlpha.isEnable()) return false;
    if (mask != nullptr && !mask->isEnable()) mask = nullptr;
    // Each call narrows the same box in turn, so it ends up inside all of them. The layer takes no
    // part, since its reads are clamped.
    if (!target.clipping(box) || !flowAlpha.clipping(box)) return false;
    if (mask != nullptr && !mask->clipping(box)) return false;
    parallelFor(box.y, box.y + box.h, rowGrain(box.w), [&](int32_t yb, int32_t ye) {
        for (int32_t y = yb; y < ye; ++y) {
            for (int32_t x = box.x; x < box.x + box.w; ++x) {
                uint32_t a = flowAlpha.getColor(x, y);
                if (mask != nullptr) {
                    const uint32_t m = mask->getColor(x, y);
                    // 255 is left out because the shift divides by 256: 255 x 255 >> 8 would be
                    // 254, and a full mask would weaken the flow. Otherwise a 200 with m 128 gives
                    // 100.
                    if (m != 255) a = (a * m) >> 8;
                }
                uint32_t col;
                // Even at zero flow the pixel is written, with the layer's own colour, so the
                // whole box of the target is replaced.
                if (a <= 1) {
                    col = layer.PixelGet(x, y);
                } else {
                    // More flow means less weight at the centre: 30 at a = 2, 16 at a = 16, and 1
                    // from a = 31 on, a plain mean of nine pixels.
                    const uint32_t wc = 32 - std::min<uint32_t>(a, 31);
                    uint32_t sb = 0, sg = 0, sr = 0;
                    for (int32_t dy = -1; dy <= 1; ++dy) {
                        for (int32_t dx = -1; dx <= 1; ++dx) {
                            const uint32_t p = layer.PixelGet(x + dx, y + dy);
                            const uint32_t w = (dx == 0 && dy == 0) ? wc : 1;
                            // The factor 255 is also in div and cancels out. The largest sum, 255
                            // x 255 x 38, fits easily in 32 bits.
                            sb += (p & 255) * 255 * w;
                            sg += ((p >> 8) & 255) * 255 * w;
                            sr += ((p >> 16) & 255) * 255 * w;
                        }
                    }
                    const uint32_t div = 255 * (wc + 8);
                    // The division truncates, and the layer's alpha is replaced by 255. With a =
                    // 16, a centre of 240 among zeros gives 240 x 16 / 24 = 160.
                    col = 0xFF000000u | ((sr / div) << 16) | ((sg / div) << 8) | (sb / div);
                }
                target.pv11_PixelPut(x, y, col, 255);
            }
        }
    });
    return true;
}
