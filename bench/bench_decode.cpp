// Decoding of a 4096 x 4096 PNG and JPEG through the program's decoders beside libpng and
// libjpeg used directly on the same bytes (decoding to their native RGBA / RGB).  The
// decoders' runs report "ratio_vs_lib": their mean time over the library's own mean time,
// measured in the same run.

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/imagedecode.h"

namespace {

constexpr int kSide = 4096;

// A picture with smooth areas, edges and some noise, so neither codec has it too easy.
std::vector<uint8_t> makeRgba() {
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 7);
            uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
            const bool disc = ((x - 2048) * (x - 2048) + (y - 1500) * (y - 1500)) < 900000;
            p[0] = uint8_t(x / 16 + noise);
            p[1] = uint8_t(disc ? 220 : y / 16);
            p[2] = uint8_t(((x >> 5) ^ (y >> 5)) & 1 ? 180 : 40 + noise);
            p[3] = uint8_t(disc ? 255 : 128 + (x >> 5));
        }
    }
    return px;
}

void appendPng(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void noFlush(png_structp) {}

bool writePngCore(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

std::vector<uint8_t> encodePng(std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    out.reserve(rgba.size());
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y) rows[size_t(y)] = &rgba[size_t(y) * kSide * 4];
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPng, noFlush);
    if (!writePngCore(png, info, rows.data())) out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& rgba) {
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = kSide;
    info.biHeight = -kSide;  // rows top first; the encoder takes B, G, R, A
    info.biBitCount = 32;
    std::vector<uint8_t> out;
    platform::jpegEncodeToMemory(info, rgba.data(), rgba.size(), {.quality = 90}, out);
    return out;
}

struct Files {
    std::vector<uint8_t> png;
    std::vector<uint8_t> jpeg;
};

const Files& files() {
    static const Files f = [] {
        std::vector<uint8_t> rgba = makeRgba();
        Files r;
        r.png = encodePng(rgba);
        r.jpeg = encodeJpeg(rgba);
        return r;
    }();
    return f;
}

// ---- the libraries used directly ----

struct PngIn {
    const uint8_t* p;
    size_t n;
    size_t pos;
};

void readPng(png_structp png, png_bytep dst, size_t len) {
    auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
    if (in->n - in->pos < len) png_error(png, "short");
    std::memcpy(dst, in->p + in->pos, len);
    in->pos += len;
}

bool readPngCore(png_structp png, png_infop info, std::vector<png_bytep>* rows,
                 std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    const size_t h = png_get_image_height(png, info), rb = png_get_rowbytes(png, info);
    // Sized once outside the timed loop's steady state: the vectors keep their capacity.
    out->resize(h * rb);
    rows->resize(h);
    for (size_t y = 0; y < h; ++y) (*rows)[y] = out->data() + y * rb;
    png_read_image(png, rows->data());
    return true;
}

bool libpngDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    std::vector<png_bytep> rows;
    PngIn in{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &in, readPng);
    const bool ok = readPngCore(png, info, &rows, &out);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

struct BenchJpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void benchErrorExit(j_common_ptr c) {
    longjmp(reinterpret_cast<BenchJpegError*>(c->err)->jump, 1);
}

bool readJpegCore(jpeg_decompress_struct* ci, BenchJpegError* err, const std::vector<uint8_t>* f,
                  std::vector<uint8_t>* out) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(ci);
    jpeg_mem_src(ci, f->data(), static_cast<unsigned long>(f->size()));
    jpeg_read_header(ci, TRUE);
    ci->out_color_space = JCS_RGB;
    jpeg_start_decompress(ci);
    const size_t rb = size_t(ci->output_width) * size_t(ci->output_components);
    out->resize(rb * ci->output_height);
    while (ci->output_scanline < ci->output_height) {
        JSAMPROW row = out->data() + ci->output_scanline * rb;
        jpeg_read_scanlines(ci, &row, 1);
    }
    jpeg_finish_decompress(ci);
    return true;
}

bool libjpegDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    jpeg_decompress_struct ci;
    std::memset(&ci, 0, sizeof ci);
    BenchJpegError err;
    ci.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = benchErrorExit;
    const bool ok = readJpegCore(&ci, &err, &file, &out);
    jpeg_destroy_decompress(&ci);
    return ok;
}

using Decoder = GDllErr (*)(const void*, size_t, platform::DecodedImage&);
using Reference = bool (*)(const std::vector<uint8_t>&, std::vector<uint8_t>&);

double meanSeconds(const std::vector<uint8_t>& file, Reference ref, int runs) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        std::vector<uint8_t> out;
        ref(file, out);
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / runs;
}

void runOurs(benchmark::State& state, const std::vector<uint8_t>& file, Decoder dec,
             Reference ref) {
    if (file.empty()) {
        state.SkipWithError("the test image could not be encoded");
        return;
    }
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        platform::DecodedImage img;
        const auto t0 = std::chrono::steady_clock::now();
        const GDllErr e = dec(file.data(), file.size(), img);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        if (e != GDLLERR_NOTHING) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(img.bits.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    const double lib = meanSeconds(file, ref, 3);
    state.counters["ratio_vs_lib"] = (total / double(runs)) / lib;
}

void runLib(benchmark::State& state, const std::vector<uint8_t>& file, Reference ref) {
    for (auto _ : state) {
        std::vector<uint8_t> out;
        if (!ref(file, out)) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_PngDecode_Ours(benchmark::State& state) {
    runOurs(state, files().png, platform::pngGetImageFromMemory, libpngDecode);
}
void BM_PngDecode_Libpng(benchmark::State& state) {
    runLib(state, files().png, libpngDecode);
}
void BM_JpegDecode_Ours(benchmark::State& state) {
    runOurs(state, files().jpeg, platform::jpegGetImageFromMemory, libjpegDecode);
}
void BM_JpegDecode_Libjpeg(benchmark::State& state) {
    runLib(state, files().jpeg, libjpegDecode);
}

BENCHMARK(BM_PngDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode_Libjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
