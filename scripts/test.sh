#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: in a Release build, and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/test.sh [--release-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_tree() {
  local kind=$1
  echo "== $kind build =="
  "$root/scripts/build.sh" "$kind"
  echo "== $kind tests =="
  ctest --test-dir "$root/build/$kind" --output-on-failure -j "$jobs"
}

run_tree release
if [ "${1:-}" != "--release-only" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_tree sanitize
fi
