#!/usr/bin/env bash
# Builds the fuzz tree (build/fuzz: clang, -DPV_FUZZ=ON), writes the seed corpora, runs every
# target over its seeds once (a regression test), then fuzzes each target for a bounded time,
# several targets at once across the cores.  A finding (crash, sanitizer report, leak, timeout,
# out-of-memory or a too large allocation) fails the script, which names the file that
# reproduces it.  Everything the runs write stays under build/fuzz:
#   seeds/<name>/     the seed corpus, written anew by make_seeds each run
#   corpus/<name>/    the inputs the fuzzing kept, carried over to the next run
#   findings/<name>/  the reproducers of findings (crash-*, leak-*, timeout-*, oom-*)
#   logs/<name>.*     the output of each run
# Usage: scripts/fuzz.sh [name...]   (the targets without their fuzz_ prefix; default all)
# Environment: FUZZ_SECONDS  fuzzing time per target (default 30; 0 runs the seeds only)
#              FUZZ_JOBS     targets fuzzed at once (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
start=$(date +%s)

echo "== fuzz build =="
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DPV_WERROR=ON -DPV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
fi

rm -rf "$dir/seeds"
"$dir/fuzz/make_seeds" "$dir/seeds"
mkdir -p "$dir/logs"

# The longest input of each target: a little above what its formats need for small files.
max_len() {
    case $1 in
        statusrecords) echo 4096 ;;
        *) echo 65536 ;;
    esac
}
# The largest single allocation of each target.  Compressed images (RLE bitmaps, PNG, JPEG,
# PSD) of the largest sides, 10000 x 10000 x 4 bytes, come from a few bytes, but the engine's
# BMP reader takes plain pixels only: it never needs more than a few times its input.
malloc_limit() {
    case $1 in
        tmtcbmp) echo 64 ;;
        *) echo 512 ;;
    esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"

# Runs target $1 with the options every run shares; the rest are passed on.  Its output goes
# to the log file $2.
run_target() {
    local name=$1 log=$2
    shift 2
    mkdir -p "$dir/findings/$name"
    "$dir/fuzz/fuzz_$name" -rss_limit_mb=2048 -malloc_limit_mb="$(malloc_limit "$name")" \
        -timeout="${fuzz_timeout:-10}" \
        -max_len="$(max_len "$name")" -artifact_prefix="$dir/findings/$name/" \
        -print_final_stats=1 "$@" >"$log" 2>&1
}

failed=()
# Reports a failed run of target $1 whose log is $2.  A timeout is run again alone with half
# the time: when it passes then, the machine stalled (every run waits at once), and it is only
# reported.
report() {
    local name=$1 log=$2 units
    # The reproducers libFuzzer wrote; slow units are only noted, they are no finding.
    units=$(grep -ao 'Test unit written to .*' "$log" | sed 's/^Test unit written to //' |
        grep -v '/slow-unit-' || true)
    if grep -aq 'ERROR: libFuzzer: timeout' "$log"; then
        local unit
        unit=$(echo "$units" | grep '/timeout-' | tail -1 || true)
        if [ -n "$unit" ] && fuzz_timeout=5 run_target "$name" "$log.again" -runs=1 "$unit"; then
            echo "fuzz_$name: a timeout that did not come again (a stalled machine?): $unit" >&2
            return 0
        fi
    fi
    failed+=("$name")
    echo "FINDING in fuzz_$name (log: $log)" >&2
    grep -aE '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)' "$log" | head -5 >&2 || true
    if [ -n "$units" ]; then
        echo "$units" | sed 's/^/  reproducer: /' >&2
    else
        echo "  (no reproducer written; see the log)" >&2
    fi
}

echo "== fuzz seeds (regression) =="
for name in "${targets[@]}"; do
    log="$dir/logs/$name.seeds.log"
    if run_target "$name" "$log" -runs=0 "$dir/seeds/$name"; then
        echo "seeds of fuzz_$name: $(ls "$dir/seeds/$name" | wc -l) inputs pass"
    else
        report "$name" "$log"
    fi
done

if [ "$seconds" -gt 0 ] && [ ${#failed[@]} -eq 0 ]; then
    echo "== fuzzing: ${seconds} s per target, $jobs at once =="
    fuzz_one() {
        local name=$1
        mkdir -p "$dir/corpus/$name"
        set +e
        run_target "$name" "$dir/logs/$name.fuzz.log" -max_total_time="$seconds" \
            "$dir/corpus/$name" "$dir/seeds/$name"
        echo $? >"$dir/logs/$name.fuzz.rc"
    }
    running=0
    for name in "${targets[@]}"; do
        fuzz_one "$name" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait
    for name in "${targets[@]}"; do
        log="$dir/logs/$name.fuzz.log"
        if [ "$(cat "$dir/logs/$name.fuzz.rc")" = 0 ]; then
            runs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
            echo "fuzz_$name: ${runs:-?} inputs, no finding"
        else
            report "$name" "$log"
        fi
    done
fi

echo "fuzz: $(($(date +%s) - start)) s"
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
