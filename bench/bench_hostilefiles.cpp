// What a few hundred bytes can make the program do: three small files that declare a
// 10000 x 10000 document, each rendered or loaded in a child process of its own, with its wall
// time and its peak resident memory (getrusage's ru_maxrss through wait4):
//   - an event file that makes the paper and nothing else, rendered as `pensora -render -png`;
//   - an event file that adds 60 layers and fills each whole with one colour, rendered so; and
//     the same commands on a 1000 x 1000 paper on all cores and on one thread, whose pictures
//     must be the same bytes, else the row fails;
//   - a layered image file that is only its header (counting one layer), loaded; beside it the
//     same header counting nothing, whose document the loader makes (what it made for the
//     counted one before it found the file short), with its time over the refusal's.
// Each prints its file's bytes and its peak as a ratio to one composed image of the paper
// (10000 x 10000 x 4 bytes); the one-thread row prints its time over the all-core time.  The
// goal: each near one composed image and a few seconds.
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

// The seconds of the paired rows run so far, by slot (0 and 1: the small render on all cores
// and on one thread, 2 and 3: the refused header and the document made): a pair is compared in
// whichever of its two rows runs second.
double g_seconds[4] = {0, 0, 0, 0};

void row(benchmark::State& s, const std::string& file, bool (*run)(const std::string&),
         int32_t slot = -1) {
    if (file.empty()) {
        s.SkipWithError("the file could not be written");
        return;
    }
    double peak = 0, seconds = 0;
    for (auto _ : s) {
        struct rusage ru {};
        if (!inChild([&] { return run(file); }, seconds, ru)) {
            s.SkipWithError("the render or load failed");
            return;
        }
        s.SetIterationTime(seconds);
        peak = std::max(peak, double(ru.ru_maxrss) * 1024.0);
    }
    if (slot >= 0) g_seconds[slot] = seconds;
    if ((slot == 0 || slot == 1) && g_seconds[0] > 0 && g_seconds[1] > 0) {
        const std::filesystem::path name = std::filesystem::path(file).stem().string() + ".png";
        const std::vector<char> all = fileBytes(workDir() / "all" / name);
        if (all.empty() || all != fileBytes(workDir() / "one" / name)) {
            s.SkipWithError("one thread and all cores made different pictures");
            return;
        }
        s.counters["1thread/all"] = g_seconds[1] / g_seconds[0];
    }
    if ((slot == 2 || slot == 3) && g_seconds[2] > 0 && g_seconds[3] > 0)
        s.counters["documentMade/refused"] = g_seconds[3] / g_seconds[2];
    s.counters["file_bytes"] = double(std::filesystem::file_size(file));
    s.counters["peak_MB"] = peak / kMB;
    const bool small = slot == 0 || slot == 1;
    s.counters["peak/composed"] = peak / (small ? kSmallComposedBytes : kComposedBytes);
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
    // The same commands on a 1000 x 1000 paper, recorded here, on all cores and on one thread.
    addRow("Render/filledLayers60/1000",
           [](benchmark::State& s) { row(s, smallLayers(), renderAll); });
    addRow("Render/filledLayers60/1000/1thread",
           [](benchmark::State& s) { row(s, smallLayers(), renderOne); });
    addRow("Load/headerOnly/10000", [](benchmark::State& s) {
        row(s, fixture("header.pvi", hostile::kHeaderOnlyPvi), loadFile, 2);
    });
    addRow("Load/headerOnly/10000/documentMade", [](benchmark::State& s) {
        const std::string p = (workDir() / "uncounted.pvi").string();
        std::filesystem::create_directories(workDir());
        row(s, hostile::writeHeaderOnly(p, kSide, kSide, false) ? p : std::string(), loadUncounted);
    });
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
