#pragma once

// Decoding of BMP, PNG and JPEG images into one common form, the conversion of that form into
// the pixel block of a top-down 32-bit image, and JPEG encoding.
//
// The common form is a device-independent bitmap: a 40-byte information header and a block of
// 32-bit pixels, bytes B, G, R, A, rows of 4 x width bytes with no padding, the BOTTOM row
// first (a positive biHeight, as bitmap files store it).  bmpConv32 turns it into top-row-first
// pixels.  Every decoder reads the whole input before it answers; on any failure the output
// is left empty.  Inputs are treated as hostile: sides above kMaxDecodeSide are refused before
// anything is allocated, and truncated or corrupt data gives an error code, never a crash.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/bmpinfo.h"
#include "base/records.h"
#include "platform/gdllerr.h"

namespace platform {

// Images wider or taller than this are refused.
inline constexpr int32_t kMaxDecodeSide = 10000;
// Image files larger than this are not read.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 30;

// Leaves new elements uninitialised: a decoder writes every byte of its pixel block, so
// zero-filling hundreds of megabytes first would only cost time.
template <typename T>
struct UninitAllocator {
    using value_type = T;
    UninitAllocator() = default;
    template <typename U>
    UninitAllocator(const UninitAllocator<U>&) {}
    T* allocate(size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, size_t n) { std::allocator<T>{}.deallocate(p, n); }
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const UninitAllocator&, const UninitAllocator&) { return true; }
};

using PixelBlock = std::vector<uint8_t, UninitAllocator<uint8_t>>;

struct DecodedImage {
    // biSize 40, biWidth and biHeight positive, biPlanes 1, biBitCount 32, biCompression 0,
    // biSizeImage 4 x width x height, biXPelsPerMeter / biYPelsPerMeter the resolution stored
    // in the file (0 when it has none).
    sBitmapInfoHeader info;
    // 4 x width x height bytes: B, G, R, A; bottom row first.
    PixelBlock bits;

    void clear() {
        info = sBitmapInfoHeader{};
        bits = PixelBlock{};
    }
    // Empties the image but keeps its pixel memory, so that the next decode into it takes the
    // same block again when it fits (no new pages to fault in for a picture of the same size).
    void reset() {
        info = sBitmapInfoHeader{};
        bits.clear();
    }
};

// BMP: core (12), 40, 52, 56, 108 and 124-byte headers; 1, 4, 8-bit palettes (also RLE8 and
// RLE4), 16, 24 and 32 bits (plain or bit fields); bottom-up or top-down.  A 32-bit plain file
// whose alpha bytes are all 0 is taken as opaque.
GDllErr bmpGetImage(const std::string& path, DecodedImage& out);
GDllErr bmpGetImageFromMemory(const void* data, size_t size, DecodedImage& out);

// What one PNG or JPEG decode took from the heap.  Each decode has a budget: the pixel block
// of the claimed sides, what the codec needs to decode an image of that size, and a fixed
// allowance; a file whose decoding would take more is refused (GDLLERR_NO_MEMORY).
struct DecodeCost {
    uint64_t peakBytes = 0;    // the most held at one time, pixel block included
    uint64_t budgetBytes = 0;  // the budget in force when the decode ended
};

// PNG: every colour type and bit depth, interlaced or not; tRNS becomes alpha; 16-bit samples
// are rounded to 8 bits (v x 255 / 65535, to nearest).  No gamma correction.  The resolution
// comes from pHYs when its unit is the metre; the other ancillary chunks are skipped, their
// CRCs checked but their data not kept.
// A chunk that claims more bytes than the file has left is refused (GDLLERR_NO_DATA), as is
// a file that ends before its image data does.  The chunks after the image data are read on
// to IEND, and from the image data on anything wrong, even what libpng would pass with a
// warning (a CRC error in an ancillary chunk, bytes past the end of the image data's stream,
// image data after other chunks, a damaged IEND), refuses the file (GDLLERR_EXTRACT) as
// damaged image data does.  Only a missing end is let pass: a file that stops after a whole
// chunk, once its image data is complete, decodes without its IEND.  Bytes after IEND are
// not read.
GDllErr pngGetImage(const std::string& path, DecodedImage& out);
GDllErr pngGetImageFromMemory(const void* data, size_t size, DecodedImage& out);
GDllErr pngGetImageFromMemory(const void* data, size_t size, DecodedImage& out, DecodeCost& cost);

// JPEG: baseline, extended and progressive; grey, YCbCr, RGB, CMYK and YCCK.  The resolution
// comes from the JFIF density (dots per inch or per centimetre).  A file that ends before its
// data does is refused (GDLLERR_NO_DATA), as is one whose entropy data is damaged
// (GDLLERR_EXTRACT); decoding stops at the first sign of either, so the first one found gives
// the code.  A Huffman-coded file too short for its block count (every block of the first
// scan costs at least 2 bits, 1 in a progressive file) is refused before anything is
// decoded (GDLLERR_NO_DATA); arithmetic-coded files, which can hold a flat picture of any
// size in a few hundred bytes, have no such floor: one whose data does not reach its end
// marker is refused before anything is decoded (GDLLERR_NO_DATA), and a whole one is held by
// the budget.  A file of more than 100 scans is refused (GDLLERR_RANGE).
GDllErr jpegGetImage(const std::string& path, DecodedImage& out);
GDllErr jpegGetImageFromMemory(const void* data, size_t size, DecodedImage& out);
GDllErr jpegGetImageFromMemory(const void* data, size_t size, DecodedImage& out, DecodeCost& cost);

// Fills dst (4 x size.x x size.y bytes) with the pixels of a decoded block, top row first.
// info must describe a 24 or 32-bit uncompressed block (biHeight positive: bottom row first;
// negative: top row first) of exactly size.x x size.y pixels, and bitsSize must cover it;
// 24-bit pixels get alpha 255.  Otherwise GDLLERR_PARAM (or GDLLERR_NO_SUPPORT for another
// pixel kind) and dst is untouched.
GDllErr bmpConv32(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                  const sSize& size, uint8_t* dst);

struct JpegSaveParam {
    int32_t quality = 75;      // 0..100; values outside are clamped
    bool progressive = false;  // progressive scans instead of one baseline scan
    int32_t smoothing = 0;     // input smoothing 0..100; clamped
};

// Encodes a 32-bit block (B, G, R, A; alpha ignored) described by info: biBitCount 32,
// biCompression 0, biWidth 1..65500, biHeight positive for bottom-row-first pixels or negative
// for top-row-first ones; bitsSize must cover 4 x width x |height| bytes.  The JFIF density is
// the resolution of biXPelsPerMeter / biYPelsPerMeter in dots per inch (none when 0).
GDllErr jpegEncodeToMemory(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                           const JpegSaveParam& param, std::vector<uint8_t>& out);
// The same written to path (through a temporary file, so a failure leaves the old file).
GDllErr jpegSaveImage(const std::string& path, const sBitmapInfoHeader& info, const uint8_t* bits,
                      size_t bitsSize, const JpegSaveParam& param);

// Encodes a 32-bit block described as for jpegEncodeToMemory as an 8-bit RGB PNG (alpha
// dropped; callers flatten first), with a pHYs chunk of biXPelsPerMeter when above 0.
GDllErr pngEncodeToMemory(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                          std::vector<uint8_t>& out);
// The same written to path (through a temporary file, so a failure leaves the old file).
GDllErr pngSaveImage(const std::string& path, const sBitmapInfoHeader& info, const uint8_t* bits,
                     size_t bitsSize);

// trunc(dpi x 100 / 2.54): 72 gives 2834, 96 gives 3779, 350 gives 13779.
int32_t pelsPerMeterFromDpi(int32_t dpi);
// trunc(ppm x 2.54 / 100 + 0.41), the inverse used when writing a dots-per-inch density.
int32_t dpiFromPelsPerMeter(int32_t ppm);

namespace detail {

// Reads a whole image file, mapping the failures to GDLLERR_FILE_OPEN / GDLLERR_FILE_READ.
GDllErr readImageFile(const std::string& path, std::vector<uint8_t>& bytes);
// Checks the sides (1..kMaxDecodeSide, else GDLLERR_RANGE), fills the header and allocates the
// pixel block, uninitialised: the caller writes every byte (GDLLERR_NO_MEMORY when that fails).
GDllErr allocDecoded(int64_t width, int64_t height, DecodedImage& out);

// Counts what one decode holds against its budget.
class DecodeBudget {
  public:
    explicit DecodeBudget(uint64_t limit) : limit_(limit) {}
    // Raises or lowers the budget, once the sides are known.
    void setLimit(uint64_t limit) { limit_ = limit; }
    // Counts n more bytes; false, counting nothing, when they would pass the budget.
    bool take(uint64_t n);
    void give(uint64_t n) { held_ -= n < held_ ? n : held_; }
    // Whether a take was refused.
    bool exceeded() const { return exceeded_; }
    DecodeCost cost() const { return {peak_, limit_}; }

  private:
    uint64_t limit_;
    uint64_t held_ = 0;
    uint64_t peak_ = 0;
    bool exceeded_ = false;
};

// allocDecoded with the pixel block taken from budget first (GDLLERR_NO_MEMORY past it).
GDllErr allocDecoded(int64_t width, int64_t height, DecodedImage& out, DecodeBudget& budget);

}  // namespace detail

}  // namespace platform
