// PNG reading through libpng into the common decoded form.
//
// libpng reports errors by longjmp.  The two routines that hold a setjmp (readHeader and
// readRows) own no object with a destructor, and everything they touch lives in the caller's
// frame or in plain structures, so a jump out of libpng skips no destructor and leaks nothing:
// the caller destroys the libpng structures on every path.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "base/bytebuffer.h"
#include "platform/imagedecode.h"

namespace platform {

namespace {

// Ancillary chunks (text, profiles) larger than this are refused by libpng.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(8) << 20;

struct PngInput {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool truncated = false;
};

void pngRead(png_structp png, png_bytep dst, size_t len) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (in->size - in->pos < len) {
        in->truncated = true;
        png_error(png, "unexpected end of data");
    }
    std::memcpy(dst, in->data + in->pos, len);
    in->pos += len;
}

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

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

int32_t clampPpm(png_uint_32 v) {
    return v > png_uint_32(INT32_MAX) ? INT32_MAX : int32_t(v);
}

GDllErr decodePng(const uint8_t* p, size_t n, DecodedImage& out) {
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
    // Deflate cannot pack more than 1032 bytes into one, so a file too short to hold the
    // filtered rows is refused before the pixel block is allocated.
    {
        const int depth = p[24], type = p[25];
        const int ch = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
        const uint64_t raw = uint64_t(h) * (1 + (uint64_t(w) * uint64_t(ch * depth) + 7) / 8);
        if (raw / 1032 > n) return GDLLERR_NO_DATA;
    }

    PngInput in{p, n, 0, false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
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

    PngHeader hdr;
    if (readHeader(png, info, &hdr) != 0) return in.truncated ? GDLLERR_NO_DATA : GDLLERR_FAILED;
    if (hdr.width != w || hdr.height != h || hdr.channels != 4 || hdr.rowBytes != size_t(w) * 4) {
        return GDLLERR_FAILED;
    }
    if (const GDllErr e = detail::allocDecoded(w, h, out); e != GDLLERR_NOTHING) return e;
    std::vector<png_bytep> rows;
    try {
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        out.clear();
        return GDLLERR_NO_MEMORY;
    }
    // Bottom row first in the block.
    for (uint32_t y = 0; y < h; ++y) {
        rows[y] = out.bits.data() + size_t(h - 1 - y) * size_t(w) * 4;
    }
    if (readRows(png, rows.data()) != 0) {
        out.clear();
        return in.truncated ? GDLLERR_NO_DATA : GDLLERR_EXTRACT;
    }
    if (hdr.unit == PNG_RESOLUTION_METER) {
        out.info.biXPelsPerMeter = clampPpm(hdr.xppm);
        out.info.biYPelsPerMeter = clampPpm(hdr.yppm);
    }
    return GDLLERR_NOTHING;
}

}  // namespace

GDllErr pngGetImageFromMemory(const void* data, size_t size, DecodedImage& out) {
    out.clear();
    return decodePng(static_cast<const uint8_t*>(data), size, out);
}

GDllErr pngGetImage(const std::string& path, DecodedImage& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    if (const GDllErr e = detail::readImageFile(path, bytes); e != GDLLERR_NOTHING) return e;
    return decodePng(bytes.data(), bytes.size(), out);
}

}  // namespace platform
