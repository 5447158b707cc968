/*
 * Turns a description of an image into a complete PNG held in a byte vector. The caller-facing
 * function prepares the palette and row pointers, then an inner function makes the libpng calls
 * that can fail, and a write callback collects the output. Keeping these apart matters because
 * libpng reports errors by longjmp, which must not skip destructors of C++ objects.
 */
#pragma once

// PNG files written through libpng for the readers' tests.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace pngfix {

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Every row has the same byte length, found by dividing the size by height, so height must not
    // be zero.
    std::vector<uint8_t> rows;       // the packed rows, top row first, as PNG stores them
    std::vector<uint32_t> palette;   // 0x00RRGGBB
    std::vector<uint8_t> trnsAlpha;  // palette alphas
    int trnsGrey = -1;               // grey value made transparent
    int physUnit = -1;               // write pHYs with this unit
    uint32_t physX = 0, physY = 0;
};

inline void appendBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Given explicitly because libpng's default flush would treat the output vector as a FILE.
inline void noFlush(png_structp) {}

// Holds the setjmp; every object it needs lives in the caller.
inline bool writeCore(png_structp png, png_infop info, const PngSpec* s, png_colorp pal,
                      png_bytepp rowPtrs) {
    // A libpng error in any call below lands here and returns false; the caller still frees the
    // structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, s->width, s->height, s->bitDepth, s->colorType,
                 s->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s->palette.empty()) png_set_PLTE(png, info, pal, int(s->palette.size()));
    if (!s->trnsAlpha.empty()) {
        png_set_tRNS(png, info, s->trnsAlpha.data(), int(s->trnsAlpha.size()), nullptr);
    }
    // Zero is a valid grey value, so -1 marks absence; physUnit works the same way.
    if (s->trnsGrey >= 0) {
        png_color_16 c{};
        c.gray = png_uint_16(s->trnsGrey);
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    if (s->physUnit >= 0) png_set_pHYs(png, info, s->physX, s->physY, s->physUnit);
    png_write_info(png, info);
    // Takes full rows even when interlaced, as libpng makes the Adam7 passes itself.
    png_write_image(png, rowPtrs);
    png_write_end(png, info);
    return true;
}

inline std::vector<uint8_t> writePng(const PngSpec& s) {
    std::vector<uint8_t> out;
    out.reserve(1 << 16);
    std::vector<png_color> pal;
    // The casts keep the low eight bits: 0x00112233 gives 0x11, 0x22, 0x33.
    for (uint32_t c : s.palette) pal.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    const size_t rowBytes = s.rows.size() / s.height;
    std::vector<png_bytep> rowPtrs;
    for (uint32_t y = 0; y < s.height; ++y) {
        rowPtrs.push_back(const_cast<png_bytep>(s.rows.data() + y * rowBytes));
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, noFlush);
    const bool ok = writeCore(png, info, &s, pal.data(), rowPtrs.data());
    // Runs after success and failure alike.
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(ok);
    return out;
}

}  // namespace pngfix
