// PNG reading through libpng into the common decoded form, and writing from a 32-bit block
// (through the encoder of pngwrite.h).
//
// libpng reports errors by longjmp.  The routines that hold a setjmp (readHeader, readRows
// and readEnd) own no object with a destructor, and everything they touch lives in the caller's
// frame or in plain structures, so a jump out of libpng skips no destructor and leaks nothing:
// the caller destroys the libpng structures on every path.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/bandloop.h"
#include "platform/datapack.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "platform/pngwrite.h"

namespace platform {

namespace {

// The most libpng may allocate for the data of one chunk it keeps or unpacks.  With every
// chunk but the few the decoder uses skipped unkept, none comes near it: a second guard.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;
// libpng's own work memory beyond its row buffers: its structures, the palette and the
// inflate state with its 32 KiB window.
constexpr uint64_t kPngWorkBytes = uint64_t(1) << 20;
// libpng keeps two rows (the row and the previous one) of at most 8 bytes a pixel; this
// allows twice that.
constexpr uint64_t kPngRowWorkBytesPerPixel = 32;
// The closing chunk, supplied by the reader to a file that ends without it.
constexpr uint8_t kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Where the chunk list ends.
enum class ChunkEnd {
    Iend,    // at an IEND chunk
    Open,    // at the end of the input, after a whole chunk, with no IEND
    Overrun  // a chunk claims more bytes than are left
};

// Walks the chunks after the signature over the bytes themselves, so that libpng never sees
// a chunk whose length passes the end of the input.
ChunkEnd walkChunks(const uint8_t* p, size_t n) {
    size_t pos = 8;
    while (pos < n) {
        const size_t left = n - pos;
        if (left < 12 || loadBE32(p + pos) > left - 12) return ChunkEnd::Overrun;
        if (std::memcmp(p + pos + 4, "IEND", 4) == 0) return ChunkEnd::Iend;
        pos += 12 + size_t(loadBE32(p + pos));
    }
    return ChunkEnd::Open;
}

struct PngInput {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool addIend = false;     // serve kIend after the data
    bool servedIend = false;  // the supplied IEND has been read: the file ended there
    bool truncated = false;   // libpng asked for more than there is
    bool warned = false;      // libpng warned since this was last cleared
};

void pngRead(png_structp png, png_bytep dst, size_t len) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    const size_t total = in->size + (in->addIend ? sizeof kIend : 0);
    if (total - in->pos < len) {
        in->truncated = true;
        png_error(png, "unexpected end of data");
    }
    for (size_t done = 0; done < len;) {
        if (in->pos < in->size) {
            const size_t k = std::min(len - done, in->size - in->pos);
            std::memcpy(dst + done, in->data + in->pos, k);
            done += k;
            in->pos += k;
        } else {
            in->servedIend = true;
            dst[done++] = kIend[in->pos++ - in->size];
        }
    }
}

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
// Warnings are not printed; the reader remembers that one came.
void pngWarning(png_structp png, png_const_charp) {
    static_cast<PngInput*>(png_get_error_ptr(png))->warned = true;
}

// libpng's allocations, counted against the decode's budget.  Each block carries its size in
// front of it, where the free routine finds it.
constexpr size_t kBlockHead = alignof(std::max_align_t);

png_voidp pngMalloc(png_structp png, png_alloc_size_t n) {
    auto* budget = static_cast<detail::DecodeBudget*>(png_get_mem_ptr(png));
    if (n > SIZE_MAX - kBlockHead || !budget->take(n)) return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(n + kBlockHead));
    if (block == nullptr) {
        budget->give(n);
        return nullptr;
    }
    std::memcpy(block, &n, sizeof n);
    return block + kBlockHead;
}

void pngFree(png_structp png, png_voidp ptr) {
    if (ptr == nullptr) return;
    auto* block = static_cast<uint8_t*>(ptr) - kBlockHead;
    png_alloc_size_t n = 0;
    std::memcpy(&n, block, sizeof n);
    static_cast<detail::DecodeBudget*>(png_get_mem_ptr(png))->give(n);
    std::free(block);
}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
    int channels = 0;
    png_uint_32 xppm = 0;
    png_uint_32 yppm = 0;
    int unit = -1;
};

// Reads up to the image data and sets the transformations that give 8-bit B, G, R, A rows.
int readHeader(png_structp png, png_infop info, PngHeader* h) {
    if (setjmp(png_jmpbuf(png))) return 1;
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    // Adds the alpha byte only to rows that have none after the steps above.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    h->width = png_get_image_width(png, info);
    h->height = png_get_image_height(png, info);
    h->rowBytes = png_get_rowbytes(png, info);
    h->channels = png_get_channels(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
        h->xppm = x;
        h->yppm = y;
        h->unit = unit;
    }
    return 0;
}

int readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return 1;
    png_read_image(png, rows);
    return 0;
}

// Reads the chunks after the image data, up to IEND.  Given no info structure libpng would
// skip them all unchecked but for their CRCs.
int readEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return 1;
    png_read_end(png, info);
    return 0;
}

int32_t clampPpm(png_uint_32 v) {
    return v > png_uint_32(INT32_MAX) ? INT32_MAX : int32_t(v);
}

GDllErr decodePng(const uint8_t* p, size_t n, DecodedImage& out, detail::DecodeBudget& budget) {
    if (p == nullptr) return n == 0 ? GDLLERR_NO_DATA : GDLLERR_PARAM;
    if (n < 8) return GDLLERR_NO_DATA;
    if (png_sig_cmp(p, 0, 8) != 0) return GDLLERR_NO_SUPPORT;
    // The header chunk comes first; its sides are checked here so that nothing is set up
    // for an image that is refused anyway.
    if (n < 33) return GDLLERR_NO_DATA;
    if (loadBE32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return GDLLERR_FAILED;
    const uint32_t w = loadBE32(p + 16), h = loadBE32(p + 20);
    if (w < 1 || h < 1 || w > uint32_t(kMaxDecodeSide) || h > uint32_t(kMaxDecodeSide)) {
        return GDLLERR_RANGE;
    }
    // Deflate cannot pack more than kMaxUnpackRatio bytes into one, so a file too short to hold
    // the filtered rows is refused before the pixel block is allocated.
    {
        const int depth = p[24], type = p[25];
        const int ch = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
        const uint64_t raw = uint64_t(h) * (1 + (uint64_t(w) * uint64_t(ch * depth) + 7) / 8);
        if (raw / kMaxUnpackRatio > n) return GDLLERR_NO_DATA;
    }
    const ChunkEnd chunkEnd = walkChunks(p, n);
    if (chunkEnd == ChunkEnd::Overrun) return GDLLERR_NO_DATA;
    const uint64_t rowsBytes = uint64_t(h) * sizeof(png_bytep);
    budget.setLimit(uint64_t(w) * h * 4 + rowsBytes + kPngRowWorkBytesPerPixel * w + kPngWorkBytes);

    PngInput in;
    in.data = p;
    in.size = n;
    in.addIend = chunkEnd == ChunkEnd::Open;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &in, pngError, pngWarning,
                                               &budget, pngMalloc, pngFree);
    if (png == nullptr) return GDLLERR_SETUP;
    png_infop info = png_create_info_struct(png);
    struct Cleanup {
        png_structp* png;
        png_infop* info;
        ~Cleanup() { png_destroy_read_struct(png, *info ? info : nullptr, nullptr); }
    } cleanup{&png, &info};
    if (info == nullptr) return GDLLERR_SETUP;
    png_set_read_fn(png, &in, pngRead);
    png_set_user_limits(png, png_uint_32(kMaxDecodeSide), png_uint_32(kMaxDecodeSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Only IHDR, PLTE, tRNS, pHYs, IDAT and IEND are read; every other chunk (text, profiles,
    // palette suggestions...) is skipped over unkept, its CRC still checked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kPhys[] = {'p', 'H', 'Y', 's', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kPhys, 1);
    // Palette indices past the palette decode as black, as they always have; libpng's check
    // would only warn about them at the end of the file.
    png_set_check_for_invalid_index(png, 0);
    // A failure once the reader has supplied the missing IEND means the file ended early.
    auto failure = [&](GDllErr otherwise) {
        out.clear();
        if (budget.exceeded()) return GDLLERR_NO_MEMORY;
        if (in.truncated || in.servedIend) return GDLLERR_NO_DATA;
        return otherwise;
    };

    PngHeader hdr;
    if (readHeader(png, info, &hdr) != 0) return failure(GDLLERR_FAILED);
    if (hdr.width != w || hdr.height != h || hdr.channels != 4 || hdr.rowBytes != size_t(w) * 4) {
        return GDLLERR_FAILED;
    }
    if (const GDllErr e = detail::allocDecoded(w, h, out, budget); e != GDLLERR_NOTHING) return e;
    std::vector<png_bytep> rows;
    try {
        if (!budget.take(rowsBytes)) return failure(GDLLERR_NO_MEMORY);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        return failure(GDLLERR_NO_MEMORY);
    }
    // Bottom row first in the block.
    for (uint32_t y = 0; y < h; ++y) {
        rows[y] = out.bits.data() + size_t(h - 1 - y) * size_t(w) * 4;
    }
    // From the image data on, even what libpng only warns about is damage.
    in.warned = false;
    if (readRows(png, rows.data()) != 0) return failure(GDLLERR_EXTRACT);
    if (readEnd(png, info) != 0 || in.warned) return failure(GDLLERR_EXTRACT);
    if (hdr.unit == PNG_RESOLUTION_METER) {
        out.info.biXPelsPerMeter = clampPpm(hdr.xppm);
        out.info.biYPelsPerMeter = clampPpm(hdr.yppm);
    }
    return GDLLERR_NOTHING;
}

GDllErr decodePngCounted(const uint8_t* p, size_t n, DecodedImage& out, DecodeCost* cost) {
    detail::DecodeBudget budget(kPngWorkBytes);
    const GDllErr e = decodePng(p, n, out, budget);
    if (cost != nullptr) *cost = budget.cost();
    return e;
}

// ---- writing ----

// The longest side the encoder takes (the format allows more; the program's images stop at
// 10000).
constexpr int64_t kMaxPngEncodeSide = 65500;

// The rows of a 32-bit block as 8-bit RGB, top row first.
struct RgbRows {
    const uint8_t* bits = nullptr;
    uint8_t* rows = nullptr;
    int64_t w = 0;
    int64_t h = 0;
    bool bottomUp = false;
};

void toRgbRows(void* ctx, int32_t begin, int32_t end) {
    const RgbRows& r = *static_cast<const RgbRows*>(ctx);
    for (int64_t y = begin; y < end; ++y) {
        const uint8_t* src = r.bits + size_t(r.bottomUp ? r.h - 1 - y : y) * size_t(r.w) * 4;
        uint8_t* dst = r.rows + size_t(y) * size_t(r.w) * 3;
        for (int64_t x = 0; x < r.w; ++x, src += 4, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
}

}  // namespace

GDllErr pngGetImageFromMemory(const void* data, size_t size, DecodedImage& out) {
    out.reset();
    return decodePngCounted(static_cast<const uint8_t*>(data), size, out, nullptr);
}

GDllErr pngGetImageFromMemory(const void* data, size_t size, DecodedImage& out, DecodeCost& cost) {
    out.reset();
    return decodePngCounted(static_cast<const uint8_t*>(data), size, out, &cost);
}

GDllErr pngGetImage(const std::string& path, DecodedImage& out) {
    out.reset();
    std::vector<uint8_t> bytes;
    if (const GDllErr e = detail::readImageFile(path, bytes); e != GDLLERR_NOTHING) return e;
    return decodePngCounted(bytes.data(), bytes.size(), out, nullptr);
}

GDllErr pngEncodeToMemory(const sBitmapInfoHeader& info, const uint8_t* bits, size_t bitsSize,
                          std::vector<uint8_t>& out) {
    out.clear();
    if (bits == nullptr || info.biBitCount != 32 || info.biCompression != 0) return GDLLERR_PARAM;
    const int64_t w = info.biWidth;
    const int64_t h = info.biHeight < 0 ? -int64_t(info.biHeight) : int64_t(info.biHeight);
    if (w < 1 || h < 1 || w > kMaxPngEncodeSide || h > kMaxPngEncodeSide) return GDLLERR_PARAM;
    if (uint64_t(w) * uint64_t(h) * 4 > bitsSize) return GDLLERR_PARAM;
    std::vector<uint8_t> rows;
    try {
        rows.resize(size_t(w) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        return GDLLERR_NO_MEMORY;
    }
    RgbRows rgb{bits, rows.data(), w, h, info.biHeight > 0};
    runBands(0, int32_t(h), toRgbRows, &rgb);
    const png_uint_32 ppm = info.biXPelsPerMeter > 0 ? png_uint_32(info.biXPelsPerMeter) : 0;
    return encodePngRgb(rows.data(), uint32_t(w), uint32_t(h), ppm, out);
}

GDllErr pngSaveImage(const std::string& path, const sBitmapInfoHeader& info, const uint8_t* bits,
                     size_t bitsSize) {
    std::vector<uint8_t> bytes;
    if (const GDllErr e = pngEncodeToMemory(info, bits, bitsSize, bytes); e != GDLLERR_NOTHING)
        return e;
    return writeFileAtomic(path, bytes) ? GDLLERR_NOTHING : GDLLERR_FILE_WRITE;
}

}  // namespace platform
