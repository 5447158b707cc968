// Decoding of a 4096 x 4096 PNG and JPEG through the program's decoders beside libpng and
// libjpeg(-turbo) used directly on the same bytes, giving the same output: 8-bit B, G, R, A
// pixels, bottom row first, as our decoders give them (libpng with png_set_bgr and
// png_set_filler, libjpeg-turbo with its extended colour space JCS_EXT_BGRA).  The outputs are
// checked to be the same bytes before the runs.
//
// Both sides reuse their output memory from run to run: the libraries decode into one buffer
// made before the runs, and our decoders take the block of the image they decode into again
// when it fits (one decode before the runs gives it that block).  The counter page_faults/run
// shows it.
//
// Ours runs on 1 thread and on all threads (setParallelThreads), the row on all threads failing
// when its output is not that of 1 thread; the libraries decode one image on one thread, so
// both of our rows are set against the same single-threaded row.

#include <png.h>
#include <sys/resource.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "bench/benchcompare.h"
#include "bench/benchthreads.h"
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

// The output both sides produce: 4 x kSide x kSide bytes, kept across the runs.
struct Output {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t*> rows;  // bottom row first

    Output() : pixels(size_t(kSide) * kSide * 4), rows(kSide) {
        for (int y = 0; y < kSide; ++y)
            rows[size_t(y)] = pixels.data() + size_t(kSide - 1 - y) * kSide * 4;
    }
};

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

bool readPngCore(png_structp png, png_infop info, Output* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_image_width(png, info) != png_uint_32(kSide) ||
        png_get_image_height(png, info) != png_uint_32(kSide) ||
        png_get_rowbytes(png, info) != size_t(kSide) * 4)
        return false;
    png_read_image(png, out->rows.data());
    return true;
}

bool libpngDecode(const std::vector<uint8_t>& file, Output& out) {
    PngIn in{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &in, readPng);
    const bool ok = readPngCore(png, info, &out);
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
                  Output* out) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(ci);
    jpeg_mem_src(ci, f->data(), static_cast<unsigned long>(f->size()));
    jpeg_read_header(ci, TRUE);
    ci->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(ci);
    if (ci->output_width != unsigned(kSide) || ci->output_height != unsigned(kSide) ||
        ci->output_components != 4)
        return false;
    while (ci->output_scanline < ci->output_height) {
        JSAMPROW row = out->rows[ci->output_scanline];
        jpeg_read_scanlines(ci, &row, 1);
    }
    jpeg_finish_decompress(ci);
    return true;
}

bool libjpegDecode(const std::vector<uint8_t>& file, Output& out) {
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
using Reference = bool (*)(const std::vector<uint8_t>&, Output&);

struct Codec {
    const char* name;
    const std::vector<uint8_t>& (*file)();
    Decoder ours;
    Reference lib;
    const char* libName;
};

const std::vector<uint8_t>& pngFile() {
    return files().png;
}
const std::vector<uint8_t>& jpegFile() {
    return files().jpeg;
}

const Codec kCodecs[] = {
    {"PngDecode", pngFile, platform::pngGetImageFromMemory, libpngDecode, "libpng"},
    {"JpegDecode", jpegFile, platform::jpegGetImageFromMemory, libjpegDecode, "libjpeg"},
};

// Whether our decoder and the library give the same bytes for the codec's file.
bool sameOutput(const Codec& c) {
    platform::DecodedImage img;
    Output out;
    return c.ours(c.file().data(), c.file().size(), img) == GDLLERR_NOTHING &&
           c.lib(c.file(), out) && img.bits.size() == out.pixels.size() &&
           std::memcmp(img.bits.data(), out.pixels.data(), out.pixels.size()) == 0;
}

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// The runs' page faults (outside the timing) and throughput.
void setCounters(benchmark::State& state, long faults) {
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["page_faults/run"] = double(faults) / double(state.iterations());
}

bool ready(benchmark::State& state, const Codec& c) {
    static int checked[std::size(kCodecs)] = {};  // 0 not yet, 1 same output, 2 not
    const size_t k = size_t(&c - kCodecs);
    if (c.file().empty()) {
        state.SkipWithError("the test image could not be encoded");
        return false;
    }
    if (checked[k] == 0) checked[k] = sameOutput(c) ? 1 : 2;
    if (checked[k] != 1) {
        state.SkipWithError("the library's output differs from ours: not the same work");
        return false;
    }
    return true;
}

void runOurs(benchmark::State& state, const Codec& c) {
    if (!ready(state, c)) return;
    const std::vector<uint8_t>& file = c.file();
    // One decode before the timing gives the image its block, as the library's output buffer
    // is made before its runs.
    platform::DecodedImage img;
    if (!benchcmp::sameAtOneAndNThreads(state, "the decoded image", [&] {
            platform::DecodedImage fresh;
            c.ours(file.data(), file.size(), fresh);
            return std::vector<uint8_t>(fresh.bits.begin(), fresh.bits.end());
        }))
        return;
    c.ours(file.data(), file.size(), img);
    const long f0 = minorFaults();
    for (auto _ : state) {
        if (c.ours(file.data(), file.size(), img) != GDLLERR_NOTHING) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(img.bits.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, minorFaults() - f0);
}

void runLib(benchmark::State& state, const Codec& c) {
    if (!ready(state, c)) return;
    const std::vector<uint8_t>& file = c.file();
    Output out;
    const long f0 = minorFaults();
    for (auto _ : state) {
        if (!c.lib(file, out)) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(out.pixels.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, minorFaults() - f0);
}

void addRows() {
    using namespace benchcmp;
    for (const Codec& c : kCodecs) {
        const std::string base = std::string(c.name) + "/";
        const std::string lib = withThreads(base + c.libName, 1);
        addThreadRow(base + c.libName, 1, [&c](benchmark::State& s) { runLib(s, c); });
        for (const int32_t t : threadCounts()) {
            addThreadRow(base + "ours", t, [&c](benchmark::State& s) { runOurs(s, c); });
            compare(
                std::string(c.name) + ", " + threadsLabel(t) + " vs " + c.libName + " (1 thread)",
                withThreads(base + "ours", t), lib, 0,
                "the same output bytes; the libraries decode an image on one thread");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Short rows: more repetitions for steadier medians.
    return benchcmp::benchMain(argc, argv, addRows, 9);
}
