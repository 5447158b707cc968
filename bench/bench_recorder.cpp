// Cost of recording strokes into the event stream: per stroke sample, per full 16-sample point
// packet, and per whole stroke (status records, start packet, points, commit).  The counters
// give the stream bytes and the segment memory taken per recorded sample.  There is no peer: the
// table at the end stays empty.

#include <cstdint>
#include <vector>

#include "bench/benchcompare.h"
#include "events/eventmngr.h"
#include "tests/events/paintstate_fakes.h"

namespace {

// A recording manager with plain sources, as a document sets one up.
struct Recording {
    Recording() {
        m.setPaintSources(&paper, &pen, &render, &render, &tone, &grad);
        m.startRecording(&pen, &tone, 64, 64);
    }
    // A fresh stream, so that a long run does not measure ever more segments.
    void restart() { m.startRecording(&pen, &tone, 64, 64); }

    rectest::FakePaper paper;
    rectest::FakePen pen;
    rectest::FakeRender render;
    rectest::FakeTone tone;
    rectest::FakeGrad grad;
    CEventMngr m{nullptr, 1048576, 65536};
};

// Strokes this long are recorded; then the stroke ends and the next begins.
constexpr int kStrokeSamples = 256;
// The stream is started again beyond this length (outside the timing).
constexpr uint32_t kRestartAt = 64u << 20;

void setStreamCounters(benchmark::State& state, const CEventMngr& m, double samples) {
    if (samples <= 0) return;
    state.counters["stream_bytes_per_sample"] = double(m.getCurLength()) / samples;
    state.counters["segment_bytes_per_sample"] = double(m.getLimitLength()) / samples;
}

// One pushEventStrokeAdd per iteration.
void BM_RecordStrokeSample(benchmark::State& state) {
    Recording r;
    int inStroke = 0;
    double samples = 0;
    float x = 0;
    r.m.pushEventStrokeBegin(x, 0, 0.5f);
    for (auto _ : state) {
        x += 0.25f;
        benchmark::DoNotOptimize(r.m.pushEventStrokeAdd(x, x * 0.5f, 0.75f));
        samples += 1;
        if (++inStroke == kStrokeSamples) {
            r.m.pushEventStrokeEnd();
            if (r.m.getCurLength() > kRestartAt) {
                state.PauseTiming();
                setStreamCounters(state, r.m, samples);
                r.restart();
                samples = 0;
                state.ResumeTiming();
            }
            r.m.pushEventStrokeBegin(x, 0, 0.5f);
            inStroke = 0;
        }
    }
    r.m.pushEventStrokeEnd();
    setStreamCounters(state, r.m, samples);
    state.SetItemsProcessed(state.iterations());
}

// Sixteen samples per iteration: exactly one full point packet is written.
void BM_RecordStrokePacket(benchmark::State& state) {
    Recording r;
    double samples = 0;
    int packets = 0;
    float x = 0;
    r.m.pushEventStrokeBegin(x, 0, 0.5f);
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            x += 0.25f;
            benchmark::DoNotOptimize(r.m.pushEventStrokeAdd(x, 1.0f, 0.75f));
        }
        samples += 16;
        if (++packets == kStrokeSamples / 16) {
            r.m.pushEventStrokeEnd();
            if (r.m.getCurLength() > kRestartAt) {
                state.PauseTiming();
                setStreamCounters(state, r.m, samples);
                r.restart();
                samples = 0;
                state.ResumeTiming();
            }
            r.m.pushEventStrokeBegin(x, 0, 0.5f);
            packets = 0;
        }
    }
    r.m.pushEventStrokeEnd();
    setStreamCounters(state, r.m, samples);
    state.SetItemsProcessed(state.iterations() * 16);
}

// A whole stroke of state.range(0) samples per iteration, status records and commit included.
void BM_RecordWholeStroke(benchmark::State& state) {
    Recording r;
    const int n = int(state.range(0));
    double samples = 0;
    for (auto _ : state) {
        r.m.pushEventStrokeBegin(0, 0, 0.5f);
        for (int i = 1; i < n; ++i) r.m.pushEventStrokeAdd(float(i), float(i), 0.75f);
        benchmark::DoNotOptimize(r.m.pushEventStrokeEnd());
        samples += n;
        if (r.m.getCurLength() > kRestartAt) {
            state.PauseTiming();
            setStreamCounters(state, r.m, samples);
            r.restart();
            samples = 0;
            state.ResumeTiming();
        }
    }
    setStreamCounters(state, r.m, samples);
    state.SetItemsProcessed(state.iterations() * n);
}

void addRows() {
    using namespace benchcmp;
    addRow("RecordStrokeSample", BM_RecordStrokeSample)->Unit(benchmark::kNanosecond);
    addRow("RecordStrokePacket", BM_RecordStrokePacket)->Unit(benchmark::kNanosecond);
    addRow("RecordWholeStroke", BM_RecordWholeStroke)
        ->Unit(benchmark::kMicrosecond)
        ->Arg(16)
        ->Arg(40)
        ->Arg(1000);
}

}  // namespace

int main(int argc, char** argv) {
    // Short rows: more repetitions for steadier medians.
    return benchcmp::benchMain(argc, argv, addRows, 9);
}
