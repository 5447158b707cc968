// The 16.16 divisions, each in its integer form against its former long double form on the
// same 2^16 pairs of arguments, on one thread: fixDivF (also the 16.16 value's division, the
// colour conversions and the hue and saturation kernel), fixDiv64 (the scaling rate) and
// intDivFix64 (the preview's source positions).
//
// The arguments are of every size, both signs and never a divisor 0 (which the long double
// forms do not define for the 64-bit results): a random count of low bits of a random word.
// Each row sums its results, and the run fails when the two forms of a routine disagree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/benchcompare.h"
#include "foundation/fixedpoint.h"
#include "tests/foundation/fixdivwide.h"

namespace {

constexpr size_t kPairs = size_t(1) << 16;

struct Pair {
    int32_t a, b;
};

int32_t anySize(std::mt19937_64& rng) {
    const uint64_t r = rng();
    const uint32_t bits = uint32_t(r >> 58) % 32 + 1;
    const uint32_t m = uint32_t(r) >> (32 - bits);
    return (r >> 57) & 1 ? -int32_t(m >> 1) - 1 : int32_t(m >> 1) + 1;
}

const std::vector<Pair>& pairs() {
    static const std::vector<Pair> p = [] {
        std::mt19937_64 rng(42);
        std::vector<Pair> v(kPairs);
        for (Pair& x : v) x = {anySize(rng), anySize(rng)};
        return v;
    }();
    return p;
}

template <typename F>
int64_t sumOver(F f) {
    int64_t s = 0;
    for (const Pair& p : pairs()) s += int64_t(f(p.a, p.b));
    return s;
}

template <typename F>
void runDivision(benchmark::State& state, F f) {
    for (auto _ : state) benchmark::DoNotOptimize(sumOver(f));
    state.counters["Mdiv/s"] = benchmark::Counter(double(state.iterations()) * double(kPairs) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// The one quotient intDivFix64 leaves to its own rule: the wide form does not hold 2^63.
bool outsideWide(int32_t a, int32_t b) {
    return a == INT32_MIN && b == -1;
}

template <typename New, typename Old>
void addDivision(const std::string& name, New fresh, Old wide) {
    for (const Pair& p : pairs()) {
        if (outsideWide(p.a, p.b) || fresh(p.a, p.b) == wide(p.a, p.b)) continue;
        std::fprintf(stderr, "%s differs at %d / %d\n", name.c_str(), p.a, p.b);
        std::exit(1);
    }
    benchcmp::addRow("FixDiv/" + name + "/integer",
                     [fresh](benchmark::State& s) { runDivision(s, fresh); });
    benchcmp::addRow("FixDiv/" + name + "/long_double",
                     [wide](benchmark::State& s) { runDivision(s, wide); });
    benchcmp::compare(name + ", integer vs long double", "FixDiv/" + name + "/integer",
                      "FixDiv/" + name + "/long_double", 3.0,
                      "the same 2^16 quotients, one thread");
}

void addRows() {
    addDivision(
        "fixDivF", [](int32_t a, int32_t b) { return fixDivF(a, b); },
        [](int32_t a, int32_t b) { return fixdivwide::fixDivF(a, b); });
    addDivision(
        "fixDiv64", [](int32_t a, int32_t b) { return fixDiv64(a, b); },
        [](int32_t a, int32_t b) { return fixdivwide::fixDiv64(a, b); });
    addDivision(
        "intDivFix64",
        [](int32_t a, int32_t b) { return outsideWide(a, b) ? 0 : intDivFix64(a, b); },
        [](int32_t a, int32_t b) { return outsideWide(a, b) ? 0 : fixdivwide::intDivFix64(a, b); });
}

}  // namespace

int main(int argc, char** argv) {
    return benchcmp::benchMain(argc, argv, addRows);
}
