/*
 * Supplies what image decoders share: resolution conversion, reading a file into memory,
 * allocating the 32-bit result and keeping count of memory against a limit. Failures come back as
 * GDllErr codes, and the allocators clear the output image when they fail. bmpConv32 stands apart:
 * it turns an uncompressed 24- or 32-bit bitmap into tightly packed 32-bit rows, top row first, in
 * a buffer the caller provides.
 */
#include "platform/imagedecode.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/filesystem.h"

namespace platform {

int32_t pelsPerMeterFromDpi(int32_t dpi) {
    if (dpi <= 0) return 0;
    // dpi x 100 / 2.54 in exact integers.
    const int64_t ppm = int64_t(dpi) * 5000 / 127;
    // 5000 / 127 equals 100 / 2.54, and the division rounds down: 96 dpi gives 480000 / 127 =
    // 3779. Results beyond int32_t saturate.
    return ppm > INT32_MAX ? INT32_MAX : int32_t(ppm);
}

int32_t dpiFromPelsPerMeter(int32_t ppm) {
    if (ppm <= 0) return 0;
    // Adding 0.41 before truncating makes up for values that were rounded down: 3779 gives 95.99 +
    // 0.41, hence 96.
    return int32_t(std::trunc(double(ppm) * 2.54 / 100.0 + 0.41));
}

namespace detail {

namespace {

bool sidesInRange(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxDecodeSide && height <= kMaxDecodeSide;
}

}  // namespace

GDllErr readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    switch (readWholeFile(path, bytes, kMaxImageFileBytes)) {
        case ReadFileResult::Ok:
            return GDLLERR_NOTHING;
        case ReadFileResult::Missing:
        case ReadFileResult::CannotOpen:
            return GDLLERR_FILE_OPEN;
        // A file over the size limit is reported as a read failure, not as one that could not be
        // opened.
        case ReadFileResult::TooLarge:
        case ReadFileResult::ReadError:
            break;
    }
    return GDLLERR_FILE_READ;
}

GDllErr allocDecoded(int64_t width, int64_t height, DecodedImage& out) {
    if (!sidesInRange(width, height)) {
        out.clear();
        return GDLLERR_RANGE;
    }
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    // The block the image holds serves again when it fits and is not much larger; otherwise
    // it goes first, so its pixels are never copied into a new one.
    out.reset();
    // A block is kept while it is at most about twice the need: one of 4 MB serves images of 2 to
    // 4 MB and is released for smaller or larger ones.
    if (out.bits.capacity() < bytes || out.bits.capacity() / 2 > bytes) out.bits = PixelBlock{};
    try {
        out.bits.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        out.clear();
        return GDLLERR_NO_MEMORY;
    }
    sBitmapInfoHeader& h = out.info;
    h.biSize = 40;
    h.biWidth = int32_t(width);
    h.biHeight = int32_t(height);
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = 0;
    h.biSizeImage = uint32_t(bytes);
    return GDLLERR_NOTHING;
}

bool DecodeBudget::take(uint64_t n) {
    // Compared by subtraction so that held_ + n cannot overflow; the first test keeps limit_ - n
    // from wrapping. With limit 100 and 60 held, a request for 50 fails as 60 > 50, leaves held_
    // alone and sets exceeded_.
    if (n > limit_ || held_ > limit_ - n) {
        exceeded_ = true;
        return false;
    }
    held_ += n;
    if (held_ > peak_) peak_ = held_;
    return true;
}

GDllErr allocDecoded(int64_t width, int64_t height, DecodedImage& out, DecodeBudget& budget) {
    // Tested before the budget is charged, so bad sides give a range error and cost nothing.
    if (!sidesInRange(width, height)) {
        out.clear();
        return GDLLERR_RANGE;
    }
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    if (!budget.take(bytes)) {
        out.clear();
        return GDLLERR_NO_MEMORY;
    }
    const GDllErr e = allocDecoded(width, height, out);
    // A failed allocation returns its charge. After success the charge stays, and giving it back
    // is left to the caller.
    if (e != GDLLERR_NOTHING) budget.give(bytes);
    return e;
}

}  // namespace detail

// dst must hold width x height x 4 bytes; its size is not passed in. All checks come before the
// first write, so an error leaves dst unchanged.
GDllErr bmpConv32(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                  const sSize& size, uint8_t* dst) {
    if (bits == nullptr || dst == nullptr) return GDLLERR_PARAM;
    if (info.biCompression != 0) return GDLLERR_NO_SUPPORT;
    if (info.biBitCount != 32 && info.biBitCount != 24) return GDLLERR_NO_SUPPORT;
    const int64_t w = info.biWidth;
    // Widened before negating, since the lowest int32_t cannot be negated in 32 bits.
    const int64_t h = info.biHeight < 0 ? -int64_t(info.biHeight) : int64_t(info.biHeight);
    if (w < 1 || h < 1 || w != size.x || h != size.y) return GDLLERR_PARAM;
    // Rows of 24-bit pixels are padded to 4 bytes: 3 pixels take 9 bytes, stored as 12. Two such
    // rows need 12 + 9 = 21 bytes.
    const uint64_t srcRow =
        info.biBitCount == 32 ? uint64_t(w) * 4 : (uint64_t(w) * 3 + 3) & ~uint64_t(3);
    // The last row need not carry its padding.
    const uint64_t need = srcRow * uint64_t(h - 1) + uint64_t(w) * (info.biBitCount / 8);
    if (need > bitsSize) return GDLLERR_PARAM;
    const bool bottomUp = info.biHeight > 0;
    for (int64_t y = 0; y < h; ++y) {
        // A positive height means the bottom row is stored first, so the source is read from its
        // end.
        const uint8_t* s = bits + srcRow * uint64_t(bottomUp ? h - 1 - y : y);
        uint8_t* d = dst + uint64_t(w) * 4 * uint64_t(y);
        if (info.biBitCount == 32) {
            std::memcpy(d, s, size_t(w) * 4);
        } else {
            for (int64_t x = 0; x < w; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                // 24-bit pixels carry no fourth byte and get 255, while 32-bit rows keep theirs as
                // stored.
                d[3] = 255;
            }
        }
    }
    return GDLLERR_NOTHING;
}

}  // namespace platform
