// Saving and loading a recorded 4096 x 4096 document of 8 layers as a layered image file,
// beside libpng writing and reading the same 8 layers' pixels as 8 RGBA PNG files; the file's
// block packing (libdeflate) beside zlib's, the old way, on the same runs of blocks; and our
// PNG encoder beside libpng writing the document's composed image, at the same level.
//
// The layers hold the test picture at different places: the first four cover the paper, the
// other four only part of it, so some of their blocks hold only a fill colour, as the layers
// of a real document do.  MB/s counts the pixel bytes written or read per iteration; the time
// of a file row is the whole operation, file writes and reads included (into the system's
// temporary folder).  The PNG encoders write into memory.  libpng runs on one thread (it has
// no others); ours on one and on all.  A file saved (a PNG encoded) on several threads must be
// the file of one thread byte for byte, and a loaded document must hold the saved layers'
// pixels: a row that finds a difference fails.

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpaintdoc.h"
#include "bench/benchpicture.h"
#include "docio/layeredfile.h"
#include "document/host/previewsizes.h"
#include "document/layers/layerdata.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "platform/blockpack.h"
#include "platform/datapack.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "platform/pngwrite.h"

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 8;
constexpr double kLayerBytes = double(kSide) * kSide * 4;
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 31;

std::string benchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("bench_layeredfile_" + std::to_string(::getpid()) + name))
        .string();
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (platform::readWholeFile(path, bytes, kMaxFileBytes) != platform::ReadFileResult::Ok)
        bytes.clear();
    return bytes;
}

CFixedPreviewSizes g_sizes{64, 64};

// The recorded document, and each layer's pixels as one flat image (what libpng writes).
struct Source {
    BenchPaintDoc doc{4.0f, 0x204080};
    std::vector<std::unique_ptr<TMTC>> layers;
    std::vector<uint8_t> composed;  // the composed image, B G R A, top row first
    bool ok = false;
};

Source& source() {
    static Source* src = [] {
        setPreviewSizes(&g_sizes);
        auto* s = new Source;
        TPaper& p = *s->doc.paper;
        if (!s->doc.create(kSide)) return s;
        const std::unique_ptr<TMTC> pic = benchpic::makePicture(kSide, false);
        for (int i = 0; i < kLayers; ++i) {
            if (i > 0 && p.CreateLayer(i, LM_STD, 255, true) != i) return s;
            // The first four at the paper's corner, the others moved off it by a part.
            const int32_t at = i < 4 ? 0 : 512 * (i - 3);
            p.bltToLayer(i, *pic, at, at / 2, 255);
            p.getLayerData(i)->imageTC->shrinkMemory();
        }
        p.UpdateVRAM(false, false);
        for (int i = 0; i < kLayers; ++i) {
            auto flat = std::make_unique<TMTC>();
            if (!flat->Resize(kSide, kSide) || !p.getLayerData(i)->copyTo(*flat)) return s;
            s->layers.push_back(std::move(flat));
        }
        const TMTC* view = p.viewImage();
        if (view == nullptr || view->FPSZ().x != kSide || view->FPSZ().y != kSide) return s;
        s->composed.resize(size_t(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            std::memcpy(s->composed.data() + size_t(y) * kSide * 4, view->seek(0, y), kSide * 4);
        s->ok = true;
        return s;
    }();
    return *src;
}

bool sameImage(const TMTC& a, const TMTC& b) {
    if (a.FPSZ().x != b.FPSZ().x || a.FPSZ().y != b.FPSZ().y) return false;
    for (int y = 0; y < a.FPSZ().y; ++y)
        if (std::memcmp(a.seek(0, y), b.seek(0, y), size_t(a.FPSZ().x) * 4) != 0) return false;
    return true;
}

void setRate(benchmark::State& s, double bytes) {
    s.counters["MB/s"] =
        benchmark::Counter(double(s.iterations()) * bytes / 1e6, benchmark::Counter::kIsRate);
}

// The file saved on one thread, made once.
const std::vector<uint8_t>& oneThreadFile() {
    static const std::vector<uint8_t> bytes = [] {
        const std::string file = benchFile("_one.pvi");
        setParallelThreads(1);
        const int32_t c = saveLayeredImageFile(file, *source().doc.paper);
        setParallelThreads(0);
        std::vector<uint8_t> b = c == cChunkOK ? fileBytes(file) : std::vector<uint8_t>();
        std::filesystem::remove(file);
        return b;
    }();
    return bytes;
}

void runSave(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    const int32_t threads = parallelThreads();
    const std::vector<uint8_t>& one = oneThreadFile();
    setParallelThreads(threads);
    const std::string file = benchFile("_save.pvi");
    for (auto _ : s) {
        if (const int32_t c = saveLayeredImageFile(file, *src.doc.paper); c != cChunkOK) {
            s.SkipWithError(("saving failed, code " + std::to_string(c)).c_str());
            break;
        }
    }
    const std::vector<uint8_t> saved = fileBytes(file);
    std::filesystem::remove(file);
    if (one.empty() || saved != one) s.SkipWithError("the file differs from one thread's");
    s.counters["file MB"] = double(saved.size()) / 1e6;
    setRate(s, kLayerBytes * kLayers);
}

void runLoad(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    const std::string file = benchFile("_load.pvi");
    if (!platform::writeFileAtomic(file, oneThreadFile()) || oneThreadFile().empty())
        return s.SkipWithError("saving failed");
    std::unique_ptr<BenchPaintDoc> d;
    for (auto _ : s) {
        s.PauseTiming();
        d = std::make_unique<BenchPaintDoc>(4.0f, 0x204080);
        s.ResumeTiming();
        if (const int32_t c = loadLayeredImageFile(file, *d->paper); c != cChunkOK) {
            s.SkipWithError(("loading failed, code " + std::to_string(c)).c_str());
            break;
        }
    }
    std::filesystem::remove(file);
    if (d == nullptr || d->paper->getLayerCount() != kLayers)
        return s.SkipWithError("the loaded document has other layers");
    for (int i = 0; i < kLayers; ++i) {
        TMTC flat;
        if (!flat.Resize(kSide, kSide) || !d->paper->getLayerData(i)->copyTo(flat) ||
            !sameImage(flat, *src.layers[size_t(i)]))
            return s.SkipWithError("a loaded layer differs from the saved one");
    }
    setRate(s, kLayerBytes * kLayers);
}

// ---- block packing: zlib (the old way) against libdeflate ----

// The layers' pixels cut as the layered file cuts its runs: 64 blocks of 32 x 32 pixels along
// a row of blocks, the blocks' rows one after the other, copied out of the layer as the file
// copies them before it packs; runs of nothing but zeros (blocks of a fill colour in the file)
// are left out.
constexpr int kUnit = 32;
constexpr int kRunBlocks = 64;
constexpr size_t kRunBytes = size_t(kRunBlocks) * kUnit * kUnit * 4;

struct BlockRun {
    int layer = 0;
    int blockRow = 0;
    int firstBlock = 0;
};

void copyRun(const BlockRun& r, std::vector<uint8_t>& raw) {
    raw.resize(kRunBytes);
    uint8_t* d = raw.data();
    const TMTC& layer = *source().layers[size_t(r.layer)];
    for (int b = 0; b < kRunBlocks; ++b) {
        for (int y = 0; y < kUnit; ++y, d += kUnit * 4)
            std::memcpy(d, layer.seek((r.firstBlock + b) * kUnit, r.blockRow * kUnit + y),
                        kUnit * 4);
    }
}

const std::vector<BlockRun>& blockRuns() {
    static const std::vector<BlockRun> runs = [] {
        std::vector<BlockRun> all;
        std::vector<uint8_t> raw;
        for (int i = 0; i < kLayers; ++i) {
            for (int by = 0; by < kSide / kUnit; ++by) {
                for (int bx0 = 0; bx0 < kSide / kUnit; bx0 += kRunBlocks) {
                    const BlockRun r{i, by, bx0};
                    copyRun(r, raw);
                    bool any = false;
                    for (const uint8_t v : raw) any = any || v != 0;
                    if (any) all.push_back(r);
                }
            }
        }
        return all;
    }();
    return runs;
}

using PackFn = GDllErr (*)(const void*, size_t, std::vector<uint8_t>&);

bool packAll(PackFn pack, std::vector<std::vector<uint8_t>>& out) {
    const std::vector<BlockRun>& runs = blockRuns();
    out.resize(runs.size());
    std::atomic<bool> ok{true};
    parallelFor(0, int32_t(runs.size()), 1, [&](int32_t b, int32_t e) {
        std::vector<uint8_t> raw;
        for (int32_t i = b; i < e; ++i) {
            copyRun(runs[size_t(i)], raw);
            if (pack(raw.data(), raw.size(), out[size_t(i)]) != GDLLERR_NOTHING) ok = false;
        }
    });
    return ok;
}

template <PackFn Pack>
void runPack(benchmark::State& s) {
    if (!source().ok) return s.SkipWithError("the document could not be made");
    const int32_t threads = parallelThreads();
    static const std::vector<std::vector<uint8_t>> one = [] {
        std::vector<std::vector<uint8_t>> o;
        setParallelThreads(1);
        if (!packAll(Pack, o)) o.clear();
        setParallelThreads(0);
        return o;
    }();
    setParallelThreads(threads);
    std::vector<std::vector<uint8_t>> packed;
    for (auto _ : s) {
        if (!packAll(Pack, packed)) {
            s.SkipWithError("packing failed");
            break;
        }
    }
    if (one.empty() || packed != one) return s.SkipWithError("the packs differ from one thread's");
    double bytes = 0;
    std::vector<uint8_t> raw, back(kRunBytes);
    for (size_t i = 0; i < packed.size(); ++i) {
        bytes += double(packed[i].size());
        copyRun(blockRuns()[i], raw);
        if (platform::unpackData(packed[i].data(), packed[i].size(), back.data(), back.size()) !=
                GDLLERR_NOTHING ||
            back != raw)
            return s.SkipWithError("a pack does not unpack to its run");
    }
    s.counters["packed MB"] = bytes / 1e6;
    setRate(s, double(kRunBytes) * double(packed.size()));
}

// ---- libpng ----

void appendBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void noFlush(png_structp) {}

// Holds the setjmp; everything it touches lives in the caller.  rgb: the fourth byte of each
// pixel dropped (the composed image), else RGBA (a layer).
bool writePngRows(png_structp png, png_infop info, png_bytepp rows, bool rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, kSide, kSide, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, platform::kPngDeflateLevel);
    png_write_info(png, info);
    // Our pixels are B, G, R, A.
    png_set_bgr(png);
    if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// The rows (kSide of them, 4 x kSide bytes each) through libpng into out.
bool libpngWrite(const std::vector<png_bytep>& rows, bool rgb, std::vector<uint8_t>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, noFlush);
    const bool ok = writePngRows(png, info, const_cast<png_bytepp>(rows.data()), rgb);
    png_destroy_write_struct(&png, &info);
    return ok;
}

std::vector<png_bytep> rowsOf(const TMTC& image) {
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y) rows[size_t(y)] = image.seek(0, y);
    return rows;
}

std::string layerPng(int i) {
    return benchFile("_layer" + std::to_string(i) + ".png");
}

void runLibpngSave(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    std::vector<uint8_t> bytes;
    for (auto _ : s) {
        for (int i = 0; i < kLayers; ++i) {
            if (!libpngWrite(rowsOf(*src.layers[size_t(i)]), false, bytes) ||
                !platform::writeFileAtomic(layerPng(i), bytes)) {
                s.SkipWithError("libpng failed");
                break;
            }
        }
    }
    for (int i = 0; i < kLayers; ++i) std::filesystem::remove(layerPng(i));
    setRate(s, kLayerBytes * kLayers);
}

// Reads one PNG file with libpng's simplified reader into pixels (B G R A).
bool libpngRead(const std::string& path, std::vector<uint8_t>& pixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&img, path.c_str()) == 0) return false;
    img.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(img));
    return png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr) != 0;
}

void runLibpngLoad(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kLayers; ++i) {
        if (!libpngWrite(rowsOf(*src.layers[size_t(i)]), false, bytes) ||
            !platform::writeFileAtomic(layerPng(i), bytes))
            return s.SkipWithError("libpng failed");
    }
    std::vector<uint8_t> pixels;
    for (auto _ : s) {
        for (int i = 0; i < kLayers; ++i) {
            if (!libpngRead(layerPng(i), pixels)) {
                s.SkipWithError("libpng failed");
                break;
            }
        }
    }
    for (int i = 0; i < kLayers; ++i) std::filesystem::remove(layerPng(i));
    setRate(s, kLayerBytes * kLayers);
}

// ---- the composed image as PNG ----

sBitmapInfoHeader composedInfo() {
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = kSide;
    info.biHeight = -kSide;  // top row first
    info.biPlanes = 1;
    info.biBitCount = 32;
    return info;
}

const std::vector<uint8_t>& oneThreadPng() {
    static const std::vector<uint8_t> bytes = [] {
        const std::vector<uint8_t>& px = source().composed;
        std::vector<uint8_t> png;
        setParallelThreads(1);
        if (px.empty() || platform::pngEncodeToMemory(composedInfo(), px.data(), px.size(), png) !=
                              GDLLERR_NOTHING)
            png.clear();
        setParallelThreads(0);
        return png;
    }();
    return bytes;
}

void runPngOurs(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    const int32_t threads = parallelThreads();
    const std::vector<uint8_t>& one = oneThreadPng();
    setParallelThreads(threads);
    std::vector<uint8_t> png;
    for (auto _ : s) {
        if (platform::pngEncodeToMemory(composedInfo(), src.composed.data(), src.composed.size(),
                                        png) != GDLLERR_NOTHING) {
            s.SkipWithError("encoding failed");
            break;
        }
    }
    if (one.empty() || png != one) return s.SkipWithError("the PNG differs from one thread's");
    // The picture must come back through a PNG reader (libpng) as the composed image's pixels.
    std::vector<uint8_t> back;
    const std::string file = benchFile("_ours.png");
    const bool read = platform::writeFileAtomic(file, png) && libpngRead(file, back);
    std::filesystem::remove(file);
    if (!read || back.size() != src.composed.size())
        return s.SkipWithError("libpng cannot read our PNG");
    for (size_t i = 0; i < back.size(); i += 4) {
        if (std::memcmp(back.data() + i, src.composed.data() + i, 3) != 0)
            return s.SkipWithError("our PNG holds other pixels");
    }
    s.counters["file MB"] = double(png.size()) / 1e6;
    setRate(s, kLayerBytes);
}

void runPngLibpng(benchmark::State& s) {
    Source& src = source();
    if (!src.ok) return s.SkipWithError("the document could not be made");
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(src.composed.data() + size_t(y) * kSide * 4);
    std::vector<uint8_t> png;
    for (auto _ : s) {
        if (!libpngWrite(rows, true, png)) {
            s.SkipWithError("libpng failed");
            break;
        }
    }
    s.counters["file MB"] = double(png.size()) / 1e6;
    setRate(s, kLayerBytes);
}

void addRows() {
    using namespace benchcmp;
    const std::string pngSave = withThreads("pvi-peer/libpng-8-layers-save", 1);
    const std::string pngLoad = withThreads("pvi-peer/libpng-8-layers-load", 1);
    addThreadRow("pvi-peer/libpng-8-layers-save", 1, runLibpngSave)->Iterations(1);
    addThreadRow("pvi-peer/libpng-8-layers-load", 1, runLibpngLoad)->Iterations(1);
    const std::string note = "8 layers of 4096 x 4096, the same pixels as 8 RGBA PNG files";
    for (const int32_t t : threadCounts()) {
        addThreadRow("pvi/save", t, runSave)->Iterations(1);
        addThreadRow("pvi/load", t, runLoad)->Iterations(1);
        compare("save, " + threadsLabel(t) + " vs libpng (1 thread)", withThreads("pvi/save", t),
                pngSave, 0, note);
        compare("load, " + threadsLabel(t) + " vs libpng (1 thread)", withThreads("pvi/load", t),
                pngLoad, 0, note);
    }
    const std::string packNote = "the layers' committed blocks in runs of 64, level 6";
    for (const int32_t t : threadCounts()) {
        addThreadRow("pack/zlib", t, runPack<platform::packToVector>)->Iterations(2);
        addThreadRow("pack/libdeflate", t, runPack<platform::packBlocks>)->Iterations(2);
        compare("block packing, libdeflate vs zlib, " + threadsLabel(t),
                withThreads("pack/libdeflate", t), withThreads("pack/zlib", t), 0, packNote);
    }
    const std::string peer = withThreads("png/libpng-write", 1);
    addThreadRow("png/libpng-write", 1, runPngLibpng)->Iterations(2);
    const std::string pngNote =
        "the composed 4096 x 4096 image as an RGB PNG, level 6, into memory";
    for (const int32_t t : threadCounts()) {
        addThreadRow("png/ours-write", t, runPngOurs)->Iterations(2);
        compare("PNG write, " + threadsLabel(t) + " vs libpng (1 thread)",
                withThreads("png/ours-write", t), peer, 0, pngNote);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Rows of seconds each: few repetitions.
    return benchcmp::benchMain(argc, argv, addRows, 3);
}
