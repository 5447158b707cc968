// What a large document costs: the memory an empty 8000 x 8000 document with one layer holds,
// beside the bytes of its composed image, and the time and peak memory of rendering two event
// files of that paper headless as `pensora -render -png` does (runBatchRender): the empty
// document, and 1000 strokes of radius 16 spread over it.
//
// Each row runs in a child process of its own, so that its resident memory and its peak
// (getrusage's ru_maxrss through wait4) are its own and not the benchmark's: the empty
// document's row reports the resident bytes (/proc/self/statm) and the heap bytes (mallinfo2,
// arena and mapped blocks) the document added, in MB and as a ratio to its composed image
// (8000 x 8000 x 4 bytes); a render row reports the render's wall time and its peak resident
// MB.  The event files are recorded once, in a folder under /tmp that goes at the end.
//
// The render rows run twice: writing the PNG as `-png` does, and with the PNG's path taken by a
// read-only file, so that everything but the PNG's encoding and writing is timed (the picture
// block is still made; the render reports the PNG as not written).
//
// The old ways that can still run in the same run: the empty document with its flow image made
// at once (as every document did before the flow image waited for its first reader), and the
// picture block made as before (a copy of the composed image, flattened when the canvas colour
// is hidden, then makeBMP32 of the copy) beside CRenderPicture, on one thread and on all, with
// the blocks compared byte for byte (a difference fails the row).
//
// The figures of the render rows before this work, measured at its start on the same (loaded)
// machine, one run each: the empty render 3795 ms and 1239 MB at its peak, the 1000 strokes
// 4764 ms and 1263 MB; without the PNG's encoding (timed by phases) about 1570 ms and 1505 ms;
// the empty document 2.26 times its composed image.
//
// The goals: the empty document under 1.5 times its composed image; the empty render under 1 s;
// the 1000 strokes at least 3 times faster than 9.3 s and under 1.2 GB.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bmpinfo.h"
#include "base/runmode.h"
#include "bench/benchcompare.h"
#include "bench/benchpaintdoc.h"
#include "docio/eventfile.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "shell/renderpicture.h"
#include "shell/renderresult.h"

namespace {

constexpr int32_t kSide = 8000;
constexpr int kStrokes = 1000;
constexpr int kSamples = 16;
constexpr float kRadius = 16;
constexpr double kMB = 1024.0 * 1024.0;
constexpr double kComposedBytes = double(kSide) * kSide * 4;

// The document of the rows: an 8000 x 8000 paper, strokes of radius 16.
class BenchDoc : public BenchPaintDoc {
  public:
    BenchDoc() : BenchPaintDoc(kRadius, 0x204080) {}

    // kStrokes strokes of kSamples samples, spread over the paper.
    void drawStrokes() {
        for (int s = 0; s < kStrokes; ++s)
            drawStroke(float(32 + (s * 3037) % (kSide - 96)), float(32 + (s * 5303) % (kSide - 96)),
                       kSamples);
    }
};

double residentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// The folder of the recorded files.
const std::filesystem::path& workDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pv_bench_docmemory_" + std::to_string(getpid()));
    return dir;
}

// The event file of the empty paper (strokes false) or of the strokes, recorded on first use;
// empty when it could not be.
std::string eventFile(bool strokes) {
    const std::filesystem::path path = workDir() / (strokes ? "strokes.pve" : "empty.pve");
    if (std::filesystem::exists(path)) return path.string();
    std::filesystem::create_directories(workDir());
    BenchDoc doc;
    if (!doc.create(kSide)) return {};
    if (strokes) doc.drawStrokes();
    if (!saveEventFile(path.string(), *doc.paper, true, -1, -1, true)) return {};
    return path.string();
}

// The child's rusage and wall seconds of body run in a child process, which writes its two
// doubles to the pipe; false when the child failed.
template <class Body>
bool inChild(Body body, double out[2], double& seconds, struct rusage& ru) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        double v[2] = {0, 0};
        const bool ok = body(v);
        const ssize_t n = write(fds[1], v, sizeof v);
        _exit(ok && n == ssize_t(sizeof v) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t n = read(fds[0], out, 2 * sizeof(double));
    close(fds[0]);
    int status = 0;
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return n == ssize_t(2 * sizeof(double)) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// madeAtOnce: the flow image read right after the document is made, so made then (the old way).
void emptyDocument(benchmark::State& s, bool madeAtOnce) {
    double v[2] = {0, 0};
    for (auto _ : s) {
        double seconds = 0;
        struct rusage ru {};
        const bool ok = inChild(
            [madeAtOnce](double* r) {
                const double rss0 = residentBytes(), heap0 = heapBytes();
                BenchDoc doc;
                if (!doc.create(kSide)) return false;
                if (madeAtOnce && !doc.flow->Image().isEnable()) return false;
                r[0] = residentBytes() - rss0;
                r[1] = heapBytes() - heap0;
                return true;
            },
            v, seconds, ru);
        if (!ok) {
            s.SkipWithError("the document could not be made");
            return;
        }
        s.SetIterationTime(seconds);
    }
    s.counters["resident_MB"] = v[0] / kMB;
    s.counters["heap_MB"] = v[1] / kMB;
    s.counters["resident/composed"] = v[0] / kComposedBytes;
    s.counters["heap/composed"] = v[1] / kComposedBytes;
}

std::vector<char> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The render of file into folder as `-png` does; with lockedPng, a read-only file takes the
// PNG's path first, so the PNG is neither encoded nor written.  The render's result code, or -1.
int32_t renderInto(const std::string& file, const std::filesystem::path& folder,
                   const char* lockedPng = nullptr) {
    runMode().renderMode = true;
    SCommandLine line;
    line.files.push_back(file);
    line.outputPng = 1;
    line.outputFolder = folder.string();
    std::filesystem::create_directories(folder);
    if (lockedPng != nullptr) {
        const std::string png = (folder / lockedPng).string();
        { std::ofstream(png).put('x'); }
        if (::chmod(png.c_str(), 0444) != 0) return -1;
    }
    return runBatchRender(line);
}

// withPng false: the PNG's path is a read-only file, so the PNG is neither encoded nor written.
// atOnce: the view composed after every change, as a document window composes it (the way the
// render went before it waited for the view's readers), into a folder of its own.
void render(benchmark::State& s, bool strokes, bool withPng, bool atOnce = false) {
    const std::string file = eventFile(strokes);
    if (file.empty()) {
        s.SkipWithError("the event file could not be recorded");
        return;
    }
    const char* png = strokes ? "strokes.png" : "empty.png";
    double peak = 0;
    for (auto _ : s) {
        double v[2] = {0, 0};
        double seconds = 0;
        struct rusage ru {};
        const bool ok = inChild(
            [&](double*) {
                if (atOnce) setBatchViewComposition(EBatchViewComposition::AtOnce);
                const std::filesystem::path folder = workDir() / (atOnce    ? "outatonce"
                                                                  : withPng ? "out"
                                                                            : "outnopng");
                if (withPng) return renderInto(file, folder) == rcRenderDone;
                return renderInto(file, folder, png) == rcRenderCopyFailed;
            },
            v, seconds, ru);
        if (!ok) {
            s.SkipWithError("the render failed");
            return;
        }
        s.SetIterationTime(seconds);
        peak = std::max(peak, double(ru.ru_maxrss) * 1024.0);
    }
    s.counters["peak_MB"] = peak / kMB;
    if (!atOnce) return;
    // The picture must be the render's own, byte for byte (made first when that row did not
    // run).
    if (!std::filesystem::exists(workDir() / "out" / png)) {
        double v[2] = {0, 0}, seconds = 0;
        struct rusage ru {};
        inChild([&](double*) { return renderInto(file, workDir() / "out") == rcRenderDone; }, v,
                seconds, ru);
    }
    const std::vector<char> a = fileBytes(workDir() / "out" / png);
    if (a.empty() || a != fileBytes(workDir() / "outatonce" / png))
        s.SkipWithError("the view composed at once and when read made different pictures");
}

// A row timed by the child's wall time, in milliseconds, run once.
void addChildRow(const char* name, void (*body)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, body)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

// ---- the picture block of a render, the old way beside CRenderPicture ----

// The block as the render made it before: a copy, flattened when asked, then makeBMP32.
bool oldPicture(const TMTC& vram, bool flatten, uint32_t canvas, sBitmapInfoHeader& info,
                std::vector<uint8_t>& bits) {
    TMTC flat;
    if (!flat.Resize(vram.m_dwWidth, vram.m_dwHeight) || !flat.copyArea(0, 0, vram)) return false;
    if (flatten) flat.convert32to24(canvas);
    return flat.makeBMP32(0, sBox{0, 0, flat.m_dwWidth, flat.m_dwHeight}, info, bits);
}

constexpr uint32_t kCanvas = 0x00C0D0E0;
constexpr int kPictureRuns = 3;

// In a child (no parallel loop ever runs in the benchmark's own process, which forks): the
// composed 8000 x 8000 document with the strokes, the old block and ours compared byte for
// byte (headers included; a difference fails the row), then the least seconds of kPictureRuns
// makings of ours or the old way's.
void pictureRow(benchmark::State& s, bool ours, bool flatten) {
    for (auto _ : s) {
        double v[2] = {0, 0};
        double seconds = 0;
        struct rusage ru {};
        const bool ok = inChild(
            [&](double* r) {
                BenchDoc doc;
                if (!doc.create(kSide)) return false;
                doc.drawStrokes();
                const TMTC* vram = doc.paper->viewImage();
                if (vram == nullptr || !vram->isEnable()) return false;
                {
                    sBitmapInfoHeader info;
                    std::vector<uint8_t> bits;
                    CRenderPicture pic;
                    if (!oldPicture(*vram, flatten, kCanvas, info, bits) ||
                        !pic.make(*vram, 0, flatten, kCanvas) || pic.size() != bits.size() ||
                        std::memcmp(pic.bits(), bits.data(), bits.size()) != 0 ||
                        std::memcmp(&pic.info(), &info, sizeof info) != 0)
                        return false;
                }
                double best = 1e30;
                for (int k = 0; k < kPictureRuns; ++k) {
                    const auto t0 = std::chrono::steady_clock::now();
                    if (ours) {
                        CRenderPicture pic;
                        if (!pic.make(*vram, 0, flatten, kCanvas)) return false;
                        benchmark::DoNotOptimize(pic.bits());
                    } else {
                        sBitmapInfoHeader info;
                        std::vector<uint8_t> bits;
                        if (!oldPicture(*vram, flatten, kCanvas, info, bits)) return false;
                        benchmark::DoNotOptimize(bits.data());
                    }
                    best = std::min(
                        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
                                  .count());
                }
                r[0] = best;
                return true;
            },
            v, seconds, ru);
        if (!ok) {
            s.SkipWithError("the picture block could not be made or differs from the old way's");
            return;
        }
        s.SetIterationTime(v[0]);
    }
}

void addRows() {
    addChildRow("EmptyDocument/8000", [](benchmark::State& s) { emptyDocument(s, false); });
    addChildRow("EmptyDocument/8000/flow made at once (old way)",
                [](benchmark::State& s) { emptyDocument(s, true); });
    addChildRow("Render/empty/8000", [](benchmark::State& s) { render(s, false, true); });
    addChildRow("Render/strokes1000/8000", [](benchmark::State& s) { render(s, true, true); });
    addChildRow("Render/strokes1000/8000/view at once (old way)",
                [](benchmark::State& s) { render(s, true, true, true); });
    benchcmp::compare("render of 1000 strokes, view composed when read vs at once",
                      "Render/strokes1000/8000", "Render/strokes1000/8000/view at once (old way)");
    addChildRow("Render/empty/8000/no PNG", [](benchmark::State& s) { render(s, false, false); });
    addChildRow("Render/strokes1000/8000/no PNG",
                [](benchmark::State& s) { render(s, true, false); });
    for (const bool flatten : {false, true}) {
        const std::string kind = flatten ? "flattened" : "canvas shown";
        const int32_t all = benchcmp::allThreads();
        for (const int32_t t : benchcmp::threadCounts()) {
            for (const bool ours : {true, false}) {
                const std::string name =
                    benchcmp::withThreads("Picture/" + kind + (ours ? "/ours" : "/old way"), t);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [t, ours, flatten](benchmark::State& s) {
                                                 setParallelThreads(t);
                                                 pictureRow(s, ours, flatten);
                                                 setParallelThreads(0);
                                                 s.counters["threads"] = t;
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(1);
            }
            // Where the canvas colour is shown ours is the composed image's own memory and
            // takes no time: its rows stand without a ratio.
            if (!flatten) continue;
            benchcmp::compare("picture block, " + kind + ", " + benchcmp::threadsLabel(t),
                              benchcmp::withThreads("Picture/" + kind + "/ours", t),
                              benchcmp::withThreads("Picture/" + kind + "/old way", t));
        }
        if (all > 1 && flatten)
            benchcmp::compare("picture block, " + kind + ", all threads vs one",
                              benchcmp::withThreads("Picture/" + kind + "/ours", all),
                              benchcmp::withThreads("Picture/" + kind + "/ours", 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int r = benchcmp::benchMain(argc, argv, addRows, 1);
    std::printf(
        "\nBefore this work (measured at its start on the same machine, one run each; not run "
        "here):\n"
        "  EmptyDocument/8000            resident/composed 2.26 (552 MB)\n"
        "  Render/empty/8000             3795 ms, peak 1239 MB (about 1570 ms without the PNG)\n"
        "  Render/strokes1000/8000       4764 ms, peak 1263 MB (about 1505 ms without the PNG)\n"
        "  (the issue's figures of the original: 9.3-10.8 s and 1.96 GB; 5.2 s and 1.76 GB)\n");
    std::error_code ec;
    std::filesystem::remove_all(workDir(), ec);
    return r;
}
