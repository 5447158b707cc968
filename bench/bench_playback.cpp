// Strokes per second of event playback: a recorded stream of 1000 strokes of radius 16 at paint
// level 5 played into a new document (start, then steps to the end, without wait), beside the
// same 1000 strokes drawn live through the document's stroke operations (recorded as a user's
// strokes are) in the same run.  Both sides paint a 512 x 512 document with one layer; each
// stroke is 16 samples along a short slanted line, the strokes spread over the paper.  The
// comparison prints the live time over the playback time: above 1, playing back is faster than
// drawing.  A new document is made for every iteration outside the timing.
//
// The event corpus (the tests' scripted editing runs, one per family of commands, on a small
// paper) gives two more tables: the whole corpus played from its event files, in events per
// second and megabytes of file loaded per second, and each run made with recording on beside
// the same run with the recorder stopped after its new paper, the recorder's overhead per
// family of commands.
//
// Playing needs every player a recorded stroke uses (status records, paper creation, strokes);
// while one of them is missing the playback row stops with an error and the table leaves its
// line out.

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench/benchcompare.h"
#include "bench/benchpaintdoc.h"
#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "events/eventmngr.h"
#include "paint/penparam.h"
#include "paint/stroke.h"
#include "tests/events/corpus/corpus_runs.h"

namespace {

constexpr int kStrokes = 1000;
constexpr int kSamples = 16;
constexpr int32_t kSide = 512;
constexpr float kRadius = 16;
constexpr uint32_t kColour = 0x204080;

// A headless document with its window and main window, painting at level 5 with a round pen of
// radius 16.
class BenchDoc : public BenchPaintDoc {
  public:
    BenchDoc() : BenchPaintDoc(kRadius, kColour) {}

    // The document made kSide x kSide at level 5 (recorded).
    bool create() { return BenchPaintDoc::create(kSide); }

    // The strokes drawn live, recorded with undo as a user's strokes are.
    void drawStrokes() {
        for (int s = 0; s < kStrokes; ++s)
            drawStroke(float(32 + (s * 37) % (kSide - 96)), float(32 + (s * 53) % (kSide - 96)),
                       kSamples);
    }

    // The committed events of the stream, closed with the end packet.
    bool takeStream(std::vector<uint8_t>& bytes, uint32_t& count) {
        CEventMngr& m = *paper->eventMngr();
        if (!m.pushEventFin()) return false;
        bytes.resize(m.getTopEventPos());
        count = m.EventCount();
        return bytes.empty() ||
               m.readChunked(0, bytes.data(), uint32_t(bytes.size())) == bytes.size();
    }

    // The pixels of the active layer.
    std::vector<uint32_t> layerPixels() const {
        std::vector<uint32_t> v;
        const CLayerData* ld = paper->getLayerData(paper->ActiveLayer());
        if (ld == nullptr || !ld->imageTC) return v;
        for (int32_t y = 0; y < ld->imageTC->height(); ++y)
            for (int32_t x = 0; x < ld->imageTC->width(); ++x)
                v.push_back(ld->imageTC->getColor(x, y));
        return v;
    }

    // The stream loaded as an event file's would be.
    bool loadStream(const std::vector<uint8_t>& bytes, uint32_t count) {
        CEventMngr& m = *paper->eventMngr();
        return m.restart() && m.writeDataEx(bytes.data(), uint32_t(bytes.size())) == bytes.size() &&
               m.setupPlayPos(uint32_t(bytes.size()), count);
    }
};

void setStrokeRate(benchmark::State& s) {
    s.SetItemsProcessed(s.iterations() * kStrokes);
    s.counters["strokes/s"] =
        benchmark::Counter(double(s.iterations()) * kStrokes, benchmark::Counter::kIsRate);
}

void runLive(benchmark::State& s) {
    for (auto _ : s) {
        s.PauseTiming();
        auto doc = std::make_unique<BenchDoc>();
        if (!doc->create()) {
            s.SkipWithError("the document could not be made at level 5");
            break;
        }
        s.ResumeTiming();
        doc->drawStrokes();
        benchmark::ClobberMemory();
        s.PauseTiming();
        doc.reset();
        s.ResumeTiming();
    }
    setStrokeRate(s);
}

void runPlayback(benchmark::State& s) {
    std::vector<uint32_t> recorded;
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    {
        BenchDoc rec;
        if (!rec.create()) {
            s.SkipWithError("the document could not be made at level 5");
            return;
        }
        rec.drawStrokes();
        recorded = rec.layerPixels();
        if (!rec.takeStream(bytes, count)) {
            s.SkipWithError("the strokes could not be recorded");
            return;
        }
    }
    for (auto _ : s) {
        s.PauseTiming();
        auto doc = std::make_unique<BenchDoc>();
        auto player = std::make_unique<CEventPlayer>(*doc->paper);
        if (!doc->loadStream(bytes, count)) {
            s.SkipWithError("the stream could not be loaded");
            break;
        }
        s.ResumeTiming();
        if (player->startLoaded() != ersOK) {
            s.SkipWithError("playback did not start (a player is missing?)");
            break;
        }
        // The document window plays with the player's renderers, and its document takes paint
        // level 5 once playing, as it does for every stream of version 32 and above.
        if (!beginHeadlessPlay(doc->owner, *doc->paper, *player)) {
            s.SkipWithError("the played document could not take level 5");
            break;
        }
        eEvPlayStat r = epsContinue;
        while (r == epsContinue) r = player->playEventSingle();
        benchmark::ClobberMemory();
        s.PauseTiming();
        const bool ended = r == epsEnd;
        // The played strokes are the recorded ones (checked outside the timing).
        const bool same = doc->layerPixels() == recorded;
        endHeadlessPlay(doc->owner, *doc->paper);
        player.reset();
        doc.reset();
        s.ResumeTiming();
        if (!ended) {
            s.SkipWithError("playback failed before the end of the stream");
            break;
        }
        if (!same) {
            s.SkipWithError("the played layer differs from the recorded one");
            break;
        }
    }
    setStrokeRate(s);
}

// ---- the corpus ----

// Every run recorded once and saved as a packed event file in a folder of its own.
struct SCorpusFiles {
    SCorpusFiles() {
        dir = std::filesystem::temp_directory_path() /
              ("pv_bench_corpus_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (const corpus::SRun& run : corpus::runs()) {
            SCorpusDoc d;
            if (!run.edit(d) || !d.refused.empty()) {
                ok = false;
                return;
            }
            const std::string path = (dir / (std::string(run.name) + ".pe5")).string();
            if (!saveEventFile(path, *d.doc, false, -1, -1, true)) {
                ok = false;
                return;
            }
            files.push_back(path);
            events += d.doc->eventMngr()->EventCount() + 1;  // and the closing event
            bytes += double(std::filesystem::file_size(path));
        }
    }
    ~SCorpusFiles() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::vector<std::string> files;
    double events = 0;
    double bytes = 0;
    bool ok = true;
};

void runCorpusPlayback(benchmark::State& s) {
    const SCorpusFiles corpusFiles;
    if (!corpusFiles.ok) {
        s.SkipWithError("a corpus run could not be recorded and saved");
        return;
    }
    for (auto _ : s) {
        for (const std::string& file : corpusFiles.files) {
            s.PauseTiming();
            auto doc = std::make_unique<SCorpusDoc>();
            auto player = std::make_unique<CEventPlayer>(*doc->doc);
            s.ResumeTiming();
            if (player->startPlaying(file) != ersOK) {
                s.SkipWithError("a corpus file did not load");
                return;
            }
            beginHeadlessPlay(doc->owner, *doc->doc, *player);
            eEvPlayStat r = epsContinue;
            while (r == epsContinue || r == epsWait) r = player->playEventSingle();
            benchmark::ClobberMemory();
            s.PauseTiming();
            endHeadlessPlay(doc->owner, *doc->doc);
            player.reset();
            doc.reset();
            s.ResumeTiming();
            if (r != epsEnd) {
                s.SkipWithError("a corpus file did not play to its end");
                return;
            }
        }
    }
    s.counters["events/s"] = benchmark::Counter(double(s.iterations()) * corpusFiles.events,
                                                benchmark::Counter::kIsRate);
    s.counters["MB/s"] = benchmark::Counter(double(s.iterations()) * corpusFiles.bytes / 1e6,
                                            benchmark::Counter::kIsRate);
}

// The run of the given name made on a new document, with recording on or not.
void runCorpusEdit(benchmark::State& s, const corpus::SRun& run, bool recording) {
    for (auto _ : s) {
        s.PauseTiming();
        auto doc = std::make_unique<SCorpusDoc>();
        doc->recording = recording;
        s.ResumeTiming();
        const bool done = run.edit(*doc);
        benchmark::ClobberMemory();
        s.PauseTiming();
        const bool allDone = done && doc->refused.empty();
        doc.reset();
        s.ResumeTiming();
        if (!allDone) {
            s.SkipWithError("a command of the run refused");
            return;
        }
    }
}

void addRows() {
    using namespace benchcmp;
    addRow("live/strokes:1000/r:16", runLive)->Iterations(1);
    addRow("playback/strokes:1000/r:16", runPlayback)->Iterations(1);
    compare("1000 strokes of radius 16 at level 5, playback vs drawing live",
            "playback/strokes:1000/r:16", "live/strokes:1000/r:16");
    addRow("playback/corpus", runCorpusPlayback);
    for (const corpus::SRun& run : corpus::runs()) {
        const std::string rec = std::string("record/") + run.name;
        const std::string plain = std::string("unrecorded/") + run.name;
        addRow(rec, [&run](benchmark::State& s) { runCorpusEdit(s, run, true); });
        addRow(plain, [&run](benchmark::State& s) { runCorpusEdit(s, run, false); });
        compare(std::string("the corpus run \"") + run.name + "\" recorded vs unrecorded", rec,
                plain);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Rows of seconds each: three repetitions.
    return benchcmp::benchMain(argc, argv, addRows, 3);
}
