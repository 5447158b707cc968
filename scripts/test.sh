#!/usr/bin/env bash
# Sets up the machine, checks the format of the sources, the direction of their includes and
# that each type has one definition, then builds and runs every test twice: in a Release
# build, and in a build with AddressSanitizer and UndefinedBehaviorSanitizer.  A tree without
# tests fails.  Last the fuzz targets run over their seeds and fuzz for a short while
# (scripts/fuzz.sh; FUZZ_SECONDS sets the time per target).
# Usage: scripts/test.sh [--release-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/check_format.sh"
"$root/scripts/check_includes.sh"
"$root/scripts/check_types.sh"
"$root/scripts/check_unit_cycles.sh" "$root/document"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_tree() {
  local kind=$1
  echo "== $kind build =="
  "$root/scripts/build.sh" "$kind"
  echo "== $kind tests =="
  ctest --test-dir "$root/build/$kind" --output-on-failure --no-tests=error -j "$jobs"
}

run_tree release
if [ "${1:-}" != "--release-only" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"
  run_tree sanitize
  "$root/scripts/fuzz.sh"
fi
