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
// The goals: the empty document under 1.5 times its composed image; the empty render under 1 s.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/runmode.h"
#include "bench/benchcompare.h"
#include "bench/benchpaintdoc.h"
#include "docio/eventfile.h"
#include "shell/batchrender.h"
#include "shell/commandline.h"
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

void emptyDocument(benchmark::State& s) {
    double v[2] = {0, 0};
    for (auto _ : s) {
        double seconds = 0;
        struct rusage ru {};
        const bool ok = inChild(
            [](double* r) {
                const double rss0 = residentBytes(), heap0 = heapBytes();
                BenchDoc doc;
                if (!doc.create(kSide)) return false;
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

void render(benchmark::State& s, bool strokes) {
    const std::string file = eventFile(strokes);
    if (file.empty()) {
        s.SkipWithError("the event file could not be recorded");
        return;
    }
    double peak = 0;
    for (auto _ : s) {
        double v[2] = {0, 0};
        double seconds = 0;
        struct rusage ru {};
        const bool ok = inChild(
            [&](double*) {
                runMode().renderMode = true;
                SCommandLine line;
                line.files.push_back(file);
                line.outputPng = 1;
                line.outputFolder = (workDir() / "out").string();
                std::filesystem::create_directories(line.outputFolder);
                return runBatchRender(line) == rcRenderDone;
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
}

// A row timed by the child's wall time, in milliseconds, run once.
void addChildRow(const char* name, void (*body)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, body)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

void addRows() {
    addChildRow("EmptyDocument/8000", emptyDocument);
    addChildRow("Render/empty/8000", [](benchmark::State& s) { render(s, false); });
    addChildRow("Render/strokes1000/8000", [](benchmark::State& s) { render(s, true); });
}

}  // namespace

int main(int argc, char** argv) {
    const int r = benchcmp::benchMain(argc, argv, addRows, 1);
    std::error_code ec;
    std::filesystem::remove_all(workDir(), ec);
    return r;
}
