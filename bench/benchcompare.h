#pragma once

// What every benchmark program shares: its rows, their repetitions and medians, the thread
// counts of the whole-image rows and the table of comparisons printed at the end.
//
// A row is one Google Benchmark run in real (wall-clock) time, repeated kRepetitions times
// unless --benchmark_repetitions says otherwise; its time is the median of the repetitions,
// the "_median" line the console shows.  The repetitions of all rows run in a random
// interleaved order (--benchmark_enable_random_interleaving=false turns it off), so that the
// load of a shared machine, as it changes, falls on both sides of a comparison alike.  A comparison
// pairs one of our rows with a peer's row doing the same work (another library, or a reference such
// as memcpy) and is printed as
//     ratio = peer time / our time        (above 1: ours is faster)
// from those same medians.  A goal printed beside a ratio is what we aim for; it is not
// enforced.
//
// A program registers its rows and comparisons in a function handed to benchMain:
//     int main(int argc, char** argv) { return benchcmp::benchMain(argc, argv, addRows); }
// The usual flags work (--benchmark_filter, --benchmark_repetitions, --benchmark_min_time...);
// the defaults below keep a program's whole run short on a shared machine.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/parallel.h"

namespace benchcmp {

// Repetitions of each row unless a program asks for more, and the least seconds one repetition
// runs (the first repetition decides how many iterations every repetition of the row takes).
// 0.2 s gives a whole-image row of 10 to 50 ms several iterations per repetition, enough for
// a one-thread row's spread to stay within a few per cent on a loaded machine, and keeps the
// whole suite to minutes.
inline constexpr int kRepetitions = 5;
inline constexpr const char* kMinTime = "0.2";

// The threads of the "all threads" rows: every thread our parallel loops use (the machine's,
// or PV_THREADS).
inline int32_t allThreads() {
    setParallelThreads(0);
    return parallelThreads();
}

// The thread counts of the rows run on one thread and on all: 1, then allThreads() when the
// machine has several.
inline std::vector<int32_t> threadCounts() {
    const int32_t all = allThreads();
    std::vector<int32_t> counts{1};
    if (all > 1) counts.push_back(all);
    return counts;
}

// A thread count as the table's titles give it: "1 thread", "8 threads".
inline std::string threadsLabel(int32_t threads) {
    return threads == 1 ? std::string("1 thread") : std::to_string(threads) + " threads";
}

// The name of a row at a thread count: name + "/threads:" + n.
inline std::string withThreads(const std::string& name, int32_t threads) {
    return name + "/threads:" + std::to_string(threads);
}

using RowBody = std::function<void(benchmark::State&)>;

// Registers a row: milliseconds of real time.
inline benchmark::internal::Benchmark* addRow(const std::string& name, RowBody body) {
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [body = std::move(body)](benchmark::State& s) { body(s); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The name of the row addThreadRow runs now.
inline std::string& runningRow() {
    static std::string name;
    return name;
}

// A row run with our parallel loops on the given threads (1, or allThreads()), under the name
// withThreads(name, threads); the count goes back to the default afterwards.  Peers' rows are
// registered here too, so that every row shows its thread count; a peer's body runs on the
// count it is given itself, not on this setting.
inline benchmark::internal::Benchmark* addThreadRow(const std::string& name, int32_t threads,
                                                    RowBody body) {
    return addRow(withThreads(name, threads), [row = withThreads(name, threads), threads,
                                               body = std::move(body)](benchmark::State& s) {
        runningRow() = row;
        setParallelThreads(threads);
        body(s);
        setParallelThreads(0);
        s.counters["threads"] = threads;
    });
}

// The counter "Mpix/s": pixels per iteration times the iterations, as a rate.
inline void setMegapixelRate(benchmark::State& s, double pixels) {
    s.counters["Mpix/s"] =
        benchmark::Counter(double(s.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

struct Comparison {
    std::string title;
    std::string ours;  // the row names as registered (withThreads included), then "/" and the
                       // arguments for a row that has them
    std::string peer;
    double goal = 0;   // the ratio aimed at; 0 for none
    std::string note;  // printed above the line (once for a run of lines with the same note)
};

inline std::vector<Comparison>& comparisons() {
    static std::vector<Comparison> c;
    return c;
}

// Adds a line to the table at the end: the peer's median over ours.
inline void compare(std::string title, std::string ours, std::string peer, double goal = 0,
                    std::string note = {}) {
    comparisons().push_back(
        {std::move(title), std::move(ours), std::move(peer), goal, std::move(note)});
}

// The rows of name on one thread and on allThreads(), and, on a machine of several threads,
// the line title + ", all threads vs one" setting the first against the second.
inline void addOneAndAllThreadRows(const std::string& name, const std::string& title,
                                   const RowBody& body) {
    const int32_t all = allThreads();
    for (const int32_t t : threadCounts()) addThreadRow(name, t, body);
    if (all > 1)
        compare(title + ", all threads vs one", withThreads(name, all), withThreads(name, 1));
}

// A row's median seconds and the spread of its repetitions (coefficient of variation).
struct RowResult {
    double seconds = 0;
    double cv = -1;  // -1: one repetition only
    int64_t repetitions = 1;
};

// The console's reporter, also keeping each row's median.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    explicit MedianReporter(OutputOptions o) : ConsoleReporter(o) {}

    // The console shows each row's median and spread (the mean and the deviation go only to
    // a --benchmark_out file).
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median" &&
                r.aggregate_name != "cv")
                continue;
            shown.push_back(r);
            RowResult& out = m_rows[rowName(r)];
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration) {
                // A row of one repetition has no aggregates: its only run is the result.
                if (r.repetitions <= 1) out.seconds = seconds(r);
            } else if (r.aggregate_name == "median") {
                out.seconds = seconds(r);
                out.repetitions = r.repetitions;
            } else {
                out.cv = r.real_accumulated_time;
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    const RowResult* find(const std::string& name) const {
        const auto it = m_rows.find(name);
        return it == m_rows.end() || it->second.seconds <= 0 ? nullptr : &it->second;
    }

    void printTable() const {
        std::printf(
            "\nComparisons: ratio = peer time / our time (above 1: ours is faster), "
            "from the medians above (real time); cv: the spread of the repetitions\n");
        if (comparisons().empty()) {
            std::printf("  (this program has no peer: the rows above are its results)\n");
            return;
        }
        int width = 10;
        for (const Comparison& c : comparisons()) width = std::max(width, int(c.title.size()));
        std::printf("  %-*s %10s %6s %10s %6s %7s  %s\n", width, "", "ours ms", "cv", "peer ms",
                    "cv", "ratio", "goal");
        const std::string* lastNote = nullptr;
        for (const Comparison& c : comparisons()) {
            // A line is left out when one of its rows did not run (filtered out).
            if (m_rows.count(c.ours) == 0 || m_rows.count(c.peer) == 0) continue;
            const RowResult* o = find(c.ours);
            const RowResult* p = find(c.peer);
            if (!c.note.empty() && (lastNote == nullptr || *lastNote != c.note))
                std::printf("  -- %s\n", c.note.c_str());
            lastNote = &c.note;
            std::printf("  %-*s %s %s %s %s", width, c.title.c_str(), ms(o).c_str(), cv(o).c_str(),
                        ms(p).c_str(), cv(p).c_str());
            if (o != nullptr && p != nullptr) {
                const double ratio = p->seconds / o->seconds;
                std::printf(" %7.2f", ratio);
                if (c.goal > 0)
                    std::printf("  >= %.2f %s", c.goal, ratio >= c.goal ? "met" : "NOT met");
            } else {
                std::printf(" %7s", "n/a");
            }
            std::printf("\n");
        }
    }

  private:
    // The name a row was registered with, and its arguments when it has any.
    static std::string rowName(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }
    static double seconds(const Run& r) {
        return r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    static std::string ms(const RowResult* r) {
        char b[32];
        if (r == nullptr)
            std::snprintf(b, sizeof b, "%10s", "failed");
        else
            std::snprintf(b, sizeof b, "%10.2f", r->seconds * 1e3);
        return b;
    }
    static std::string cv(const RowResult* r) {
        char b[32];
        if (r == nullptr || r->cv < 0)
            std::snprintf(b, sizeof b, "%6s", "-");
        else
            std::snprintf(b, sizeof b, "%5.1f%%", r->cv * 100);
        return b;
    }

    std::map<std::string, RowResult> m_rows;
};

// Runs the rows addRows registers (with the default flags unless given: repetitions of each
// row, kMinTime, interleaving, the console showing medians) and prints the table.
inline int benchMain(int argc, char** argv, void (*addRows)(), int repetitions = kRepetitions) {
    std::vector<std::string> extra;
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions"))
        extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!given("--benchmark_min_time"))
        extra.push_back(std::string("--benchmark_min_time=") + kMinTime);
    if (!given("--benchmark_enable_random_interleaving"))
        extra.push_back("--benchmark_enable_random_interleaving=true");
    if (!given("--benchmark_display_aggregates_only") &&
        !given("--benchmark_report_aggregates_only"))
        extra.push_back("--benchmark_display_aggregates_only=true");
    std::vector<char*> args(argv, argv + argc);
    for (std::string& e : extra) args.push_back(e.data());
    args.push_back(nullptr);
    int n = int(args.size()) - 1;
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    addRows();
    MedianReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                  : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchcmp
