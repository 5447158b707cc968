// Saving and loading a 4096 x 4096 document of 8 layers as a layered image file, beside libpng
// writing the document's composed image (the same picture, one layer's worth of pixels) as a
// PNG file in the same run.
//
// The layers hold the test picture at different places: the first four cover the paper, the
// other four only part of it, so some of their blocks hold only a fill colour, as the layers
// of a real document do.  MB/s counts the pixel bytes of all 8 layers per save or load; the
// row's time is the whole operation, file writes and reads included (into the system's
// temporary folder).  The PNG is written on one thread with libpng's default compression.

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpicture.h"
#include "docio/layeredfile.h"
#include "document/host/previewsizes.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 8;
constexpr double kLayerBytes = double(kSide) * kSide * 4;

std::string benchFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("bench_layeredfile_") + std::to_string(::getpid()) + name))
        .string();
}

// A headless document with its window and flow image.
struct Document {
    Document() : paper(std::make_unique<TPaper>(&owner)) {
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
    }
    ~Document() {
        owner.flow = nullptr;
        flow.reset();
        paper.reset();
    }
    CHeadlessPaperOwner owner;
    std::unique_ptr<TPaper> paper;
    std::unique_ptr<TFlowImage> flow;
};

CFixedPreviewSizes g_sizes{64, 64};

Document& source() {
    static Document* doc = [] {
        setPreviewSizes(&g_sizes);
        auto* d = new Document;
        TPaper& p = *d->paper;
        if (!p.EventEditCreate("bench", d->flow.get(), kSide, kSide, 350, false, true)) return d;
        const std::unique_ptr<TMTC> pic = benchpic::makePicture(kSide, false);
        for (int i = 0; i < kLayers; ++i) {
            if (i > 0) p.CreateLayer(i, LM_STD, 255, true);
            // The first four at the paper's corner, the others moved off it by a part.
            const int32_t at = i < 4 ? 0 : 512 * (i - 3);
            p.bltToLayer(i, *pic, at, at / 2, 255);
            p.getLayerData(i)->imageTC->shrinkMemory();
        }
        p.UpdateVRAM(false, false);
        return d;
    }();
    return *doc;
}

void setRate(benchmark::State& s) {
    s.counters["MB/s"] = benchmark::Counter(double(s.iterations()) * kLayerBytes * kLayers / 1e6,
                                            benchmark::Counter::kIsRate);
}

void runSave(benchmark::State& s) {
    Document& d = source();
    const std::string file = benchFile("_save.pvi");
    for (auto _ : s) {
        if (saveLayeredImageFile(file, *d.paper) != cChunkOK) {
            s.SkipWithError("saving failed");
            break;
        }
    }
    std::filesystem::remove(file);
    setRate(s);
}

void runLoad(benchmark::State& s) {
    const std::string file = benchFile("_load.pvi");
    if (saveLayeredImageFile(file, *source().paper) != cChunkOK) {
        s.SkipWithError("saving failed");
        return;
    }
    for (auto _ : s) {
        Document d;
        if (loadLayeredImageFile(file, *d.paper) != cChunkOK) {
            s.SkipWithError("loading failed");
            break;
        }
    }
    std::filesystem::remove(file);
    setRate(s);
}

bool writePngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The composed image's pixels are B, G, R, A.
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool writePng(const std::string& path, const TTC& image) {
    std::vector<png_bytep> rows(kSide);
    for (int y = 0; y < kSide; ++y) rows[size_t(y)] = image.seek(0, y);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    const bool ok = writePngRows(png, info, rows.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

void runPng(benchmark::State& s) {
    const TTC& image = *source().paper->viewImage();
    const std::string file = benchFile("_composed.png");
    for (auto _ : s) {
        if (!writePng(file, image)) {
            s.SkipWithError("libpng failed");
            break;
        }
    }
    std::filesystem::remove(file);
    s.counters["MB/s"] =
        benchmark::Counter(double(s.iterations()) * kLayerBytes / 1e6, benchmark::Counter::kIsRate);
}

void addRows() {
    using namespace benchcmp;
    const std::string png = withThreads("png/libpng-composed", 1);
    addThreadRow("png/libpng-composed", 1, runPng)->Iterations(1);
    for (const int32_t t : threadCounts()) {
        addThreadRow("pvi/save", t, runSave)->Iterations(1);
        addThreadRow("pvi/load", t, runLoad)->Iterations(1);
        const std::string note =
            "8 layers of 4096 x 4096 against one composed image of that size as PNG";
        compare("save, " + threadsLabel(t) + " vs libpng PNG (1 thread)",
                withThreads("pvi/save", t), png, 0, note);
        compare("load, " + threadsLabel(t) + " vs libpng PNG (1 thread)",
                withThreads("pvi/load", t), png, 0, note);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Rows of seconds each: few repetitions.
    return benchcmp::benchMain(argc, argv, addRows, 3);
}
