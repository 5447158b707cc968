/*
 * Owns a block of 32-bit pixels and moves rectangular parts in and out of it. SetSize allocates
 * the block and GetPrepared tells whether there is one, so methods that reach pixels test it
 * first. Block transfers are clipped before any row is touched: clipSide cuts one range to the
 * surface for CalcDrawRect, while clipCopy shifts source and destination together for Copy, CopyTo
 * and BlendImage, whose row loops then need no further checks. Draw builds on CopyTo to hand a
 * part to a device context.
 */
#include "ui/memorygraphic.h"

#include <algorithm>
#include <new>
#include <vector>

TMemoryGraphic::TMemoryGraphic() = default;

TMemoryGraphic::TMemoryGraphic(TColor32 AColor) : FColor(AColor) {}

TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight) {
    SetSize(AWidth, AHeight);
}

// FColor is set before SetSize runs, because SetSize ends in Clear, which paints with it.
TMemoryGraphic::TMemoryGraphic(int32_t AWidth, int32_t AHeight, TColor32 AColor) : FColor(AColor) {
    SetSize(AWidth, AHeight);
}

TMemoryGraphic::~TMemoryGraphic() {
    DeleteHandles();
}

// Frees the pixels but leaves FWidth and FHeight as they were, so positive sides alone do not mean
// that pixels exist.
void TMemoryGraphic::DeleteHandles() {
    FImage.reset();
}

bool TMemoryGraphic::SetSize(int32_t AWidth, int32_t AHeight, bool) {
    AWidth = std::max(AWidth, 1);
    AHeight = std::max(AHeight, 1);
    if (FImage && AWidth == FWidth && AHeight == FHeight) return true;
    // The old block goes before the new one is requested, so a failure below leaves no pixels but
    // the new sides recorded. Calling again with those sides retries, since the test above also
    // needs FImage.
    DeleteHandles();
    FWidth = AWidth;
    FHeight = AHeight;
    // A 32-bit product could overflow before the test. 23170 x 23170 takes 2147395600 bytes and
    // passes; 23171 x 23171 takes 2147580964 and is refused.
    const int64_t bytes = int64_t(AWidth) * AHeight * 4;
    if (bytes > 0x7FFFFFFF) return false;
    FImage.reset(new (std::nothrow) TColor32[size_t(AWidth) * size_t(AHeight)]);
    if (!FImage) return false;
    Clear();
    return true;
}

void TMemoryGraphic::SetWidth(int32_t AWidth) {
    if (AWidth != FWidth) SetSize(AWidth, FHeight);
}

void TMemoryGraphic::SetHeight(int32_t AHeight) {
    if (AHeight != FHeight) SetSize(FWidth, AHeight);
}

bool TMemoryGraphic::Clear() {
    return FillRectangle({0, 0, FWidth, FHeight}, FColor, blendTake, blendTake);
}

bool TMemoryGraphic::GetPrepared() const {
    return FImage != nullptr && FWidth > 0 && FHeight > 0;
}

bool TMemoryGraphic::GetContains(int32_t X, int32_t Y) const {
    return GetPrepared() && X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
}

TColor32 TMemoryGraphic::GetPixel(int32_t X, int32_t Y) const {
    // Tested before the clamps: with a side of 0 the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (!GetPrepared()) return cNone32;
    return *Seek(std::clamp(X, 0, FWidth - 1), std::clamp(Y, 0, FHeight - 1));
}

void TMemoryGraphic::SetPixel(int32_t X, int32_t Y, TColor32 C) {
    if (GetContains(X, Y)) *Seek(X, Y) = C;
}

PColor32 TMemoryGraphic::GetScanLine(int32_t Y) const {
    if (!GetPrepared() || Y < 0 || Y >= FHeight) return nullptr;
    return Seek(0, Y);
}

namespace {

// One side of a clip: a start moved to 0 shortens the length, which then ends at the limit.
void clipSide(int64_t start, int64_t length, int64_t limit, int32_t& d, int32_t& dl) {
    // Start -3, length 10, limit 5: the length becomes 7, the start 0, and the limit cuts the
    // length to 5. Start 8 with length 4 gives -3, so callers must test for at least 1.
    if (start < 0) {
        length += start;
        start = 0;
    }
    length = std::min(length, limit - start);
    d = int32_t(std::min<int64_t>(start, INT32_MAX));
    dl = int32_t(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

}  // namespace

bool TMemoryGraphic::CalcDrawRect(int32_t SX, int32_t SY, int32_t SW, int32_t SH, int32_t& DX,
                                  int32_t& DY, int32_t& DW, int32_t& DH) const {
    clipSide(SX, SW, FWidth, DX, DW);
    clipSide(SY, SH, FHeight, DY, DH);
    return GetPrepared() && DW >= 1 && DH >= 1;
}

bool TMemoryGraphic::CalcDrawRect(const TRect& ARect, int32_t& DX, int32_t& DY, int32_t& DW,
                                  int32_t& DH) const {
    clipSide(ARect.Left, int64_t(ARect.Right) - ARect.Left, FWidth, DX, DW);
    clipSide(ARect.Top, int64_t(ARect.Bottom) - ARect.Top, FHeight, DY, DH);
    return GetPrepared() && DW >= 1 && DH >= 1;
}

bool TMemoryGraphic::CalcDrawRect(const TRect& SRect, TRect& DRect) const {
    int32_t x = 0, y = 0, w = 0, h = 0;
    const bool ok = CalcDrawRect(SRect, x, y, w, h);
    DRect = {x, y, x + std::max(w, 0), y + std::max(h, 0)};
    return ok;
}

bool TMemoryGraphic::CalcDrawRect(TPoint P0, TPoint P1, int32_t& DX, int32_t& DY, int32_t& DW,
                                  int32_t& DH) const {
    // Either point may come first. The larger coordinate is left out: X from 2 to 6 gives columns
    // 2 to 5, and equal X values give no width and so false.
    const int64_t x0 = std::min(P0.X, P1.X), y0 = std::min(P0.Y, P1.Y);
    clipSide(x0, std::abs(int64_t(P1.X) - P0.X), FWidth, DX, DW);
    clipSide(y0, std::abs(int64_t(P1.Y) - P0.Y), FHeight, DY, DH);
    return GetPrepared() && DW >= 1 && DH >= 1;
}

namespace {

// A copy between two blocks of pixels: a negative destination start moves the source forward,
// a negative source start moves the destination forward; then both limits shorten the run.
struct CopyRun {
    int64_t dx, dy, w, h, sx, sy;
};

// A negative start a moves the other start b forward by as much and shortens the run.
void pullForward(int64_t& a, int64_t& b, int64_t& length) {
    if (a < 0) {
        b -= a;
        length += a;
        a = 0;
    }
}

bool clipCopy(CopyRun& c, int64_t dstW, int64_t dstH, int64_t srcW, int64_t srcH) {
    // The second pair can push a destination start further in but never below 0 again. With dx =
    // -2, sx = -5, w = 10 the first pass gives dx = 0, sx = -3, w = 8, the second sx = 0, dx = 3,
    // w = 5.
    pullForward(c.dx, c.sx, c.w);
    pullForward(c.dy, c.sy, c.h);
    pullForward(c.sx, c.dx, c.w);
    pullForward(c.sy, c.dy, c.h);
    c.w = std::min({c.w, dstW - c.dx, srcW - c.sx});
    c.h = std::min({c.h, dstH - c.dy, srcH - c.sy});
    return c.w >= 1 && c.h >= 1;
}

// Row y of the run in a top-down block of width w.
template <class T>
T* runRow(T* block, int64_t w, int64_t x, int64_t y) {
    return block + (y * w + x);
}

}  // namespace

// SMaxW is the row stride of Src as well as its clip limit, so it must be the full width of the
// block, not of the part wanted.
bool TMemoryGraphic::Copy(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Src,
                          int32_t SX, int32_t SY, int32_t SMaxW, int32_t SMaxH) {
    CopyRun c{DX, DY, W, H, SX, SY};
    if (!GetPrepared() || Src == nullptr || !clipCopy(c, FWidth, FHeight, SMaxW, SMaxH))
        return false;
    for (int64_t j = 0; j < c.h; ++j)
        std::copy_n(runRow(Src, SMaxW, c.sx, c.sy + j), c.w,
                    runRow(FImage.get(), FWidth, c.dx, c.dy + j));
    return true;
}

bool TMemoryGraphic::CopyTo(TColor32* Dst, int32_t DX, int32_t DY, int32_t W, int32_t H,
                            int32_t DMaxW, int32_t DMaxH, int32_t SX, int32_t SY) const {
    CopyRun c{DX, DY, W, H, SX, SY};
    if (!GetPrepared() || Dst == nullptr || !clipCopy(c, DMaxW, DMaxH, FWidth, FHeight))
        return false;
    for (int64_t j = 0; j < c.h; ++j)
        std::copy_n(runRow(FImage.get(), FWidth, c.sx, c.sy + j), c.w,
                    runRow(Dst, DMaxW, c.dx, c.dy + j));
    return true;
}

bool TMemoryGraphic::BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H,
                                const TMemoryGraphic& Src, int32_t SX, int32_t SY,
                                TBlendProc BlendRGB, TBlendProc BlendA) {
    if (!Src.GetPrepared()) return false;
    return BlendImage(DX, DY, W, H, Src.Image(), SX, SY, Src.Width(), Src.Height(), BlendRGB,
                      BlendA);
}

bool TMemoryGraphic::BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H,
                                const TColor32* Pixels, int32_t SX, int32_t SY, int32_t SMaxW,
                                int32_t SMaxH, TBlendProc BlendRGB, TBlendProc BlendA) {
    CopyRun c{DX, DY, W, H, SX, SY};
    if (!GetPrepared() || Pixels == nullptr || !clipCopy(c, FWidth, FHeight, SMaxW, SMaxH))
        return false;
    for (int64_t j = 0; j < c.h; ++j) {
        const TColor32* s = runRow(Pixels, SMaxW, c.sx, c.sy + j);
        TColor32* d = runRow(FImage.get(), FWidth, c.dx, c.dy + j);
        for (int64_t i = 0; i < c.w; ++i)
            blendColor32(d[i], s[i], float(s[i].A / 255.0), 1.0f, BlendRGB, BlendA);
    }
    return true;
}

bool TMemoryGraphic::Draw(platform::DeviceContext& DC, int32_t DX, int32_t DY, int32_t W, int32_t H,
                          int32_t SX, int32_t SY) const {
    if (!GetPrepared() || W < 1 || H < 1 || int64_t(W) * H * 4 > 0x7FFFFFFF) return false;
    // The part is handed over as its own top-down block; what lies off the surface is black.
    std::vector<TColor32> block;
    try {
        block.assign(size_t(W) * size_t(H), cNone32);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The answer is not needed: a part wholly off the surface leaves the block as filled and is
    // still drawn. With SX = -2, surface column 0 lands in block column 2.
    CopyTo(block.data(), 0, 0, W, H, W, H, SX, SY);
    return DC.drawBits32(DX, DY, W, H, reinterpret_cast<const uint8_t*>(block.data()), true) > 0;
}
