// What a few hundred bytes can make the program do: three small files that declare a
// 10000 x 10000 document, each rendered or loaded in a child process of its own, with its wall
// time and its peak resident memory (getrusage's ru_maxrss through wait4):
//   - an event file that makes the paper and nothing else, rendered as `pensora -render -png`;
//   - an event file that adds 60 layers and fills each whole with one colour, rendered so; and
//     the same commands on a 1000 x 1000 paper on all cores and on one thread, whose pictures
//     must be the same bytes, else the row fails;
//     the 10000 x 10000 render also with its view composed after every change, as a document
//     window composes it (the old way), in the same run: the pictures must be the same bytes,
//     and the row prints the old way's time over the render's, which composes when read;
//   - a layered image file that is only its header (counting one layer), loaded; beside it the
//     same header counting nothing, whose document the loader makes (what it made for the
//     counted one before it found the file short), with its time over the refusal's.
// Each prints its file's bytes and its peak as a ratio to one composed image of its paper; the
// small render prints its one-thread time over its all-core time, the load the made document's
// time over the refusal's.  The goal: each near one composed image and a few seconds.
//
// The files' bytes are in bench/hostilefixtures.h, written into a folder under /tmp that goes at
// the end; `bench_hostilefiles --write DIR` records them anew with the program's own writers.

#include <sys/resource.h>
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

#include "base/runmode.h"
#include "bench/benchcompare.h"
#include "bench/hostilefixtures.h"
#include "docio/layeredfile.h"
#include "foundation/parallel.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
#include "shell/renderresult.h"
#include "tests/docio/hostilefiles.h"

namespace {

constexpr int32_t kSide = 10000;
constexpr int32_t kLayers = 60;
constexpr double kMB = 1024.0 * 1024.0;
constexpr double kComposedBytes = double(kSide) * kSide * 4;
constexpr int32_t kSmallSide = 1000;
constexpr double kSmallComposedBytes = double(kSmallSide) * kSmallSide * 4;

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pv_bench_hostile_" + std::to_string(getpid()));
    return dir;
}

// body() run in a child process: its wall seconds and rusage; false when it failed.
template <class Body>
bool inChild(Body body, double& seconds, struct rusage& ru) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file name written with bytes into the folder; empty when it could not be.
template <size_t N>
std::string fixture(const char* name, const uint8_t (&bytes)[N]) {
    std::filesystem::create_directories(workDir());
    const std::filesystem::path path = workDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(N));
    return out.good() ? path.string() : std::string();
}

// The 60 filled layers on a 1000 x 1000 paper, recorded in a child on first use; empty when
// they could not be.
std::string smallLayers() {
    std::filesystem::create_directories(workDir());
    const std::string p = (workDir() / "small.pve").string();
    if (std::filesystem::exists(p)) return p;
    double seconds = 0;
    struct rusage ru {};
    const bool ok =
        inChild([&] { return hostile::writeFilledLayers(p, kSmallSide, kSmallSide, kLayers); },
                seconds, ru);
    return ok ? p : std::string();
}

// The picture written into the sub-folder out of the work folder.
bool renderInto(const std::string& file, const char* out) {
    runMode().renderMode = true;
    SCommandLine line;
    line.files.push_back(file);
    line.outputPng = 1;
    line.outputFolder = (workDir() / out).string();
    std::filesystem::create_directories(line.outputFolder);
    return runBatchRender(line) == rcRenderDone;
}

bool renderAll(const std::string& file) {
    return renderInto(file, "all");
}

// The view composed after every change, as a document window composes it (the way the render
// went before it waited for the view's readers).
bool renderAtOnce(const std::string& file) {
    setBatchViewComposition(EBatchViewComposition::AtOnce);
    return renderInto(file, "atonce");
}

bool renderOne(const std::string& file) {
    setParallelThreads(1);
    return renderInto(file, "one");
}

// The header-only file loaded into a headless document: the loader must refuse it with 9
// (the file ends before the layer it counts).
bool loadFile(const std::string& file) {
    hostile::RecordingDoc doc;
    return loadLayeredImageFile(file, *doc.doc) == cChunkShortRead;
}

// The same header counting nothing, loaded: the document it states made, as the loader made
// it for the counted header before it refused it.
bool loadUncounted(const std::string& file) {
    hostile::RecordingDoc doc;
    return loadLayeredImageFile(file, *doc.doc) == cChunkOK;
}

std::vector<char> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One child's run of run on file: its wall seconds and peak resident bytes; false when it
// failed.
bool timed(const std::string& file, bool (*run)(const std::string&), double& seconds,
           double& peak) {
    struct rusage ru {};
    if (!inChild([&] { return run(file); }, seconds, ru)) return false;
    peak = double(ru.ru_maxrss) * 1024.0;
    return true;
}

// The row's time, its file's bytes and its peak against the composed image of a side x side
// paper.
void report(benchmark::State& s, const std::string& file, double seconds, double peak,
            int32_t side) {
    s.SetIterationTime(seconds);
    s.counters["file_bytes"] = double(std::filesystem::file_size(file));
    s.counters["peak_MB"] = peak / kMB;
    s.counters["peak/composed"] = peak / (double(side) * side * 4);
}

void row(benchmark::State& s, const std::string& file, bool (*run)(const std::string&)) {
    if (file.empty()) {
        s.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : s) {
        double seconds = 0, peak = 0;
        if (!timed(file, run, seconds, peak)) {
            s.SkipWithError("the render failed");
            return;
        }
        report(s, file, seconds, peak, kSide);
    }
}

// The small render on all cores (the row's time) and on one thread: the pictures must be the
// same bytes; the one-thread time over the all-core time.
void threadsRow(benchmark::State& s) {
    const std::string file = smallLayers();
    if (file.empty()) {
        s.SkipWithError("the file could not be recorded");
        return;
    }
    for (auto _ : s) {
        double all = 0, one = 0, peak = 0, peakOne = 0;
        if (!timed(file, renderAll, all, peak) || !timed(file, renderOne, one, peakOne)) {
            s.SkipWithError("the render failed");
            return;
        }
        const std::vector<char> a = fileBytes(workDir() / "all" / "small.png");
        if (a.empty() || a != fileBytes(workDir() / "one" / "small.png")) {
            s.SkipWithError("one thread and all cores made different pictures");
            return;
        }
        report(s, file, all, peak, kSmallSide);
        s.counters["1thread/all"] = one / all;
    }
}

// The render with the view composed at once (the row's time) and, before it, composed when read
// (renderAll): the pictures must be the same bytes; the old way's time over ours.
void atOnceRow(benchmark::State& s, const std::string& file) {
    if (file.empty()) {
        s.SkipWithError("the file could not be written");
        return;
    }
    const std::string png = std::filesystem::path(file).stem().string() + ".png";
    for (auto _ : s) {
        double lazy = 0, once = 0, peak = 0, peakOnce = 0;
        if (!timed(file, renderAll, lazy, peak) || !timed(file, renderAtOnce, once, peakOnce)) {
            s.SkipWithError("the render failed");
            return;
        }
        const std::vector<char> a = fileBytes(workDir() / "all" / png);
        if (a.empty() || a != fileBytes(workDir() / "atonce" / png)) {
            s.SkipWithError("the view composed at once and when read made different pictures");
            return;
        }
        report(s, file, once, peakOnce, kSide);
        s.counters["whenRead_ms"] = lazy * 1000.0;
        s.counters["whenRead_peak_MB"] = peak / kMB;
        s.counters["atOnce/whenRead"] = once / lazy;
    }
}

// The counted header refused (the row's time), and beside it the same header counting nothing,
// whose document is made: its time over the refusal's.
void loadRow(benchmark::State& s) {
    const std::string counted = fixture("header.pvi", hostile::kHeaderOnlyPvi);
    const std::string uncounted = (workDir() / "uncounted.pvi").string();
    if (counted.empty() || !hostile::writeHeaderOnly(uncounted, kSide, kSide, false)) {
        s.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : s) {
        double refused = 0, made = 0, peak = 0, peakMade = 0;
        if (!timed(counted, loadFile, refused, peak) ||
            !timed(uncounted, loadUncounted, made, peakMade)) {
            s.SkipWithError("the loader did not answer as it should");
            return;
        }
        report(s, counted, refused, peak, kSide);
        s.counters["made/refused"] = made / refused;
        s.counters["made_peak_MB"] = peakMade / kMB;
    }
}

void addRow(const char* name, void (*body)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, body)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

void addRows() {
    addRow("Render/paperOnly/10000", [](benchmark::State& s) {
        row(s, fixture("paper.pve", hostile::kPaperOnlyPve), renderAll);
    });
    addRow("Render/filledLayers60/10000", [](benchmark::State& s) {
        row(s, fixture("layers.pve", hostile::kFilledLayersPve), renderAll);
    });
    addRow("Render/filledLayers60/10000/view at once (old way)", [](benchmark::State& s) {
        atOnceRow(s, fixture("layers.pve", hostile::kFilledLayersPve));
    });
    addRow("Render/filledLayers60/1000/threads", threadsRow);
    addRow("Load/headerOnly/10000", loadRow);
}

}  // namespace

int main(int argc, char** argv) {
    // `--write DIR`: the three files recorded anew into DIR.
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        const std::string d = argv[2];
        const bool ok = hostile::writePaperOnly(d + "/paper.pve", kSide, kSide) &&
                        hostile::writeFilledLayers(d + "/layers.pve", kSide, kSide, kLayers) &&
                        hostile::writeHeaderOnly(d + "/header.pvi", kSide, kSide);
        return ok ? 0 : 1;
    }
    const int r = benchcmp::benchMain(argc, argv, addRows, 1);
    std::error_code ec;
    std::filesystem::remove_all(workDir(), ec);
    return r;
}
